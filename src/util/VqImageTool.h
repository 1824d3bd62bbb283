#pragma once

#include <QImage>
#include <QSize>

class VqImageTool
{
public:
    // The image redrawn stretched to exactly that size.
    static QImage scaleToSize(const QImage &image, const QSize &size);
    // The image scaled to fill the target keeping its aspect ratio, centred and
    // cropped; a null image (and the log line "scale image fail") when no
    // bitmap results, as for a zero size.
    static QImage imageCompressForSize(const QImage &image, const QSize &targetSize);
};
