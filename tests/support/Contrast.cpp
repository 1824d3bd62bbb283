/*
 * Computes the WCAG relative luminance and contrast ratio from a colour's RGB channels, and reads
 * a drawn text's colours from a picture by counting its pixel colours. The most frequent colour
 * becomes the ground, then each counted colour is compared against it, and the one of highest
 * contrast becomes the text.
 */
#include "support/Contrast.h"

#include <QHash>

#include <cmath>

namespace lanyu::test {

namespace {

double linear(double channel)
{
    // Turns a gamma-encoded channel in 0..1 into linear light; channels at or below the threshold
    // take the straight segment instead of the power curve.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

DrawnText drawnText(const QImage &picture, const QRect &area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // A null area means the whole picture; any other area is clipped to the picture first, so
    // pixel() is never asked for a point outside it.
    const QRect box = area.isNull() ? image.rect() : area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // Text starts equal to the ground, a contrast of 1, so a one-colour area returns the same
    // colour twice, and only a strictly higher contrast replaces the text.
    DrawnText found{QColor(ground), QColor(ground)};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrastRatio(QColor(it.key()), found.ground) > found.contrast())
            found.text = QColor(it.key());
    }
    return found;
}

} // namespace lanyu::test
