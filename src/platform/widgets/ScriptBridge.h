#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class ScriptBridgeEndpoint;
class WebView;

// The bridge between a web view's page scripts and the app, on the web
// engine's web channel.
//
// A page calls a handler by name:
//
//     lanyuBridge.callHandler("shareGoods", {goodsName: "…"}, function (answer) { … });
//
// `lanyuBridge` exists only in documents whose origin the owner allowed
// (scheme, host and port); calls may be made at once, they wait until the
// channel is up, and the event "lanyuBridgeReady" is dispatched on the document
// then. Calls that reach the app while the web view shows a page of any other
// origin are dropped, whatever script sent them. A handler answers through
// its respond callback at most once, at any later time; an answer is delivered
// only to the document that asked.
class ScriptBridge : public QObject
{
    Q_OBJECT
public:
    using ResponseCallback = std::function<void(const QJsonValue &responseData)>;
    using Handler = std::function<void(const QJsonValue &data, ResponseCallback respond)>;

    ~ScriptBridge() override;

    void registerHandler(const QString &name, Handler handler);
    void removeHandler(const QString &name);
    // Gets the calls whose name has no handler; none: such calls are dropped.
    void setDefaultHandler(Handler handler) { m_defaultHandler = std::move(handler); }

    // Origins (scheme, host, port; any path is ignored) whose pages may call.
    // Takes effect for documents loaded afterwards.
    void setAllowedOrigins(const QList<QUrl> &origins);
    void allowOrigin(const QUrl &origin);
    QList<QUrl> allowedOrigins() const { return m_allowedOrigins; }
    bool isAllowed(const QUrl &pageUrl) const;

    static QString bridgeObjectName() { return QStringLiteral("lanyuBridge"); }

private:
    friend class WebView;
    friend class ScriptBridgeEndpoint;
    explicit ScriptBridge(WebView *webView);
    void receive(const QString &name, const QJsonValue &data, const QString &callbackId);
    void installPageScript();

    WebView *m_webView;
    ScriptBridgeEndpoint *m_endpoint;
    QHash<QString, Handler> m_handlers;
    Handler m_defaultHandler;
    QList<QUrl> m_allowedOrigins;
};
