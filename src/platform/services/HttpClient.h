#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMutex>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/services/HttpClientLimits.h"

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class QThreadPool;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What came back for one HTTP request, whatever its outcome.
struct HttpReply
{
    int statusCode = 0;     // 0 when no HTTP answer arrived
    QByteArray contentType; // media type only, lower case, without parameters ("application/json")
    QByteArray body;        // the body as received, also for an error status
    HttpHeaders headers;    // the reply's headers
    QString transportError; // set when the exchange itself failed (refused, reset, timed out, cut short, over a limit)
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;

    bool hasTransportError() const { return !transportError.isEmpty(); }
    bool isSuccessStatus() const { return statusCode >= 200 && statusCode < 300; }
    QByteArray header(const QByteArray &name) const;
};

// The reply to a JSON POST: the HTTP outcome plus the parsed body, so that
// the caller can tell a bad status, a wrong content type, an empty body and a
// body that is not JSON apart.
struct JsonReply : HttpReply
{
    QJsonDocument json; // null when the body is empty, one space, or not JSON
    QString jsonError;  // set when the body is not valid JSON

    // An empty body, or one of a single space, carries no document and is no error.
    bool hasEmptyBody() const { return body.isEmpty() || body == " "; }
    bool hasJsonError() const { return !jsonError.isEmpty(); }
    // "application/json", "text/json" or "text/javascript".
    bool hasJsonContentType() const;

    static JsonReply fromHttpReply(HttpReply reply); // parses the body
};

// The app's HTTP client on QNetworkAccessManager. The shared client carries a
// base URL and default headers ("Accept: application/json", language and
// user agent); it lives on the main thread and its replies arrive there,
// exactly once per request and in the order they came in. Every request keeps
// to its HttpLimits (idle time-out, overall deadline, size cap, redirects only
// to the same origin by default). A small reply is parsed on the main thread
// as it comes in; a large one on a thread of the client's own, so that
// neither a long parse on the main thread nor work blocking Qt's global pool
// holds a reply up. The synchronous requests use a manager of the calling
// thread and none of the client's headers: they are meant for serial worker
// queues.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    // The URL loading default of the phone platform: 60 seconds without data.
    static constexpr int DefaultTimeoutMs = HttpLimits::DefaultIdleTimeoutMs;

    using JsonHandler = std::function<void(const JsonReply &)>;

    explicit HttpClient(const QUrl &baseUrl = QUrl(), QObject *parent = nullptr);
    ~HttpClient() override;

    // The one shared client, created on first use (from any thread) on the main thread.
    static HttpClient *shared();

    QUrl baseUrl() const;
    void setBaseUrl(const QUrl &url);
    // Inactivity time-out of every request of this client; 0 means none.
    int timeoutMs() const;
    void setTimeoutMs(int ms);
    // Every limit of this client's requests, the time-out above included.
    HttpLimits limits() const;
    void setLimits(const HttpLimits &limits);
    HttpHeaders defaultHeaders() const;
    void setDefaultHeader(const QByteArray &name, const QByteArray &value); // empty value removes it

    // A relative URL (or path) resolved against the base URL.
    QUrl resolvedUrl(const QUrl &url) const;

    // POSTs body as "application/json" with the default headers. May be called
    // from any thread; the body is parsed off the main thread and handler runs
    // once on the main thread. When context is given and dies first, the
    // handler is dropped; without a context it always runs.
    void postJson(const QUrl &url, const QByteArray &body, QObject *context, JsonHandler handler);

    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

    // The "Accept-Language" value for the locale's languages, best first:
    // only real language tags, with falling weights; "en" when none is one
    // (the C and POSIX locales name no language).
    static QByteArray acceptLanguageFor(const QStringList &languages);

    // Blocking POST and GET for worker threads (never the main thread): no
    // default headers, one manager per calling thread (its connections kept
    // for that thread's next requests), an event loop of their own.
    static HttpReply postSynchronously(const QUrl &url, const QByteArray &body, const HttpLimits &limits = {},
                                       const QByteArray &contentType = "application/json");
    static HttpReply getSynchronously(const QUrl &url, const HttpLimits &limits = {});

    // The outcome of a finished reply (status, content type, body, transport
    // error); a reply that broke a limit, or that ended without a final
    // answer (a redirect loop), counts as a transport error without body.
    static HttpReply replyFrom(QNetworkReply *reply, const QByteArray &body);

private:
    // Replies of up to this many bytes are parsed on the main thread.
    static constexpr qsizetype InlineParseBytes = 64 * 1024;

    void startPost(const QUrl &url, const QByteArray &body, QPointer<QObject> context, bool hadContext,
                   JsonHandler handler);
    // Parses the reply and calls handler with it from the main thread's event
    // loop (unless its context died).
    void deliverJson(HttpReply http, const QPointer<QObject> &context, bool hadContext, const JsonHandler &handler);

    QNetworkAccessManager *m_manager;
    QThreadPool *m_parsing;    // one thread: parses large replies and nothing else
    int m_parsingInFlight = 0; // replies on the pool not yet delivered; main thread only
    mutable QMutex m_mutex;    // base URL, limits and headers are read from any thread
    QUrl m_baseUrl;
    HttpLimits m_limits;
    HttpHeaders m_headers;
};
