/*
 * Runs the image painter. Each LANYU_PAINT_IMAGES block registers a named painter into one list
 * during static initialisation through add. After checking its arguments, main calls every
 * registered painter, or just those named on the command line, with the output root. The shared
 * helpers here turn drawings into files: canvas and draw make point-sized images at a scale,
 * saveScales repeats that for each scale, and savePng and saveJpeg write images under the root,
 * creating folders as needed.
 */
#include "ImagePainter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {
struct Entry
{
    const char *name;
    ImagePainter::Painter painter;
};
// A function-local static is built on first use, so painters registering from other files' static
// initialisers never find the list unconstructed.
std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace

bool ImagePainter::add(const char *name, Painter painter)
{
    // Returns true so the macro can use the call to initialise a static bool; a repeated name
    // becomes a separate entry, and both run.
    entries().push_back({name, std::move(painter)});
    return true;
}

namespace {
// <root>/<relativePath>, its folder made.
QString outputPath(const ImagePainter::Output &out, const QString &relativePath)
{
    QString path = QDir(out.root).filePath(relativePath);
    // Creates the file's folder under the root, e.g. images/ or theme/1/, before saving; its
    // result is unchecked, so a failure surfaces as a failed save.
    QDir().mkpath(QFileInfo(path).path());
    return path;
}
} // namespace

bool ImagePainter::savePng(const Output &out, const QString &relativePath, const QImage &image)
{
    // A picture with no see-through pixel is stored without alpha: the app
    // then decodes it faster and draws it by copying instead of blending.
    bool opaque = true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The outer condition stops the scan after the first row holding a pixel with alpha below 255;
    // an empty image counts as opaque.
    for (int y = 0; opaque && y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    return (opaque ? image.convertToFormat(QImage::Format_RGB32) : image).save(outputPath(out, relativePath), "PNG");
}

bool ImagePainter::saveJpeg(const Output &out, const QString &relativePath, const QImage &image)
{
    // JPEG holds no alpha, so RGB32 drops it; 88 is the quality.
    return image.convertToFormat(QImage::Format_RGB32).save(outputPath(out, relativePath), "JPG", 88);
}

QString ImagePainter::scaleSuffix(int scale)
{
    return scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
}

QImage ImagePainter::canvas(int widthPoints, int heightPoints, int scale)
{
    // The pixel size is points × scale, e.g. 24 points at scale 3 gives 72 pixels; the device
    // pixel ratio makes a QPainter on the image draw in points.
    QImage image(widthPoints * scale, heightPoints * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage ImagePainter::draw(int widthPoints, int heightPoints, int scale, const Draw &paint)
{
    QImage image = canvas(widthPoints, heightPoints, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return image;
}

bool ImagePainter::saveScales(const Output &out, const QString &stem, int widthPoints, int heightPoints,
                              const QList<int> &scales, const Draw &paint)
{
    bool ok = true;
    for (int scale : scales)
        ok = savePng(out, stem + scaleSuffix(scale), draw(widthPoints, heightPoints, scale, paint)) && ok;
    return ok;
}

QPainterPath ImagePainter::polyline(std::initializer_list<QPointF> points)
{
    return polylines({points});
}

QPainterPath ImagePainter::polylines(std::initializer_list<std::initializer_list<QPointF>> strokes)
{
    QPainterPath path;
    for (const auto &stroke : strokes) {
        bool first = true;
        // Each stroke opens with moveTo, so strokes are never joined to each other; an empty
        // stroke adds nothing.
        for (const QPointF &point : stroke) {
            if (first)
                path.moveTo(point);
            else
                path.lineTo(point);
            first = false;
        }
    }
    return path;
}

QImage ImagePainter::badge(int sizePoints, int scale, const QColor &colour, const Draw &symbol)
{
    return draw(sizePoints, sizePoints, scale, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(colour);
        // The disc is inset 1 point so the 1.5-point white rim stays inside the image.
        p.drawEllipse(QRectF(1, 1, sizePoints - 2, sizePoints - 2));
        // The brush is still the disc colour when symbol runs, and its pen is white, round and 2
        // points wide.
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        symbol(p);
    });
}

// Usage: lanyu-image-painter RESOURCES_DIR [area...]
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit codes are 2 for a missing root, 1 if any painter failed and 0 otherwise.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lanyu-image-painter RESOURCES_DIR [area...]\n");
        return 2;
    }
    const ImagePainter::Output out{args.at(1)};
    const QStringList only = args.mid(2);
    int failed = 0;
    for (const Entry &entry : entries()) {
        // Names after the root select painters by their registered name; a name that matches none
        // draws nothing and is not reported.
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(entry.name)))
            continue;
        const bool ok = entry.painter(out);
        std::printf("%s %s\n", ok ? "drew" : "FAILED", entry.name);
        failed += ok ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
