#pragma once

#include "platform/widgets/WebView.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

// The web engine as WebView and ScriptBridge see it. The engine itself lives in
// a module of its own that is loaded with the first web view (WebEngineModule),
// so that none of its libraries is mapped while the app starts; these
// interfaces are all that the rest of the code knows of it.

// Which script world a script runs in: the page's own, or one the page's
// scripts cannot see.
enum class WebScriptWorld { Main, Application };
enum class WebScriptInjection { DocumentCreation, DocumentReady };
enum class WebResourceType { Image, Other };

// What a page reports to the web view that shows it.
class WebPageEvents
{
public:
    virtual ~WebPageEvents() = default;
    virtual bool acceptNavigation(const QUrl &url, WebNavigationType type) = 0;
    virtual void loadStarted() = 0;
    virtual void loadSucceeded() = 0;
    virtual void loadFailed(const WebLoadError &error) = 0;
    // The engine's estimate of the load's progress, 0 to 100, rising.
    virtual void loadProgressed(int percent) = 0;
    virtual void contentsHeightChanged(qreal height) = 0;
    // The page's renderer process ended.
    virtual void rendererEnded(WebRendererEnd end, int exitCode) = 0;
};

// One page and the widget that shows it.
class WebPageBackend
{
public:
    using ScriptCompletion = std::function<void(const QVariant &result)>;

    virtual ~WebPageBackend() = default;

    // The widget showing the page, a child of the parent given at creation.
    virtual QWidget *view() const = 0;
    // The widget inside it that takes presses, keys and wheel events.
    virtual QWidget *surface() const = 0;

    virtual void setContent(const QByteArray &html, const QUrl &baseUrl) = 0;
    virtual void load(const QUrl &url) = 0;
    // The completion may be empty.
    virtual void runJavaScript(const QString &script, WebScriptWorld world, ScriptCompletion completion) = 0;

    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual int historyCount() const = 0;
    virtual void clearHistory() = 0;

    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    virtual void setShowScrollBars(bool shows) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;

    // A script run in the main frame of every document the page loads from
    // now on; one of the same name is replaced. An empty source removes it.
    virtual void setUserScript(const QString &name, const QString &source, WebScriptInjection injection,
                               WebScriptWorld world) = 0;

    // Publishes an object to the page's main world over the web channel.
    virtual void publishObject(const QString &name, QObject *object) = 0;
};

// A scheme whose requests the app answers itself.
struct WebLocalScheme
{
    struct Reply
    {
        QByteArray mimeType;
        QByteArray data;
        // When set, the reply is this file, read as the engine asks for it
        // (a video need not fit in memory); data is not used.
        QString filePath;
    };

    QByteArray name;
    // Pages of a secure origin load its resources as they would their own.
    bool secure = false;
    bool corsEnabled = false;
    // Called on the main thread; none fails the request as not found.
    std::function<std::optional<Reply>(const QUrl &url)> answer;
};

// The profile that every web view shares.
class WebProfile
{
public:
    // For a request about to be made: an address to send it to instead, or an
    // empty one to let it go on. Called on the main thread.
    using RequestRedirect = std::function<QUrl(const QUrl &url, WebResourceType type)>;

    virtual ~WebProfile() = default;
    // Only effective before the engine's first page exists (from the engine
    // setup of WebView::setEngineSetup).
    virtual void addLocalScheme(const WebLocalScheme &scheme) = 0;
    virtual void setRequestRedirect(RequestRedirect redirect) = 0;
    // Empties the HTTP cache; loads in flight go on undisturbed.
    virtual void clearHttpCache() = 0;
    // The folder of the engine's HTTP cache; empty when it keeps nothing on disk.
    virtual QString cachePath() const = 0;
};

// The engine: what the module hands out.
class WebEngineBackend
{
public:
    virtual ~WebEngineBackend() = default;
    virtual WebProfile *profile() = 0;
    virtual std::unique_ptr<WebPageBackend> createPage(WebPageEvents *events, QWidget *parent) = 0;
    // The web channel's client script, for the page side of a bridge.
    virtual QString channelClientScript() const = 0;
};

// The module's one entry point, resolved by name.
#define LANYU_WEBENGINE_ENTRY "lanyuWebEngineBackend"
extern "C" {
using LanyuWebEngineEntry = WebEngineBackend *(*)();
}
