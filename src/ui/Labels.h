#pragma once

#include "platform/widgets/Label.h"

#include <QColor>
#include <QString>

// How the screens make their labels: one call with the label's parent,
// object name and look, in place of a factory in every screen.
//
//   Labels::make(content, "timeLabel", Labels::size(12).colour(grey).align(Qt::AlignRight | Qt::AlignVCenter));
namespace Labels {

// What a label shows as it is made. What is left unset keeps what the label
// inherits from its parent (font, text colour) or QLabel's own alignment
// (left, vertically centred).
struct Style
{
    int pixelSize = 0;
    QColor textColour;
    Qt::Alignment alignment;
    bool isBold = false;
    bool wraps = false;
    QString fontFamily;

    // The font's pixel size.
    Style &size(int pixels)
    {
        pixelSize = pixels;
        return *this;
    }
    // The text colour (the palette's WindowText).
    Style &colour(const QColor &colour)
    {
        textColour = colour;
        return *this;
    }
    Style &align(Qt::Alignment to)
    {
        alignment = to;
        return *this;
    }
    Style &bold()
    {
        isBold = true;
        return *this;
    }
    // As many lines as the text needs, from the top left unless aligned
    // otherwise; else one line.
    Style &wrap()
    {
        wraps = true;
        return *this;
    }
    // A font family of its own.
    Style &family(const QString &family)
    {
        fontFamily = family;
        return *this;
    }
};

// A style of the given pixel size, where most labels start.
inline Style size(int pixels)
{
    return Style().size(pixels);
}

// A plain-text label (see Label) in `parent`, named `objectName`, styled and
// showing `text`.
Label *make(QWidget *parent, const QString &objectName, const Style &style, const QString &text = {});

// The text colour of a label, for a colour that changes after the label is
// made (a theme change, a read row).
void setTextColour(QWidget *label, const QColor &colour);

} // namespace Labels
