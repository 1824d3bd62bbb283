#include "reading/ReadingIcons.h"

#include "ui/theme/BSThemeManager.h"

namespace ReadingIcons {

QImage image(const QString &name)
{
    return BSThemeManager::themeImageNamed(name).toImage();
}

QIcon icon(const QString &name)
{
    QIcon result;
    result.addPixmap(BSThemeManager::themeImageNamed(name), QIcon::Normal, QIcon::Off);
    const QPixmap selected = BSThemeManager::themeImageNamed(name + QStringLiteral("_sel"));
    if (!selected.isNull())
        result.addPixmap(selected, QIcon::Normal, QIcon::On);
    return result;
}

} // namespace ReadingIcons
