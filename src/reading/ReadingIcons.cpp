/*
 * Looks up the reading page's pictures by name in the current theme, pairing each with its "_sel"
 * variant when the theme lists one.
 */
#include "reading/ReadingIcons.h"

#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemeImageNames.h"

namespace ReadingIcons {

QImage image(const QString &name)
{
    return BSThemeManager::themeImageNamed(name).toImage();
}

QImage selectedImage(const QString &name)
{
    // Only some icons have a selected picture: the theme lists those.
    const QString selected = name + QStringLiteral("_sel");
    // "NewsContent_more_note" asks for "NewsContent_more_note_sel"; an unlisted name gives a null
    // image.
    return ThemeImageNames::isListed(selected) ? image(selected) : QImage();
}

QIcon icon(const QString &name)
{
    QIcon result;
    result.addPixmap(BSThemeManager::themeImageNamed(name), QIcon::Normal, QIcon::Off);
    const QImage selected = selectedImage(name);
    // Without a selected picture there is no On state, so the icon keeps only its normal picture.
    if (!selected.isNull())
        result.addPixmap(QPixmap::fromImage(selected), QIcon::Normal, QIcon::On);
    return result;
}

} // namespace ReadingIcons
