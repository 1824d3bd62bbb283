#include "platform/widgets/Images.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QMutex>
#include <QPixmapCache>
#include <QPointer>
#include <QSysInfo>

#include <png.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace {

std::atomic<int> g_scaleOverride{0};

const QString kFolder = QStringLiteral(":/images/");

// The files to try for a name at a scale, best first: the scale's own
// variant, then the sharper ones, then the blurrier ones.
QList<QPair<QString, int>> candidates(const QString &name, int scale)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    else if (base.contains(QLatin1Char('.')))
        return {{kFolder + name, 1}}; // another format: taken as named
    QList<int> order;
    order << scale;
    for (int s = scale + 1; s <= 3; ++s)
        order << s;
    for (int s = scale - 1; s >= 1; --s)
        order << s;
    QList<QPair<QString, int>> files;
    for (int s : order)
        files.append({kFolder + base + (s == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(s)), s});
    return files;
}

// A PNG decoded by libpng itself: Qt's image reader first looks through
// every image format plugin installed, which costs the first picture of a
// launch several milliseconds. Null when the bytes are not a PNG it can read.
QImage decodePng(const QByteArray &data)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        return {};
    // 16 bits a channel: libpng would take see-through pixels through linear
    // light, Qt's reader does not; it reads those. Pictures past its
    // allocation limit it refuses.
    const qint64 limitMiB = QImageReader::allocationLimit(); // 0: none
    if ((png.format & PNG_FORMAT_FLAG_LINEAR) ||
        (limitMiB > 0 && qint64(png.width) * qint64(png.height) * 4 > limitMiB * 1024 * 1024)) {
        png_image_free(&png);
        return {};
    }
    // The formats Qt's own reader gives: straight alpha, or none.
    const bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
    png.format = PNG_FORMAT_BGRA; // QImage's 32-bit pixels, byte by byte on a little-endian machine
    QImage image(int(png.width), int(png.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

// A PNG file's bytes as a picture: by libpng where it can, else by Qt's reader.
QImage decodePngFile(const QByteArray &data)
{
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        QImage image = decodePng(data);
        if (!image.isNull())
            return image;
    }
    return QImage::fromData(data);
}

QImage readImage(const QString &path)
{
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QImage(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePngFile(file.readAll());
}

QImage load(const QString &name, int screenScale)
{
    for (const auto &[path, scale] : candidates(name, screenScale)) {
        if (!QFile::exists(path))
            continue;
        QImage image = readImage(path);
        if (image.isNull())
            continue;
        image.setDevicePixelRatio(scale);
        return image;
    }
    return {};
}

QString prefetchKey(const QString &name, int scale)
{
    return QStringLiteral("%1@%2").arg(name).arg(scale);
}

QMutex g_prefetchMutex;
QHash<QString, std::shared_future<QImage>> g_prefetched; // by prefetchKey

// The picture decoded ahead for name at scale, if any. Those decoded ahead
// at other scales go: the start screen's picture is decoded before the
// screen's scale is known.
std::optional<QImage> takePrefetched(const QString &name, int scale)
{
    std::shared_future<QImage> f;
    {
        QMutexLocker lock(&g_prefetchMutex);
        if (g_prefetched.isEmpty())
            return std::nullopt;
        f = g_prefetched.take(prefetchKey(name, scale));
        for (int other = 1; other <= 3; ++other)
            g_prefetched.remove(prefetchKey(name, other));
    }
    if (!f.valid())
        return std::nullopt;
    return f.get();
}

bool prefetchRunning(const QString &key)
{
    QMutexLocker lock(&g_prefetchMutex);
    const auto it = g_prefetched.constFind(key);
    return it != g_prefetched.constEnd() && it->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// One thread decodes the pictures asked for ahead, one after another, in the
// order asked: pictures decoded side by side at launch slow each other down,
// and the first asked for is the first needed. It ends before the
// application does (the pictures are read from its resources).
DispatchQueue &decodingQueue()
{
    return DispatchQueue::untilApplicationEnds(QStringLiteral("lanyu.image-prefetch"));
}

// Who waits for a prefetch to finish, on the main thread.
struct Waiter
{
    QPointer<QObject> context;
    std::function<void(const QPixmap &)> done;
};
QHash<QString, QList<Waiter>> g_waiters; // by prefetchKey; main thread only

void deliverPrefetched(const QString &name, int scale)
{
    const QList<Waiter> waiters = g_waiters.take(prefetchKey(name, scale));
    if (waiters.isEmpty())
        return;
    const QPixmap pixmap = Images::named(name);
    for (const Waiter &w : waiters) {
        if (w.context)
            w.done(pixmap);
    }
}

} // namespace

namespace Images {

int screenScale()
{
    if (const int forced = g_scaleOverride.load())
        return forced;
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return qBound(1, int(ratio), 3);
}

void setScreenScale(int scale)
{
    g_scaleOverride.store(qBound(0, scale, 3));
}

QImage imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    const int scale = screenScale();
    if (std::optional<QImage> prefetched = takePrefetched(name, scale))
        return *prefetched;
    return load(name, scale);
}

QPixmap named(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString key = QStringLiteral("lanyu-image:%1@%2").arg(name).arg(screenScale());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(imageNamed(name));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void prefetch(const QStringList &names)
{
    const int scale = screenScale();
    QMutexLocker lock(&g_prefetchMutex);
    for (const QString &name : names) {
        const QString key = prefetchKey(name, scale);
        if (name.isEmpty() || g_prefetched.contains(key))
            continue;
        auto decoded = std::make_shared<std::promise<QImage>>();
        g_prefetched.insert(key, decoded->get_future().share());
        decodingQueue().async(nullptr, [name, scale, decoded] {
            decoded->set_value(load(name, scale));
            // Those waiting hear of it on the main thread (before the
            // application exists nobody can be waiting).
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [name, scale] { deliverPrefetched(name, scale); }, Qt::QueuedConnection);
        });
    }
}

void namedWhenReady(const QString &name, QObject *context, std::function<void(const QPixmap &)> done)
{
    if (!context || !done)
        return;
    const QString key = prefetchKey(name, screenScale());
    if (!name.isEmpty() && prefetchRunning(key)) {
        g_waiters[key].append({context, std::move(done)});
        return;
    }
    done(named(name));
}

QMovie *movieNamed(const QString &name, QObject *parent)
{
    const QString path = kFolder + (name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".gif"));
    if (!QFile::exists(path))
        return nullptr;
    auto *movie = new QMovie(path, QByteArray(), parent);
    if (!movie->isValid()) {
        delete movie;
        return nullptr;
    }
    return movie;
}

QPixmap fromFile(const QString &path, int scale, qint64 maxBytes)
{
    const std::optional<QByteArray> data = BoundedFile::read(path, maxBytes);
    if (!data)
        return {};
    QImage image = decodePngFile(*data);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(qMax(1, scale));
    return QPixmap::fromImage(image);
}

} // namespace Images
