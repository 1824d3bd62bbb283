#include "platform/services/ImageLoader.h"

#include "platform/core/Sandbox.h"
#include "platform/services/HttpClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QSaveFile>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcImages, "lanyu.images")

namespace {

constexpr qint64 DefaultMemoryCost = 64 * 1024 * 1024;
const char *const LabelUrlProperty = "lanyuImageUrl";

// Runs work on the thread pool, then done(result) on the main thread while loader lives.
template <typename Work, typename Done> void offMainThread(ImageLoader *loader, Work work, Done done)
{
    QPointer<ImageLoader> guard(loader);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result), done = std::move(done)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

ImageLoader::ImageLoader(const QString &diskDirectory, QObject *parent)
    : QObject(parent)
    , m_directory(diskDirectory)
    , m_memory(DefaultMemoryCost)
    , m_manager(new QNetworkAccessManager(this))
{}

ImageLoader::~ImageLoader() = default;

ImageLoader *ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader;
    return loader;
}

QString ImageLoader::diskDirectory() const
{
    return m_directory.isEmpty() ? Sandbox::cachesDirectory() + QStringLiteral("/ImageCache") : m_directory;
}

QString ImageLoader::fileNameFor(const QUrl &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toString().toUtf8(), QCryptographicHash::Md5).toHex());
}

void ImageLoader::load(const QUrl &url, QObject *context, Callback callback)
{
    if (!url.isValid() || url.isEmpty()) {
        if (callback)
            callback(QImage(), false);
        return;
    }
    const QString key = url.toString();
    if (const QImage *hit = m_memory.object(key)) {
        if (callback)
            callback(*hit, true);
        return;
    }
    const bool started = m_pending.contains(key);
    m_pending[key].append(Waiter{context, context != nullptr, std::move(callback)});
    if (!started)
        lookOnDisk(key, url);
}

void ImageLoader::loadInto(QLabel *label, const QUrl &url, const QImage &placeholder)
{
    if (!label)
        return;
    label->setProperty(LabelUrlProperty, url);
    const QImage hit = cachedImage(url);
    if (!hit.isNull()) {
        label->setPixmap(QPixmap::fromImage(hit));
        return;
    }
    label->setPixmap(placeholder.isNull() ? QPixmap() : QPixmap::fromImage(placeholder));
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
    QMutexLocker lock(m_diskMutex.get());
    QFile::remove(diskDirectory() + QLatin1Char('/') + fileNameFor(url));
}

qint64 ImageLoader::diskUsage() const
{
    QMutexLocker lock(m_diskMutex.get());
    qint64 total = 0;
    QDirIterator it(diskDirectory(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void ImageLoader::clearDisk()
{
    QMutexLocker lock(m_diskMutex.get());
    QDir(diskDirectory()).removeRecursively();
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::lookOnDisk(const QString &key, const QUrl &url)
{
    const QString path = diskDirectory() + QLatin1Char('/') + fileNameFor(url);
    offMainThread(
        this,
        [mutex = m_diskMutex, path] {
            QByteArray data;
            {
                QMutexLocker lock(mutex.get());
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    data = file.readAll();
            }
            return data.isEmpty() ? QImage() : QImage::fromData(data);
        },
        [this, key, url](QImage image) {
            if (!image.isNull())
                finish(key, image, true);
            else
                download(key, url);
        });
}

void ImageLoader::download(const QString &key, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setRawHeader("Accept", "image/*");
    QNetworkReply *reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, url] {
        reply->deleteLater();
        const HttpReply http = HttpClient::replyFrom(reply, reply->isOpen() ? reply->readAll() : QByteArray());
        if (http.hasTransportError() || !http.isSuccessStatus() || http.body.isEmpty()) {
            qCWarning(lcImages) << "image" << url.toDisplayString(QUrl::RemoveQuery) << "not loaded:"
                                << (http.hasTransportError() ? http.transportError
                                                             : QStringLiteral("HTTP %1").arg(http.statusCode));
            finish(key, QImage(), false);
            return;
        }
        const QString directory = diskDirectory();
        offMainThread(
            this,
            [mutex = m_diskMutex, data = http.body, directory, url] {
                QImage image = QImage::fromData(data);
                if (image.isNull())
                    return image; // not an image: nothing is kept
                QMutexLocker lock(mutex.get());
                QDir().mkpath(directory);
                QSaveFile file(directory + QLatin1Char('/') + fileNameFor(url));
                if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
                    file.commit();
                return image;
            },
            [this, key, url](QImage image) {
                if (image.isNull())
                    qCWarning(lcImages) << "image" << url.toDisplayString(QUrl::RemoveQuery) << "is not an image";
                finish(key, image, false);
            });
    });
}

void ImageLoader::finish(const QString &key, const QImage &image, bool fromCache)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    const QList<Waiter> waiters = m_pending.take(key);
    for (const Waiter &waiter : waiters) {
        if (waiter.hadContext && !waiter.context)
            continue;
        if (waiter.callback)
            waiter.callback(image, fromCache);
    }
}
