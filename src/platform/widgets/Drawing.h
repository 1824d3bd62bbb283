#pragma once

#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing helpers for views and images. Sizes are in points; images are made
// at the given device pixel ratio (the screen's scale by default).
namespace Drawing {

double screenScale();

// An image of one colour (1 × 1 point unless told otherwise).
QPixmap imageWithColor(const QColor &color, QSizeF size = QSizeF(1, 1), double scale = 0);
// A linear gradient image from the first stop to the last, top to bottom or
// left to right.
QPixmap gradientImage(QSizeF size, const QGradientStops &stops, Qt::Orientation orientation = Qt::Vertical,
                      double scale = 0);

// The image with its corners rounded (transparent outside).
QPixmap roundedImage(const QPixmap &image, double radius);
// The image cut to a circle (the largest centred one).
QPixmap circularImage(const QPixmap &image);

// Scaled to exactly the size (stretched), to fit inside it, or to fill it and
// cropped to it around the centre. Results keep the source's pixel ratio.
QPixmap scaleToSize(const QPixmap &image, QSizeF size);
QPixmap scaleAspectFit(const QPixmap &image, QSizeF size);
QPixmap scaleAspectFill(const QPixmap &image, QSizeF size);
// The part of the image within the rectangle (in points), clipped to the image.
QPixmap crop(const QPixmap &image, const QRectF &rect);

// A border along the inside of the rectangle.
void drawBorder(QPainter &painter, const QRectF &rect, double width, const QColor &color, double cornerRadius = 0);

// A soft shadow of a rectangle, as a phone view's layer casts it: colour at
// opacity, blurred by radius, moved by offset.
struct Shadow
{
    QColor color = Qt::black;
    double opacity = 0;
    double radius = 3;
    QPointF offset = QPointF(0, -3);
};
// Paints the shadow of `shape` (not the shape itself). The shadow reaches
// radius + |offset| beyond the shape.
void paintShadow(QPainter &painter, const QRectF &shape, const Shadow &shadow, double cornerRadius = 0);

// The size text takes when wrapped at maxWidth (words first, anywhere when a
// word is longer than a line), with an optional extra line spacing. A
// maxWidth of 0 or less means one unwrapped line per paragraph.
QSizeF textSize(const QString &text, const QFont &font, double maxWidth, double lineSpacing = 0);
int lineCount(const QString &text, const QFont &font, double maxWidth);

} // namespace Drawing
