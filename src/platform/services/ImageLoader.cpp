/*
 * Serves images by address through three levels tried in order: the in-memory QCache, a disk file
 * named by the MD5 of the address, and then an HTTP download under m_limits. load() queues each
 * caller in m_pending under the address string, and only the first caller for an address starts
 * lookOnDisk(). lookOnDisk() reads on the serial disk queue, decodes on the thread pool and falls
 * back to download(). download() decodes the body and writes it to disk, and then finish() fills
 * the memory cache and calls every waiter still wanted. Disk work takes the shared m_diskMutex,
 * and each return to the main thread is checked against a QPointer to the loader.
 */
#include "platform/services/ImageLoader.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/services/HttpClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcImages, "lanyu.images")

namespace {

// 64 MiB, that is 67108864 bytes of decoded pixels, is the memory cache's starting cost limit.
constexpr qint64 DefaultMemoryCost = 64 * 1024 * 1024;
// This property holds the address a label was last asked to show, so a late image for an earlier
// address is not put on it.
const char *const LabelUrlProperty = "lanyuImageUrl";

// Hands result to done on the main thread, while the loader lives.
template <typename Result, typename Done> void backToMain(const QPointer<ImageLoader> &guard, Result result, Done done)
{
    // Without an application there is no main-thread event loop to run done, so the result is
    // dropped.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [guard, result = std::move(result), done = std::move(done)]() mutable {
            // The loader may have been destroyed while the work ran, and then done, which uses it,
            // is skipped.
            if (guard)
                done(std::move(result));
        },
        Qt::QueuedConnection);
}

// Decodes on Qt's thread pool, which never waits for a file or the network
// here, then done(image) on the main thread.
template <typename Done> void decodeThen(ImageLoader *loader, QByteArray data, Done done)
{
    QPointer<ImageLoader> guard(loader);
    QThreadPool::globalInstance()->start([guard, data = std::move(data), done = std::move(done)]() mutable {
        // Empty bytes give a null image without a decode attempt, and bytes that cannot be decoded
        // also give a null image.
        QImage image = data.isEmpty() ? QImage() : QImage::fromData(data);
        backToMain(guard, std::move(image), std::move(done));
    });
}

// The disk cache's files are read and written here, one at a time.
DispatchQueue &diskQueue()
{
    return DispatchQueue::untilApplicationEnds(QStringLiteral("imageCacheDiskQueue"));
}

} // namespace

ImageLoader::ImageLoader(const QString &diskDirectory, QObject *parent)
    : QObject(parent)
    , m_directory(diskDirectory)
    , m_memory(DefaultMemoryCost)
    , m_manager(new QNetworkAccessManager(this))
{
    // These are tighter than the HttpLimits defaults: 15 s without data or 60 s in all ends a
    // download, and a redirect may cross hosts but may not go from https to http.
    m_limits.idleTimeoutMs = 15000;
    m_limits.deadlineMs = 60000;
    // In this scope the name means ImageLoader::DefaultMaxBytes, which is 10 MiB (10485760 bytes),
    // not the 8 MiB of HttpLimits. The same cap also bounds the files read back from disk.
    m_limits.maxBytes = DefaultMaxBytes;
    m_limits.redirects = HttpLimits::Redirects::NoDowngrade;
}

ImageLoader::~ImageLoader() = default;

ImageLoader *ImageLoader::shared()
{
    // The shared loader is created on the first call and never deleted.
    static ImageLoader *loader = new ImageLoader;
    return loader;
}

QString ImageLoader::diskDirectory() const
{
    return m_directory.isEmpty() ? Sandbox::cachesDirectory() + QStringLiteral("/ImageCache") : m_directory;
}

QString ImageLoader::fileNameFor(const QUrl &url)
{
    // Hashing the whole address text gives a file name of 32 hex characters, so addresses that
    // differ only in their query get different files.
    return QString::fromLatin1(QCryptographicHash::hash(url.toString().toUtf8(), QCryptographicHash::Md5).toHex());
}

bool ImageLoader::isFetchable(const QUrl &url)
{
    // A host is required, so an address such as http:foo, which parses with an empty host, is
    // refused.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void ImageLoader::load(const QUrl &url, QObject *context, Callback callback)
{
    if (!isFetchable(url)) {
        // Never a local file: a path could name a pipe or a device.
        if (!url.isEmpty())
            qCInfo(lcImages).noquote() << "image address refused:" << Log::outsideUrl(url);
        // A refused address answers synchronously, with a null image and fromCache false.
        if (callback)
            callback(QImage(), false);
        return;
    }
    // The full address text is the key for both the memory cache and m_pending.
    const QString key = url.toString();
    if (const QImage *hit = m_memory.object(key)) {
        if (callback)
            callback(*hit, true);
        return;
    }
    // This is read before the append, so only the first waiter for an address starts the disk
    // lookup. Later waiters just wait for the same finish().
    const bool started = m_pending.contains(key);
    // hadContext tells a null context that was given on purpose apart from a context that has
    // since been destroyed.
    m_pending[key].append(Waiter{context, context != nullptr, std::move(callback)});
    if (!started)
        lookOnDisk(key, url);
}

void ImageLoader::loadInto(QLabel *label, const QUrl &url, const QImage &placeholder)
{
    if (!label)
        return;
    // The address is recorded before any lookup, so it already names this address when a callback
    // from an earlier request comes in.
    label->setProperty(LabelUrlProperty, url);
    const QImage hit = cachedImage(url);
    if (!hit.isNull()) {
        label->setPixmap(QPixmap::fromImage(hit));
        return;
    }
    label->setPixmap(placeholder.isNull() ? QPixmap() : QPixmap::fromImage(placeholder));
    // The label is the context, so the callback is dropped if the label is destroyed first.
    load(url, label, [label, url](const QImage &image, bool) {
        if (!image.isNull() && label->property(LabelUrlProperty).toUrl() == url)
            label->setPixmap(QPixmap::fromImage(image));
    });
}

QImage ImageLoader::cachedImage(const QUrl &url) const
{
    const QImage *hit = m_memory.object(url.toString());
    return hit ? *hit : QImage();
}

void ImageLoader::removeImage(const QUrl &url)
{
    m_memory.remove(url.toString());
    // The mutex is taken on the calling thread, so this waits until any disk-queue task that holds
    // it has finished.
    QMutexLocker lock(m_diskMutex.get());
    // Through a link standing for the folder it would delete a file elsewhere.
    if (Sandbox::ownFolder(diskDirectory()))
        QFile::remove(diskDirectory() + QLatin1Char('/') + fileNameFor(url));
}

namespace {

qint64 usageOf(QMutex &mutex, const QString &directory)
{
    QMutexLocker lock(&mutex);
    qint64 total = 0;
    // Hidden files are counted too, and subfolders are not entered.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void clear(QMutex &mutex, const QString &directory)
{
    QMutexLocker lock(&mutex);
    // The removal runs under the mutex, so no read or write of a cached file can happen while the
    // tree is being removed.
    Sandbox::removeTree(directory);
}

// Runs done on the main thread while context lives.
void toContext(const QPointer<QObject> &context, std::function<void()> done)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [context, done = std::move(done)] {
            // A context passed as null also reads as gone, so its done is dropped as well.
            if (context)
                done();
        },
        Qt::QueuedConnection);
}

} // namespace

qint64 ImageLoader::diskUsage() const
{
    // This blocks the caller for as long as the folder walk takes, plus any disk task that holds
    // the mutex.
    return usageOf(*m_diskMutex, diskDirectory());
}

void ImageLoader::clearDisk()
{
    clear(*m_diskMutex, diskDirectory());
}

void ImageLoader::diskUsage(QObject *context, std::function<void(qint64)> done)
{
    // The mutex and the folder are captured by value, so the task still works if the loader is
    // gone by the time it runs.
    diskQueue().async(this, [mutex = m_diskMutex, directory = diskDirectory(), context = QPointer<QObject>(context),
                             done = std::move(done)] {
        const qint64 bytes = usageOf(*mutex, directory);
        toContext(context, [done, bytes] { done(bytes); });
    });
}

void ImageLoader::clearDisk(QObject *context, std::function<void()> done)
{
    diskQueue().async(this, [mutex = m_diskMutex, directory = diskDirectory(), context = QPointer<QObject>(context),
                             done = std::move(done)] {
        clear(*mutex, directory);
        toContext(context, done);
    });
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::lookOnDisk(const QString &key, const QUrl &url)
{
    const QString path = diskDirectory() + QLatin1Char('/') + fileNameFor(url);
    QPointer<ImageLoader> guard(this);
    // cap is copied now, so a later setLimits() does not change this read.
    diskQueue().async(this, [guard, mutex = m_diskMutex, path, cap = m_limits.maxBytes, key, url] {
        QByteArray data;
        {
            QMutexLocker lock(mutex.get());
            // Only a plain file no larger than a download may be is read.
            const QFileInfo info(path);
            QFile file(path);
            // Any other case leaves data empty and so falls through to a download: a missing file,
            // a folder, a file over the cap, or a file that fails to open.
            if (info.isFile() && (cap <= 0 || info.size() <= cap) && file.open(QIODevice::ReadOnly))
                data = file.readAll();
        }
        backToMain(guard, std::move(data), [guard, key, url](QByteArray bytes) {
            if (bytes.isEmpty()) {
                // When nothing usable is on disk, the image is fetched from the network and the
                // same waiters stay pending.
                guard->download(key, url);
                return;
            }
            decodeThen(guard, std::move(bytes), [guard, key, url](const QImage &image) {
                // A disk hit reports fromCache true. Cached bytes that no longer decode are
                // replaced by a download.
                if (!image.isNull())
                    guard->finish(key, image, true);
                else
                    guard->download(key, url);
            });
        });
    });
}

void ImageLoader::download(const QString &key, const QUrl &url)
{
    QNetworkRequest request(url);
    m_limits.applyTo(request);
    request.setRawHeader("Accept", "image/*");
    QNetworkReply *reply = m_manager->get(request);
    // watch() is called right after get() and before the connect below, so its finished handler
    // runs first and marks an oversized reply before this handler reads it.
    m_limits.watch(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, url] {
        // The reply is deleted once control returns to the event loop, after this handler has read
        // it.
        reply->deleteLater();
        // An aborted reply may already be closed, and then its body is taken as empty.
        const HttpReply http = HttpClient::replyFrom(reply, reply->isOpen() ? reply->readAll() : QByteArray());
        // A transport error, a status outside success or an empty body each end the load with a
        // null image, and nothing is written to disk.
        if (http.hasTransportError() || !http.isSuccessStatus() || http.body.isEmpty()) {
            qCWarning(lcImages).noquote()
                << "image" << Log::outsideUrl(url) << "not loaded:"
                << (http.hasTransportError() ? Log::outsideText(http.transportError)
                                             : QStringLiteral("HTTP %1").arg(http.statusCode));
            finish(key, QImage(), false);
            return;
        }
        const QString path = diskDirectory() + QLatin1Char('/') + fileNameFor(url);
        decodeThen(this, http.body, [this, key, url, path, data = http.body](const QImage &image) {
            if (image.isNull()) {
                qCWarning(lcImages).noquote() << "image" << Log::outsideUrl(url) << "is not an image";
                finish(key, image, false); // not an image: nothing is kept
                return;
            }
            // On disk before anyone hears of it, so a later loader finds it there.
            QPointer<ImageLoader> guard(this);
            // The analyser cannot see that decodeThen calls this only while the loader lives.
            // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
            diskQueue().async(nullptr, [guard, mutex = m_diskMutex, path, data, key, image] {
                {
                    QMutexLocker lock(mutex.get());
                    Sandbox::ownFolder(QFileInfo(path).absolutePath());
                    // The raw downloaded bytes are written, not the decoded image, so a later disk
                    // hit decodes them again. Holding the mutex keeps lookOnDisk() and
                    // removeImage() away from the file meanwhile.
                    FileWriter::replace(path, data);
                }
                // Waiters hear of the image only after the file has been written, and they get
                // fromCache false.
                backToMain(guard, image, [guard, key](const QImage &decoded) { guard->finish(key, decoded, false); });
            });
        });
    });
}

void ImageLoader::finish(const QString &key, const QImage &image, bool fromCache)
{
    // A null image is never cached, so a failed address is tried again on the next load.
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    // take() removes the entry before any callback runs, so a callback that calls load() again for
    // this address starts a new lookup.
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter &waiter : waiters) {
        // Only waiters whose given context has died are skipped, and waiters given no context are
        // always called.
        if (waiter.hadContext && !waiter.context)
            continue;
        if (waiter.callback)
            waiter.callback(image, fromCache);
    }
}
