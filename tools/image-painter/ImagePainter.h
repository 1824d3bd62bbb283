#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <initializer_list>

// The registry of the images the painter draws. A painter writes one or more
// files under the output root (resources/): PNGs through savePng, GIFs
// through GifWriter.
namespace ImagePainter {

struct Output
{
    QString root; // resources/
};

using Painter = std::function<bool(const Output &)>;
using Draw = std::function<void(QPainter &)>;

bool add(const char *name, Painter painter);

// Saves image as <root>/<relativePath>; false on failure.
bool savePng(const Output &out, const QString &relativePath, const QImage &image);
// The same as an opaque JPEG.
bool saveJpeg(const Output &out, const QString &relativePath, const QImage &image);

// The end of a picture's file name at scale: ".png" at 1, else "@2x.png"...
QString scaleSuffix(int scale);

// A transparent ARGB image of size points at scale.
QImage canvas(int widthPoints, int heightPoints, int scale);

// A canvas of size points at scale, painted by paint with smooth edges.
QImage draw(int widthPoints, int heightPoints, int scale, const Draw &paint);

// Draws the picture at each scale and saves it as <stem><scaleSuffix>.
bool saveScales(const Output &out, const QString &stem, int widthPoints, int heightPoints, const QList<int> &scales,
                const Draw &paint);

// One stroke through the points.
QPainterPath polyline(std::initializer_list<QPointF> points);
// Several strokes in one path.
QPainterPath polylines(std::initializer_list<std::initializer_list<QPointF>> strokes);

// A round badge of size points: a disc in colour inside a white rim, with
// symbol drawn over it in a round white 2-point line.
QImage badge(int sizePoints, int scale, const QColor &colour, const Draw &symbol);

// Smooth edges and text.
inline void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The Chinese face the pictures' texts are set in.
inline QFont cjk(qreal pixels, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

} // namespace ImagePainter

#define LANYU_PAINT_IMAGES(name)                                                                                       \
    static bool paint_##name(const ImagePainter::Output &out);                                                         \
    static const bool paint_##name##_registered = ImagePainter::add(#name, paint_##name);                              \
    static bool paint_##name(const ImagePainter::Output &out)
