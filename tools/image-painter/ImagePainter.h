#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <functional>

// The registry of the images the painter draws. A painter writes one or more
// files under the output root (resources/): PNGs through savePng, GIFs
// through GifWriter.
namespace ImagePainter {

struct Output
{
    QString root; // resources/
};

using Painter = std::function<bool(const Output &)>;

bool add(const char *name, Painter painter);

// Saves image as <root>/<relativePath>; false on failure.
bool savePng(const Output &out, const QString &relativePath, const QImage &image);

// A transparent ARGB image of size points at scale.
QImage canvas(int widthPoints, int heightPoints, int scale);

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
