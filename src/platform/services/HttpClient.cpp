#include "platform/services/HttpClient.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>

#include <memory>

Q_LOGGING_CATEGORY(lcHttp, "lanyu.http")

namespace {

// Errors of the HTTP exchange itself, as opposed to an answer with an error
// status (QNetworkReply's content and server error ranges).
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    if (error == QNetworkReply::NoError)
        return false;
    const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return !statusError;
}

QByteArray mediaType(const QByteArray &contentTypeHeader)
{
    const int semicolon = contentTypeHeader.indexOf(';');
    const QByteArray type = semicolon < 0 ? contentTypeHeader : contentTypeHeader.left(semicolon);
    return type.trimmed().toLower();
}

// A language tag as HTTP carries it: a primary language of two or three
// letters, then subtags of letters and digits. The C and POSIX locales name
// no language.
bool isLanguageTag(const QString &tag)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$"));
    return form.match(tag).hasMatch();
}

// The redirect statuses the network stack follows by itself.
bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// A reply that ended on a status that is no final answer: an informational
// one, or a redirect the network stack was to follow and did not (a loop
// past the limit, which Qt reports as status 100, or as the last redirect,
// without an error).
bool endedWithoutAnswer(const QNetworkReply *reply, int status)
{
    if (status >= 100 && status < 200)
        return true;
    if (!isFollowedRedirect(status) || !reply->hasRawHeader("Location"))
        return false;
    const QVariant asked = reply->request().attribute(QNetworkRequest::RedirectPolicyAttribute);
    const auto policy = asked.isValid()    ? QNetworkRequest::RedirectPolicy(asked.toInt())
                        : reply->manager() ? reply->manager()->redirectPolicy()
                                           : QNetworkRequest::NoLessSafeRedirectPolicy;
    return policy != QNetworkRequest::ManualRedirectPolicy;
}

QByteArray userAgent()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("%1/%2 (Linux; Qt %3)").arg(name, version, QString::fromLatin1(qVersion())).toUtf8();
}

HttpReply runSynchronously(const QByteArray &verb, const QUrl &url, const QByteArray &body, const HttpLimits &limits,
                           const QByteArray &contentType)
{
    const bool onMainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onMainThread)
        qCWarning(lcHttp).noquote() << "synchronous request on the main thread:" << Log::outsideUrl(url);
    // One manager per worker thread, so that a queue's requests share its
    // connections (each new manager sets up its own); it goes with its thread.
    static QThreadStorage<QNetworkAccessManager *> managers;
    std::unique_ptr<QNetworkAccessManager> local;
    if (onMainThread)
        local = std::make_unique<QNetworkAccessManager>();
    else if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    QNetworkAccessManager &manager = local ? *local : *managers.localData();
    QNetworkRequest request(url);
    limits.applyTo(request);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    limits.watch(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    HttpReply result = HttpClient::replyFrom(reply, reply->isOpen() ? reply->readAll() : QByteArray());
    delete reply;
    if (result.hasTransportError())
        qCWarning(lcHttp).noquote() << verb << Log::outsideUrl(url)
                                    << "failed:" << Log::outsideText(result.transportError);
    return result;
}

} // namespace

QByteArray HttpClient::acceptLanguageFor(const QStringList &languages)
{
    // The preferred languages with falling weights, as the platform's clients
    // send them; what is no language tag is left out. Without any, English:
    // Qt would otherwise put in its own "en,*".
    QByteArrayList parts;
    for (const QString &language : languages) {
        if (!isLanguageTag(language))
            continue;
        QByteArray part = language.toLatin1();
        if (!parts.isEmpty())
            part += ";q=" + QByteArray::number(1.0 - 0.1 * double(parts.size()), 'g', 1);
        parts << part;
        if (parts.size() == 6)
            break;
    }
    return parts.isEmpty() ? QByteArray("en") : parts.join(", ");
}

QByteArray HttpReply::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool JsonReply::hasJsonContentType() const
{
    return contentType == "application/json" || contentType == "text/json" || contentType == "text/javascript";
}

JsonReply JsonReply::fromHttpReply(HttpReply reply)
{
    JsonReply result;
    static_cast<HttpReply &>(result) = std::move(reply);
    if (!result.hasEmptyBody()) {
        QJsonParseError error;
        result.json = QJsonDocument::fromJson(result.body, &error);
        if (error.error != QJsonParseError::NoError) {
            result.json = QJsonDocument();
            result.jsonError = error.errorString();
        }
    }
    return result;
}

HttpClient::HttpClient(const QUrl &baseUrl, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_parsing(new QThreadPool(this))
    , m_baseUrl(baseUrl)
{
    // One thread: the replies parsed there come back in the order they came.
    m_parsing->setMaxThreadCount(1);
    m_headers = {{"Accept", "application/json"},
                 {"Accept-Language", acceptLanguageFor(QLocale::system().uiLanguages())},
                 {"User-Agent", userAgent()}};
}

HttpClient::~HttpClient() = default;

HttpClient *HttpClient::shared()
{
    static HttpClient *client = [] {
        auto *c = new HttpClient;
        if (QCoreApplication::instance())
            c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return client;
}

QUrl HttpClient::baseUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_baseUrl;
}

void HttpClient::setBaseUrl(const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
    m_baseUrl = url;
}

int HttpClient::timeoutMs() const
{
    return limits().idleTimeoutMs;
}

void HttpClient::setTimeoutMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_limits.idleTimeoutMs = ms;
}

HttpLimits HttpClient::limits() const
{
    QMutexLocker lock(&m_mutex);
    return m_limits;
}

void HttpClient::setLimits(const HttpLimits &limits)
{
    QMutexLocker lock(&m_mutex);
    m_limits = limits;
}

HttpHeaders HttpClient::defaultHeaders() const
{
    QMutexLocker lock(&m_mutex);
    return m_headers;
}

void HttpClient::setDefaultHeader(const QByteArray &name, const QByteArray &value)
{
    QMutexLocker lock(&m_mutex);
    m_headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        m_headers.append({name, value});
}

QUrl HttpClient::resolvedUrl(const QUrl &url) const
{
    const QUrl base = baseUrl();
    return url.isRelative() && base.isValid() ? base.resolved(url) : url;
}

void HttpClient::postJson(const QUrl &url, const QByteArray &body, QObject *context, JsonHandler handler)
{
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    if (QThread::currentThread() == thread()) {
        startPost(url, body, guard, hadContext, std::move(handler));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, url, body, guard, hadContext, handler = std::move(handler)]() mutable {
            startPost(url, body, guard, hadContext, std::move(handler));
        },
        Qt::QueuedConnection);
}

void HttpClient::startPost(const QUrl &url, const QByteArray &body, QPointer<QObject> context, bool hadContext,
                           JsonHandler handler)
{
    const HttpLimits requestLimits = limits();
    QNetworkRequest request(resolvedUrl(url));
    requestLimits.applyTo(request);
    for (const auto &h : defaultHeaders())
        request.setRawHeader(h.first, h.second);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkReply *reply = m_manager->post(request, body);
    requestLimits.watch(reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, context = std::move(context), hadContext, handler = std::move(handler)] {
                HttpReply http = replyFrom(reply, reply->isOpen() ? reply->readAll() : QByteArray());
                if (http.hasTransportError())
                    qCWarning(lcHttp).noquote() << "POST" << Log::outsideUrl(reply->url())
                                                << "failed:" << Log::outsideText(http.transportError);
                reply->deleteLater();
                deliverJson(std::move(http), context, hadContext, handler);
            });
}

void HttpClient::deliverJson(HttpReply http, const QPointer<QObject> &context, bool hadContext,
                             const JsonHandler &handler)
{
    auto deliver = [context, hadContext, handler](const JsonReply &json) {
        if (hadContext && !context)
            return;
        if (handler)
            handler(json);
    };
    // A small reply is parsed where it arrived: that costs less than handing
    // it to a parsing thread and back, the hand-offs that stretch a round
    // trip most when the processor is busy. Not while a reply before it is
    // still on the pool, so that it never overtakes one.
    if (http.body.size() <= InlineParseBytes && m_parsingInFlight == 0) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [json = JsonReply::fromHttpReply(std::move(http)), deliver = std::move(deliver)] { deliver(json); },
            Qt::QueuedConnection);
        return;
    }
    ++m_parsingInFlight;
    const QPointer<HttpClient> self(this);
    // Parse off the main thread; hand the outcome back to the main thread.
    m_parsing->start([http = std::move(http), self, deliver = std::move(deliver)]() mutable {
        JsonReply json = JsonReply::fromHttpReply(std::move(http));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [json = std::move(json), self, deliver = std::move(deliver)] {
                if (self)
                    --self->m_parsingInFlight;
                deliver(json);
            },
            Qt::QueuedConnection);
    });
}

HttpReply HttpClient::replyFrom(QNetworkReply *reply, const QByteArray &body)
{
    HttpReply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.statusCode = status.isValid() ? status.toInt() : 0;
    result.contentType = mediaType(reply->rawHeader("Content-Type"));
    result.body = body;
    result.networkError = reply->error();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    const QString brokenLimit = HttpLimits::brokenLimit(reply);
    if (!brokenLimit.isEmpty()) {
        result.transportError = brokenLimit;
        result.body.clear(); // whatever came is not the answer
    } else if (result.statusCode == 0 && reply->error() == QNetworkReply::NoError) {
        result.transportError = QStringLiteral("no HTTP answer");
    } else if (endedWithoutAnswer(reply, result.statusCode)) {
        result.transportError =
            QStringLiteral("no final HTTP answer (redirected too often or status %1)").arg(result.statusCode);
        result.body.clear();
    } else if (result.statusCode == 0 || isTransportError(reply->error())) {
        result.transportError = reply->errorString();
    }
    return result;
}

HttpReply HttpClient::postSynchronously(const QUrl &url, const QByteArray &body, const HttpLimits &limits,
                                        const QByteArray &contentType)
{
    return runSynchronously("POST", url, body, limits, contentType);
}

HttpReply HttpClient::getSynchronously(const QUrl &url, const HttpLimits &limits)
{
    return runSynchronously("GET", url, QByteArray(), limits, QByteArray());
}
