/*
 * Serves article images from the local image cache to web pages. An interceptor redirects http and
 * https image requests the cache can answer to a custom scheme, and that scheme's handler replies
 * with the stored bytes; the original address travels percent-encoded in the local URL's "u" query
 * item. Files are found through the image cache rows and, once read, kept in a mutex-guarded map
 * keyed by the fully encoded address. install() registers the scheme and hooks installOn into web
 * view setup.
 */
#include "util/LocalUrlCache.h"

#include "platform/core/Sandbox.h"
#include "platform/widgets/WebView.h"
#include "store/ImageCacheHelper.h"
#include "util/TQDocumentManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {
// Redirects only image requests on http or https that the cache can answer; every other request
// goes out unchanged.
class Interceptor : public QWebEngineUrlRequestInterceptor
{
public:
    Interceptor(LocalUrlCache *cache, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_cache(cache)
    {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeImage)
            return;
        const QUrl url = info.requestUrl();
        // The local scheme fails this test, so a redirected request is never redirected again.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return;
        if (m_cache->canAnswer(url))
            info.redirect(LocalUrlCache::localUrlFor(url));
    }

private:
    // Not owned: the cache is the interceptor's parent and outlives it.
    LocalUrlCache *m_cache;
};

class SchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    SchemeHandler(LocalUrlCache *cache, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_cache(cache)
    {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const std::optional<LocalUrlCache::CachedResponse> response =
            m_cache->cachedResponseForRequest(LocalUrlCache::originalUrlOf(job->requestUrl()));
        if (!response) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The buffer is parented to the job, so it is deleted with the job.
        auto *buffer = new QBuffer(job);
        buffer->setData(response->data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(response->mimeType.toLatin1(), buffer);
    }

private:
    LocalUrlCache *m_cache;
};
} // namespace

LocalUrlCache::LocalUrlCache(QObject *parent)
    : QObject(parent)
{}

LocalUrlCache *LocalUrlCache::shared()
{
    static LocalUrlCache *cache = new LocalUrlCache(QCoreApplication::instance());
    return cache;
}

void LocalUrlCache::install()
{
    // The lambda runs once per process, so repeated install() calls register the scheme only once.
    static const bool registered = [] {
        QWebEngineUrlScheme local(scheme);
        // Path syntax takes no host, which matches localUrlFor, since it sets only scheme, path
        // and query.
        local.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Secure so that https pages load its images as they would their own.
        local.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(local);
        return true;
    }();
    Q_UNUSED(registered);
    WebView::setEngineSetup([](QWebEngineProfile *profile) { shared()->installOn(profile); });
}

void LocalUrlCache::installOn(QWebEngineProfile *profile)
{
    // A second call with the same profile is ignored; a new profile gets its own interceptor and
    // handler, and m_profile names the latest.
    if (!profile || m_profile == profile)
        return;
    m_profile = profile;
    m_interceptor = new Interceptor(this, this);
    m_handler = new SchemeHandler(this, this);
    profile->setUrlRequestInterceptor(m_interceptor);
    profile->installUrlSchemeHandler(scheme, m_handler);
}

QUrl LocalUrlCache::localUrlFor(const QUrl &url)
{
    QUrl local;
    local.setScheme(QLatin1String(scheme));
    local.setPath(QStringLiteral("image"));
    QUrlQuery query;
    // The encoded address is percent-encoded again so its ?, & and = cannot split the local query:
    // a "?" in it becomes %3F and a "/" becomes %2F.
    query.addQueryItem(QStringLiteral("u"), QString::fromLatin1(url.toEncoded().toPercentEncoding()));
    local.setQuery(query);
    return local;
}

QUrl LocalUrlCache::originalUrlOf(const QUrl &localUrl)
{
    // The value is taken fully encoded and decoded once, exactly undoing the extra encoding from
    // localUrlFor.
    const QString encoded = QUrlQuery(localUrl).queryItemValue(QStringLiteral("u"), QUrl::FullyEncoded);
    return QUrl::fromEncoded(QByteArray::fromPercentEncoding(encoded.toLatin1()));
}

QString LocalUrlCache::mimeTypeForPath(const QString &)
{
    return QStringLiteral("image/png");
}

QString LocalUrlCache::storedFilePath(const QUrl &url)
{
    // Rows hold the address as the article's HTML wrote it; the engine asks
    // with it percent-encoded.
    ImageCacheHelper images;
    const QString encoded = url.toString(QUrl::FullyEncoded);
    QString fileName = images.findImageCacheById(encoded);
    // The second lookup runs only when decoding changes the text.
    if (fileName.isEmpty() && url.toString() != encoded)
        fileName = images.findImageCacheById(url.toString());
    if (fileName.isEmpty())
        return {};
    return TQDocumentManager::imageCachePath() + QLatin1Char('/') + fileName;
}

bool LocalUrlCache::canAnswer(const QUrl &url)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_cachedResponses.contains(url.toString(QUrl::FullyEncoded)))
            return true;
    }
    // The lookup runs outside the lock, so the map is not held during the query.
    const QString path = storedFilePath(url);
    // Without a readable file the request goes to the network rather than
    // showing a broken picture.
    return !path.isEmpty() && QFileInfo(path).isReadable();
}

std::optional<LocalUrlCache::CachedResponse> LocalUrlCache::cachedResponseForRequest(const QUrl &url)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_cachedResponses.constFind(key);
        if (it != m_cachedResponses.cend())
            return *it;
    }
    const QString path = storedFilePath(url);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CachedResponse response;
    response.url = url;
    response.mimeType = mimeTypeForPath(path);
    response.data = file.readAll();
    response.expectedContentLength = response.data.size();
    QMutexLocker lock(&m_mutex);
    m_cachedResponses.insert(key, response);
    return response;
}

void LocalUrlCache::removeCachedResponseForRequest(const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
    // Only the memory copy is removed; the file and its row stay, so the next request reads the
    // file again.
    m_cachedResponses.remove(url.toString(QUrl::FullyEncoded));
}

void LocalUrlCache::removeAllCachedResponses()
{
    // Before the first web view the engine has cached nothing; starting it
    // here would only slow the caller down.
    if (m_profile)
        m_profile->clearHttpCache();
}

qint64 LocalUrlCache::currentDiskUsage() const
{
    // An off-the-record profile keeps its cache in memory, so there is no folder to measure.
    if (!m_profile || m_profile->isOffTheRecord())
        return 0;
    return Sandbox::folderSize(m_profile->cachePath());
}
