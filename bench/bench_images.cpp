// Image views: 200 thumbnails served from the image loader's memory cache into
// labels, against decoding the same encoded images with QImage on the main
// thread in the same run. A second figure shows that a cold load (from the
// disk cache) keeps the decoding off the main thread: the longest stall of the
// main thread's event loop while 200 thumbnails load, against the time the
// same decoding takes when done on the main thread.
#include "BenchUtil.h"
#include "platform/services/ImageLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int Count = 200;

QByteArray thumbnail(int i)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QPainter painter(&image);
    for (int k = 0; k < 40; ++k)
        painter.fillRect((i * 7 + k * 13) % 150, (k * 17) % 110, 12, 8, QColor::fromHsv((k * 53) % 360, 200, 150));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QUrl urlOf(int i)
{
    return QUrl(QStringLiteral("http://127.0.0.1:9/thumbs/%1.jpg").arg(i));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 15;

    QTemporaryDir dir;
    ImageLoader loader(dir.path());
    loader.setMemoryCostLimit(256LL * 1024 * 1024);
    std::vector<QByteArray> encoded;
    encoded.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        encoded.push_back(thumbnail(i));
        QFile file(dir.filePath(ImageLoader::fileNameFor(urlOf(i))));
        file.open(QIODevice::WriteOnly);
        file.write(encoded.back());
    }
    std::vector<std::unique_ptr<QLabel>> labels;
    for (int i = 0; i < Count; ++i)
        labels.push_back(std::make_unique<QLabel>());

    // Cold: from the disk cache, watching the main thread's event loop.
    QElapsedTimer wall;
    QElapsedTimer sinceTick;
    double longestStallMs = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    int loaded = 0;
    wall.start();
    for (int i = 0; i < Count; ++i)
        loader.load(urlOf(i), nullptr, [&loaded](const QImage &, bool) { ++loaded; });
    sinceTick.start();
    ticker.start();
    while (loaded < Count)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    const double coldMs = wall.nsecsElapsed() / 1e6;

    QList<double> cachedMs, decodeMs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < Count; ++i)
            loader.loadInto(labels[i].get(), urlOf(i));
        cachedMs << t.nsecsElapsed() / 1e6;

        t.restart();
        for (int i = 0; i < Count; ++i)
            labels[i]->setPixmap(QPixmap::fromImage(QImage::fromData(encoded[i])));
        decodeMs << t.nsecsElapsed() / 1e6;
    }
    for (int i = 0; i < Count; ++i) {
        if (loader.cachedImage(urlOf(i)).isNull()) {
            std::fprintf(stderr, "bench_images: thumbnail %d is not in the memory cache\n", i);
            return 1;
        }
    }
    const double cached = bench::median(cachedMs);
    const double decoded = bench::median(decodeMs);
    bench::report(QStringLiteral("200 thumbnails from the memory cache into labels"), cached, "ms");
    bench::report(QStringLiteral("200 thumbnails decoded with QImage on the main thread"), decoded, "ms");
    bench::report(QStringLiteral("memory cache / main-thread decode"), cached / decoded, "x");
    bench::report(QStringLiteral("cold load of 200 from the disk cache (wall)"), coldMs, "ms");
    bench::report(QStringLiteral("longest main-thread stall during the cold load"), longestStallMs, "ms");
    return 0;
}
