#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class WebProfile;

// The app's URL cache for web pages: an image request whose URL has a row in
// the image-cache table is answered from the stored file in the image folder,
// so article pages show their pictures without a network. Every other request,
// and one whose stored file is missing, goes on as usual (network and the web
// engine's own HTTP cache).
//
// Built on the web engine's profile as a redirect that sends such requests to
// the app's own scheme, and a handler of that scheme that answers with the
// file's bytes. Nothing touches the web engine until the first web view.
class LocalUrlCache : public QObject
{
    Q_OBJECT
public:
    // The app's one cache.
    static LocalUrlCache *shared();
    // Has the first web view install the cache on its profile: the engine is
    // not loaded for it. Call at start-up, before any web view exists.
    static void install();
    // Adds the scheme and the redirect to a profile.
    void installOn(WebProfile &profile);

    struct CachedResponse
    {
        QUrl url;
        QString mimeType;
        qint64 expectedContentLength = 0;
        QByteArray data;
    };
    // The stored answer for a URL, built from its file on first use and kept
    // in memory; none when the URL has no row or its file cannot be read.
    std::optional<CachedResponse> cachedResponseForRequest(const QUrl &url);
    // Forgets the answer kept in memory for the URL.
    void removeCachedResponseForRequest(const QUrl &url);
    // Empties the web engine's own HTTP cache (answers kept in memory stay).
    void removeAllCachedResponses();
    // Bytes the web engine's HTTP cache holds on disk.
    qint64 currentDiskUsage() const;
    // The folder of that cache; empty before the first web view. Main thread.
    QString diskCachePath() const;
    // The cache clear: the HTTP cache emptied and the answers kept in memory
    // forgotten, so that pictures cleared from the image folder are not
    // answered any more. Main thread.
    void removeAllResponses();
    // Every stored answer is typed as a PNG image.
    static QString mimeTypeForPath(const QString &path);

    // Whether a request for the URL would be answered here.
    bool canAnswer(const QUrl &url);

    static constexpr const char *scheme = "lanyu-cache";
    // The address on the app's scheme that stands for a stored image's URL.
    static QUrl localUrlFor(const QUrl &url);
    static QUrl originalUrlOf(const QUrl &localUrl);

private:
    explicit LocalUrlCache(QObject *parent = nullptr);
    QString storedFilePath(const QUrl &url);

    QMutex m_mutex;
    QHash<QString, CachedResponse> m_cachedResponses; // by the URL's full text
    WebProfile *m_profile = nullptr;
};
