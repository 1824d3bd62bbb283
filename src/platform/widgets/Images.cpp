#include "platform/widgets/Images.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMovie>
#include <QMutex>
#include <QPixmapCache>

#include <atomic>
#include <future>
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

// An application that quits before taking a prefetched image waits for its
// thread, which must not outlive the application's image plugins.
void dropPrefetched()
{
    QHash<QString, std::shared_future<QImage>> pending;
    {
        QMutexLocker lock(&g_prefetchMutex);
        pending.swap(g_prefetched);
    }
    for (const auto &f : std::as_const(pending))
        f.wait();
}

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

void prefetch(const QStringList &names)
{
    static bool drainAtExit = false;
    const int scale = screenScale();
    QMutexLocker lock(&g_prefetchMutex);
    if (!std::exchange(drainAtExit, true))
        qAddPostRoutine(dropPrefetched);
    for (const QString &name : names) {
        const QString key = prefetchKey(name, scale);
        if (name.isEmpty() || g_prefetched.contains(key))
            continue;
        g_prefetched.insert(key, std::async(std::launch::async, [name, scale] { return load(name, scale); }).share());
    }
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
