#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Legibility measures of the WCAG: relative luminance and contrast ratio.
namespace lanyu::test {

double relativeLuminance(const QColor &colour);
// From 1 (no contrast) to 21 (black on white), either order.
double contrastRatio(const QColor &a, const QColor &b);

// Text as drawn in area of picture: the ground is the most frequent colour
// there and the text the colour that stands out from it most (the inside of
// a stroke), so anti-aliased edges never count.
struct DrawnText
{
    QColor text;
    QColor ground;
    double contrast() const { return contrastRatio(text, ground); }
};
DrawnText drawnText(const QImage &picture, const QRect &area = QRect());

} // namespace lanyu::test
