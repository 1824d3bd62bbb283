#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

class QWidget;
class ViewController;

// Text measuring and solid-colour images.
class HPCommon
{
public:
    // The size the text needs in the font, wrapped at word boundaries within
    // the bounding width; no taller than the bounding height (the last visible
    // line is cut there).
    static QSizeF getSizeWithFont(const QFont &font, const QSizeF &size, const QString &text);
    // An image of the size (truncated to whole pixels) filled with the colour.
    static QImage getBackGroundImageWithSize(const QSizeF &size, const QColor &color);
    // The screen that owns the view: from the view's superview upwards, the
    // first one that is a screen's root view; null when none is.
    static ViewController *getViewControllerWithView(const QWidget *view);
};
