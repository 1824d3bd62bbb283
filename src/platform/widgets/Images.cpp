#include "platform/widgets/Images.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMovie>
#include <QMutex>
#include <QPixmapCache>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <chrono>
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

QImage load(const QString &name, int screenScale)
{
    for (const auto &[path, scale] : candidates(name, screenScale)) {
        if (!QFile::exists(path))
            continue;
        QImage image(path);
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

std::optional<QImage> takePrefetched(const QString &key)
{
    std::shared_future<QImage> f;
    {
        QMutexLocker lock(&g_prefetchMutex);
        if (g_prefetched.isEmpty())
            return std::nullopt;
        f = g_prefetched.take(key);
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
    if (std::optional<QImage> prefetched = takePrefetched(prefetchKey(name, scale)))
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
        // On the application's pool, which it waits for before it quits.
        auto decoded = std::make_shared<std::promise<QImage>>();
        g_prefetched.insert(key, decoded->get_future().share());
        QThreadPool::globalInstance()->start([decoded, name, scale] {
            decoded->set_value(load(name, scale));
            // Those waiting hear of it on the main thread.
            QMetaObject::invokeMethod(
                qApp, [name, scale] { deliverPrefetched(name, scale); }, Qt::QueuedConnection);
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

QPixmap fromFile(const QString &path, int scale)
{
    QImage image(path);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(qMax(1, scale));
    return QPixmap::fromImage(image);
}

} // namespace Images
