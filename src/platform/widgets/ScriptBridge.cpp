/*
 * Connects a web view's page scripts to app handlers over the web channel. The constructor
 * publishes an endpoint object on the page. setAllowedOrigins turns the allowed origins into a
 * page script, set at document creation, that defines lanyuBridge only on matching origins and
 * sends each call to the endpoint. The endpoint hands every call to receive, which checks the web
 * view's current URL against the same list before it looks up a handler. The call's callback id is
 * wrapped in a respond function that emits the endpoint's response signal back to the page at most
 * once.
 */
#include "platform/widgets/ScriptBridge.h"

#include "platform/core/Log.h"
#include "platform/widgets/WebEngineBackend.h"
#include "platform/widgets/WebEngineModule.h"
#include "platform/widgets/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

#include <memory>

Q_LOGGING_CATEGORY(lcScriptBridge, "lanyu.scriptbridge")

// The object the page's side of the bridge talks to over the web channel.
class ScriptBridgeEndpoint : public QObject
{
    Q_OBJECT
public:
    // Parented to the bridge, so it is deleted with the bridge and m_bridge stays valid for its
    // whole life.
    explicit ScriptBridgeEndpoint(ScriptBridge *bridge)
        : QObject(bridge)
        , m_bridge(bridge)
    {}

    // Invokable, so the page's endpoint.send reaches it over the channel; callbackId is empty when
    // the page passed no callback function.
    Q_INVOKABLE void send(const QString &handlerName, const QJsonValue &data, const QString &callbackId)
    {
        m_bridge->receive(handlerName, data, callbackId);
    }

Q_SIGNALS:
    // A QVariant: the channel does not carry a QJsonValue argument of a signal intact.
    void response(const QString &callbackId, const QVariant &data);

private:
    ScriptBridge *m_bridge;
};

namespace {

// Every version of the page script is set under this one name.
const QString kScriptName = QStringLiteral("lanyu-script-bridge");

// The page's side: the web channel's client, kept private to this function,
// and `lanyuBridge.callHandler(name, data, callback)` for the page. Answers
// carry a token of the document that asked, so a late answer never reaches a
// document loaded since.
const char *const kPageScript = R"JS(
(function () {
  if (window.lanyuBridge || !(window.qt && window.qt.webChannelTransport)) return;
  var allowed = %1;
  if (allowed.indexOf(window.location.origin) < 0) return;
%2
  var token = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var sequence = 0, callbacks = {}, waiting = [], endpoint = null;
  var post = function (name, data, callback) {
    var id = '';
    if (typeof callback === 'function') {
      id = token + ':' + (++sequence);
      callbacks[id] = callback;
    }
    endpoint.send(String(name), data === undefined ? null : data, id);
  };
  var bridge = {
    callHandler: function (name, data, callback) {
      if (typeof data === 'function' && callback === undefined) { callback = data; data = null; }
      if (endpoint) post(name, data, callback);
      else waiting.push([name, data, callback]);
    }
  };
  Object.defineProperty(window, 'lanyuBridge', {value: Object.freeze(bridge), writable: false, configurable: false});
  new QWebChannel(window.qt.webChannelTransport, function (channel) {
    endpoint = channel.objects[%3];
    endpoint.response.connect(function (id, data) {
      var callback = callbacks[id];
      if (!callback) return;
      delete callbacks[id];
      callback(data);
    });
    var calls = waiting;
    waiting = [];
    calls.forEach(function (call) { post(call[0], call[1], call[2]); });
    document.dispatchEvent(new Event('lanyuBridgeReady'));
  });
})();
)JS";

// The URL's port, or the scheme's default when none is written: 443 for https, 80 for http, -1 for
// any other scheme.
int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int fallback = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return url.port(fallback);
}

// Scheme and host compare case-insensitively and ports by effective port, so an http URL with port
// 80 written matches one with no port; an allowed origin with no host matches nothing.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// The origin as a page's `location.origin` spells it.
QString originText(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    const int port = url.port();
    if (port != -1 && port != effectivePort(QUrl(origin.scheme() + QStringLiteral("://x"))))
        origin.setPort(port);
    return origin.toString(QUrl::FullyEncoded);
}

} // namespace

ScriptBridge::ScriptBridge(WebView *webView)
    : QObject(webView)
    , m_webView(webView)
    , m_endpoint(new ScriptBridgeEndpoint(this))
{
    // Published under the bridge object name, the same name the page script looks up in
    // channel.objects; with no page yet, nothing is published.
    if (WebPageBackend *page = m_webView->page())
        page->publishObject(bridgeObjectName(), m_endpoint);
}

ScriptBridge::~ScriptBridge() = default;

void ScriptBridge::registerHandler(const QString &name, Handler handler)
{
    m_handlers.emplace(name, std::move(handler));
}

void ScriptBridge::removeHandler(const QString &name)
{
    m_handlers.remove(name);
}

void ScriptBridge::setAllowedOrigins(const QList<QUrl> &origins)
{
    // Entries without a host are dropped, since sameOrigin could never match them; the page script
    // is then rebuilt from the list that remains.
    m_allowedOrigins.clear();
    for (const QUrl &origin : origins) {
        if (!origin.host().isEmpty())
            m_allowedOrigins.append(origin);
    }
    installPageScript();
}

void ScriptBridge::allowOrigin(const QUrl &origin)
{
    // Goes through setAllowedOrigins, so the new origin is filtered the same way and the page
    // script is rebuilt.
    QList<QUrl> origins = m_allowedOrigins;
    origins.append(origin);
    setAllowedOrigins(origins);
}

bool ScriptBridge::isAllowed(const QUrl &pageUrl) const
{
    return std::any_of(m_allowedOrigins.cbegin(), m_allowedOrigins.cend(),
                       [&](const QUrl &origin) { return sameOrigin(origin, pageUrl); });
}

void ScriptBridge::installPageScript()
{
    WebPageBackend *page = m_webView->page();
    WebEngineBackend *engine = WebEngineModule::backend();
    if (!page || !engine)
        return;
    // With no origin allowed, an empty source is set under the script's name in place of the
    // bridge script.
    if (m_allowedOrigins.isEmpty()) {
        page->setUserScript(kScriptName, QString(), WebScriptInjection::DocumentCreation, WebScriptWorld::Main);
        return;
    }
    QJsonArray origins;
    for (const QUrl &origin : std::as_const(m_allowedOrigins))
        origins.append(originText(origin));
    // Fills the script's three placeholders: the origins as a JSON array of origin strings, the
    // engine's web channel client script, and the object name as a JSON string literal. The
    // compact array ["lanyuBridge"] loses its brackets through mid(1) and chopped(1), which leaves
    // the quoted name.
    const QString source =
        QString::fromLatin1(kPageScript)
            .arg(QString::fromUtf8(QJsonDocument(origins).toJson(QJsonDocument::Compact)),
                 engine->channelClientScript(),
                 QString::fromUtf8(QJsonDocument(QJsonArray{bridgeObjectName()}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1));
    page->setUserScript(kScriptName, source, WebScriptInjection::DocumentCreation, WebScriptWorld::Main);
}

void ScriptBridge::receive(const QString &name, const QJsonValue &data, const QString &callbackId)
{
    const QUrl pageUrl = m_webView->url();
    // The check uses the URL the web view shows when the call arrives, whatever the page script
    // decided; the log keeps only the page's scheme, host and port.
    if (!isAllowed(pageUrl)) {
        qCWarning(lcScriptBridge).noquote()
            << "dropped a call to" << Log::outsideText(name) << "from a page of"
            << Log::outsideUrl(pageUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
        return;
    }
    // A copy of the named handler, or of the default one; being a copy, it keeps running even if
    // it removes itself from the hash.
    Handler handler = m_handlers.value(name, m_defaultHandler);
    if (!handler) {
        qCDebug(lcScriptBridge).noquote() << "no handler for" << Log::outsideText(name);
        return;
    }
    // Without a callback id the page waits for no answer, so respond does nothing.
    ResponseCallback respond = [](const QJsonValue &) {};
    if (!callbackId.isEmpty()) {
        QPointer<ScriptBridge> self(this);
        // Shared by every copy of respond, so only the first answer is sent; the QPointer turns
        // respond into a no-op once the bridge is gone.
        auto answered = std::make_shared<bool>(false);
        respond = [self, callbackId, answered](const QJsonValue &responseData) {
            if (!self || *answered)
                return;
            *answered = true;
            // The page may have changed since the call; answer only pages that may hear it.
            if (!self->isAllowed(self->m_webView->url()))
                return;
            Q_EMIT self->m_endpoint->response(callbackId, responseData.toVariant());
        };
    }
    handler(data, respond);
}

#include "ScriptBridge.moc"
