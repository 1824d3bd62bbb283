#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "platform/services/HttpClientLimits.h"

#include <functional>
#include <memory>

class QLabel;
class QNetworkAccessManager;

// Loads images by http and https address only: a cost-bounded memory cache, a
// disk cache of the downloaded bytes (one file per address, named by the MD5
// of the address) read and written on a serial queue of its own, decoding on
// Qt's thread pool, and one network request per address in flight however
// many ask for it. Downloads keep to their limits (deadline, size cap,
// redirects to http and https only and never from https to http). Only an
// answer with a 2xx status that decodes as an image is ever cached. Used from
// the main thread; diskUsage() and clearDisk() may run on any thread.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    // image is null when the address could not be loaded; fromCache tells a
    // memory or disk hit from a download.
    using Callback = std::function<void(const QImage &image, bool fromCache)>;

    // diskDirectory empty: the folder "ImageCache" of the sandbox's caches
    // folder, looked up at every use.
    explicit ImageLoader(const QString &diskDirectory = QString(), QObject *parent = nullptr);
    ~ImageLoader() override;

    static ImageLoader *shared();

    // A memory hit, and an address that is not http or https (refused with a
    // null image), call back at once; anything else calls back later on the
    // main thread. Dropped when context (if given) dies first.
    void load(const QUrl &url, QObject *context, Callback callback);
    // Shows placeholder in label (unless the image is in memory) and then the
    // image, provided the label still shows this address by then.
    void loadInto(QLabel *label, const QUrl &url, const QImage &placeholder = QImage());

    QImage cachedImage(const QUrl &url) const; // memory only, never blocks
    void removeImage(const QUrl &url);         // from memory and disk
    qint64 diskUsage() const;
    void clearDisk();
    // The same on the disk cache's own queue, after the reads and writes asked
    // before; done on the main thread, dropped when context has gone (or the
    // loader). Main thread.
    void diskUsage(QObject *context, std::function<void(qint64 bytes)> done);
    void clearDisk(QObject *context, std::function<void()> done);
    void clearMemory();

    qint64 memoryCostLimit() const { return m_memory.maxCost(); } // bytes of decoded pixels
    void setMemoryCostLimit(qint64 bytes) { m_memory.setMaxCost(bytes); }
    static constexpr qint64 DefaultMaxBytes = 10 * 1024 * 1024;
    // Of every download; maxBytes also bounds what is read from the disk cache.
    HttpLimits limits() const { return m_limits; }
    void setLimits(const HttpLimits &limits) { m_limits = limits; }
    // http and https: the only addresses the loader fetches.
    static bool isFetchable(const QUrl &url);
    QString diskDirectory() const;
    static QString fileNameFor(const QUrl &url);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        bool hadContext = false;
        Callback callback;
    };

    void lookOnDisk(const QString &key, const QUrl &url);
    void download(const QString &key, const QUrl &url);
    void finish(const QString &key, const QImage &image, bool fromCache);

    QString m_directory;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_pending; // addresses being looked up or fetched
    QNetworkAccessManager *m_manager;
    HttpLimits m_limits;
    // Shared with the pool tasks, which may outlive the loader.
    std::shared_ptr<QMutex> m_diskMutex = std::make_shared<QMutex>();
};
