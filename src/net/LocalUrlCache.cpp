/*
 * Serves images saved in the image-cache folder to web pages. `installOn` registers the app scheme
 * and a redirect on a web profile. An http or https image request that `canAnswer` accepts is
 * rewritten by `localUrlFor` onto the app scheme. The scheme handler turns the address back with
 * `originalUrlOf` and answers from `cachedResponseForRequest`. Answers are read from disk on first
 * use and kept in `m_cachedResponses` under `m_mutex`, while `m_profile` ties the HTTP-cache
 * methods to the installed profile.
 */
#include "net/LocalUrlCache.h"

#include "platform/core/Sandbox.h"
#include "platform/widgets/WebEngineBackend.h"
#include "platform/widgets/WebView.h"
#include "store/ImageCacheHelper.h"
#include "util/TQDocumentManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

LocalUrlCache::LocalUrlCache(QObject *parent)
    : QObject(parent)
{}

LocalUrlCache *LocalUrlCache::shared()
{
    // Created on the first call and parented to the application object, when one exists, which
    // then deletes it.
    static LocalUrlCache *cache = new LocalUrlCache(QCoreApplication::instance());
    return cache;
}

void LocalUrlCache::install()
{
    // Only stores a setup callback; a profile is reached when a web view first sets up its engine.
    WebView::setEngineSetup([](WebProfile &profile) { shared()->installOn(profile); });
}

void LocalUrlCache::installOn(WebProfile &profile)
{
    // A repeat call for the same profile does nothing; a different profile becomes the one that
    // the HTTP-cache methods use.
    if (m_profile == &profile)
        return;
    m_profile = &profile;
    WebLocalScheme local;
    local.name = scheme;
    // Secure so that https pages load its images as they would their own.
    local.secure = true;
    local.corsEnabled = true;
    // Maps the scheme address back to the stored URL; when no answer is stored, the handler
    // returns none.
    local.answer = [this](const QUrl &localUrl) -> std::optional<WebLocalScheme::Reply> {
        const std::optional<CachedResponse> response = cachedResponseForRequest(originalUrlOf(localUrl));
        if (!response)
            return std::nullopt;
        return WebLocalScheme::Reply{response->mimeType.toLatin1(), response->data, {}};
    };
    profile.addLocalScheme(local);
    profile.setRequestRedirect([this](const QUrl &url, WebResourceType type) {
        // Only image requests over http or https are considered, and an empty URL is returned for
        // every other request.
        if (type != WebResourceType::Image)
            return QUrl();
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return QUrl();
        return canAnswer(url) ? localUrlFor(url) : QUrl();
    });
}

QUrl LocalUrlCache::localUrlFor(const QUrl &url)
{
    QUrl local;
    local.setScheme(QLatin1String(scheme));
    local.setPath(QStringLiteral("image"));
    QUrlQuery query;
    // The encoded URL is percent-encoded once more, so its own ?, & and = cannot split the "u"
    // item; `originalUrlOf` removes exactly that one layer.
    query.addQueryItem(QStringLiteral("u"), QString::fromLatin1(url.toEncoded().toPercentEncoding()));
    local.setQuery(query);
    return local;
}

QUrl LocalUrlCache::originalUrlOf(const QUrl &localUrl)
{
    const QString encoded = QUrlQuery(localUrl).queryItemValue(QStringLiteral("u"), QUrl::FullyEncoded);
    // Reading the item fully encoded and decoding one layer gives back the encoded original, which
    // `QUrl::fromEncoded` parses.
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
    // The decoded form is tried only when it differs, so a plain address is looked up once.
    if (fileName.isEmpty() && url.toString() != encoded)
        fileName = images.findImageCacheById(url.toString());
    if (fileName.isEmpty())
        return {};
    // Rows hold only a file name, which is joined here to the image cache folder.
    return TQDocumentManager::imageCachePath() + QLatin1Char('/') + fileName;
}

bool LocalUrlCache::canAnswer(const QUrl &url)
{
    {
        QMutexLocker lock(&m_mutex);
        // Only the memory check holds the lock; the disk lookup below runs without it, so file
        // access does not block other callers.
        if (m_cachedResponses.contains(url.toString(QUrl::FullyEncoded)))
            return true;
    }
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
        // A hit returns the kept copy without reading the file again, even if the file has changed
        // or gone, until the entry is removed.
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
    // The length is that of the bytes actually read, not of any size stored elsewhere.
    response.expectedContentLength = response.data.size();
    // Two callers that miss together both read the file, and the second insert replaces the first.
    QMutexLocker lock(&m_mutex);
    m_cachedResponses.insert(key, response);
    return response;
}

void LocalUrlCache::removeCachedResponseForRequest(const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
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
    const QString path = diskCachePath();
    // Before the first web view there is no path, and the usage is 0.
    return path.isEmpty() ? 0 : Sandbox::folderSize(path);
}

QString LocalUrlCache::diskCachePath() const
{
    return m_profile ? m_profile->cachePath() : QString();
}

void LocalUrlCache::removeAllResponses()
{
    // The engine's HTTP cache is emptied first, then the answers kept in memory are dropped under
    // the lock.
    removeAllCachedResponses();
    QMutexLocker lock(&m_mutex);
    m_cachedResponses.clear();
}
