/*
 * Makes named labels from a Style, touching only what the style sets, and changes their text
 * colour through the palette, skipping a colour the label already has set.
 */
#include "ui/Labels.h"

#include <QFont>
#include <QPalette>

namespace Labels {

Label *make(QWidget *parent, const QString &objectName, const Style &style, const QString &text)
{
    auto *label = new Label(text, parent);
    label->setObjectName(objectName);
    if (style.wraps)
        label->setWordWrap(true);
    // A style's own alignment wins; a wrapping label without one gets top-left.
    if (style.alignment)
        label->setAlignment(style.alignment);
    else if (style.wraps)
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The font is copied and set only when the style changes it, so other labels keep the font
    // they inherit.
    if (style.pixelSize > 0 || style.isBold || !style.fontFamily.isEmpty()) {
        QFont font = label->font();
        if (!style.fontFamily.isEmpty())
            font.setFamily(style.fontFamily);
        if (style.pixelSize > 0)
            font.setPixelSize(style.pixelSize);
        if (style.isBold)
            font.setBold(true);
        label->setFont(font);
    }
    // A default QColor is invalid and leaves the palette untouched.
    if (style.textColour.isValid())
        setTextColour(label, style.textColour);
    return label;
}

void setTextColour(QWidget *label, const QColor &colour)
{
    // A row scrolled into view restyles its labels: the same colour again
    // must not repaint them.
    QPalette palette = label->palette();
    // An inherited colour equal to the new one is still set, so only a colour the label set itself
    // counts as unchanged.
    if (palette.isBrushSet(QPalette::Active, QPalette::WindowText) && palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace Labels
