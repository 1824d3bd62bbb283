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
std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace

bool ImagePainter::add(const char *name, Painter painter)
{
    entries().push_back({name, std::move(painter)});
    return true;
}

bool ImagePainter::savePng(const Output &out, const QString &relativePath, const QImage &image)
{
    const QString path = QDir(out.root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG");
}

QImage ImagePainter::canvas(int widthPoints, int heightPoints, int scale)
{
    QImage image(widthPoints * scale, heightPoints * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

// Usage: lanyu-image-painter RESOURCES_DIR [area...]
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lanyu-image-painter RESOURCES_DIR [area...]\n");
        return 2;
    }
    const ImagePainter::Output out{args.at(1)};
    const QStringList only = args.mid(2);
    int failed = 0;
    for (const Entry &entry : entries()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(entry.name)))
            continue;
        const bool ok = entry.painter(out);
        std::printf("%s %s\n", ok ? "drew" : "FAILED", entry.name);
        failed += ok ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
