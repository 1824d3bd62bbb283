/*
 * Resizes images in two ways. scaleToSize stretches to the exact size. imageCompressForSize paints
 * the image onto a transparent canvas of the target size at the rectangle aspectFillRect computes,
 * and the canvas edges crop whatever overflows.
 */
#include "util/VqImageTool.h"

#include "util/UtilLog.h"

#include <QPainter>

QImage VqImageTool::scaleToSize(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {
// Where the image lands inside the target when it fills it.
QRectF aspectFillRect(const QSizeF &imageSize, const QSizeF &targetSize)
{
    const qreal w = imageSize.width();
    const qreal h = imageSize.height();
    const qreal tw = targetSize.width();
    const qreal th = targetSize.height();
    if (w == tw && h == th)
        return QRectF(0, 0, w, h);
    // A zero-sized image gives an empty rectangle, so nothing is drawn and the canvas stays
    // transparent.
    if (w <= 0 || h <= 0)
        return {};
    const qreal fx = tw / w;
    const qreal fy = th / h;
    // The larger factor makes the image cover both sides. Example: 200x100 into 100x100 gives fx
    // 0.5, fy 1 and f 1, so the image is drawn 200x100 at x = (100 - 200) / 2 = -50, losing 50
    // pixels on each side.
    const qreal f = qMax(fx, fy);
    const qreal dw = w * f;
    const qreal dh = h * f;
    if (fx > fy)
        return QRectF(0, (th - dh) / 2, dw, dh);
    return QRectF((tw - dw) / 2, 0, dw, dh);
}
} // namespace

QImage VqImageTool::imageCompressForSize(const QImage &image, const QSize &targetSize)
{
    if (image.isNull() || targetSize.isEmpty()) {
        qCWarning(lcUtil) << "scale image fail";
        return {};
    }
    QImage canvas(targetSize, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        qCWarning(lcUtil) << "scale image fail";
        return {};
    }
    // A new QImage's pixels are not set, so the canvas is cleared before any part of it is left
    // undrawn.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFillRect(image.size(), targetSize), image);
    // Painting ends before the canvas is returned, so the image is complete.
    painter.end();
    return canvas;
}
