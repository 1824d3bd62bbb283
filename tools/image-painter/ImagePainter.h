#pragma once

#include <QImage>
#include <QList>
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

} // namespace ImagePainter

#define LANYU_PAINT_IMAGES(name)                                                                                       \
    static bool paint_##name(const ImagePainter::Output &out);                                                         \
    static const bool paint_##name##_registered = ImagePainter::add(#name, paint_##name);                              \
    static bool paint_##name(const ImagePainter::Output &out)
