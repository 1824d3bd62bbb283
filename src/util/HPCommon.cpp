/*
 * Measures wrapped text, fills images with one colour and finds the screen owning a view.
 */
#include "util/HPCommon.h"

#include "platform/widgets/ViewController.h"

#include <QFontMetricsF>

QSizeF HPCommon::getSizeWithFont(const QFont &font, const QSizeF &size, const QString &text)
{
    const QFontMetricsF metrics(font);
    const QRectF bounds =
        metrics.boundingRect(QRectF(QPointF(0, 0), size), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // A single word wider than the box can make the measured rectangle overflow, so both sides are
    // clamped to the box.
    return QSizeF(qMin(bounds.width(), size.width()), qMin(bounds.height(), size.height()));
}

QImage HPCommon::getBackGroundImageWithSize(const QSizeF &size, const QColor &color)
{
    const QSize pixels(int(size.width()), int(size.height()));
    // A side under one pixel truncates to zero, which gives a null image.
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

ViewController *HPCommon::getViewControllerWithView(const QWidget *view)
{
    return view ? ViewController::owning(view->parentWidget()) : nullptr;
}
