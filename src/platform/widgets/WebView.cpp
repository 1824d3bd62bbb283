#include "platform/widgets/WebView.h"

#include "platform/widgets/ScriptBridge.h"
#include "platform/widgets/WebEngineBackend.h"
#include "platform/widgets/WebEngineModule.h"
#include "platform/widgets/WebPageText.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include <utility>

Q_LOGGING_CATEGORY(lcWebView, "lanyu.webview")

namespace {

std::function<void(WebProfile &)> &engineSetup()
{
    static std::function<void(WebProfile &)> setup;
    return setup;
}

bool g_engineStarted = false;

// What the app's page scheme answers, by the token in the address: the
// writing scripts of pages given as text (WebPageText), while a view shows
// them or may go back to them, and the files views show their pages.
QHash<QString, WebLocalScheme::Reply> &pageResources()
{
    static QHash<QString, WebLocalScheme::Reply> resources;
    return resources;
}

// The views whose latest page given as text has not yet started, by the
// token of its writing script: the engine asks for that script once the new
// document is there, and no script of a page can ask for it before (the
// page's text is in it, and the token is new).
QHash<QString, QPointer<WebView>> &startingPages()
{
    static QHash<QString, QPointer<WebView>> views;
    return views;
}

QUrl pageResourceUrl(const QString &token)
{
    QUrl url;
    url.setScheme(QLatin1String(WebPageText::kScheme));
    url.setPath(QLatin1Char('/') + token);
    return url;
}

QString newToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The pages given as text that a view keeps for its back list, the one on
// show included; going back further shows an empty page.
constexpr qsizetype kKeptPages = 8;

WebLocalScheme pageScheme()
{
    WebLocalScheme scheme;
    scheme.name = WebPageText::kScheme;
    // Secure, so that pages of https origins load their text as well.
    scheme.secure = true;
    scheme.answer = [](const QUrl &url) -> std::optional<WebLocalScheme::Reply> {
        const QString token = url.path().mid(1);
        if (startingPages().contains(token)) {
            // Told after this answer, in a turn of its own, once; a view that
            // has loaded another page since no longer hears of this one.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [token] {
                    if (const QPointer<WebView> view = startingPages().take(token))
                        Q_EMIT view->documentStarted();
                },
                Qt::QueuedConnection);
        }
        const auto found = pageResources().constFind(token);
        if (found == pageResources().constEnd())
            return std::nullopt;
        // Only a file that is still a plain file: opening anything else
        // could block the thread.
        if (!found->filePath.isEmpty() && !QFileInfo(found->filePath).isFile())
            return std::nullopt;
        return *found;
    };
    return scheme;
}

// The engine, with its own scheme and the app's setup on its profile before
// its first page.
WebEngineBackend *startedEngine()
{
    const bool first = !g_engineStarted;
    g_engineStarted = true;
    WebEngineBackend *engine = WebEngineModule::backend();
    if (first && engine) {
        engine->profile()->addLocalScheme(pageScheme());
        if (engineSetup())
            engineSetup()(*engine->profile());
    }
    return engine;
}

// The id of the style that switches the document's own scrolling off.
const char *const kNoScrollStyleScript = R"JS(
(function () {
  var id = '__lanyuNoScroll';
  var on = %1;
  var apply = function () {
    var old = document.getElementById(id);
    if (!on) { if (old) old.remove(); return; }
    if (old || !document.head) return;
    var style = document.createElement('style');
    style.id = id;
    style.textContent = 'html,body{overflow:hidden !important;}';
    document.head.appendChild(style);
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', apply);
  else apply();
})();
)JS";

} // namespace

class WebView::Events : public WebPageEvents
{
public:
    explicit Events(WebView *owner)
        : m_owner(owner)
    {}

    bool acceptNavigation(const QUrl &url, WebNavigationType type) override
    {
        // A link is clicked when the reader taps it: one link per tap. A
        // page's script that clicks links navigates as it would by address.
        if (type == WebNavigationType::LinkClicked && !std::exchange(m_owner->m_tapUnused, false))
            type = WebNavigationType::Other;
        WebViewDelegate *delegate = m_owner->delegate();
        return !delegate || delegate->webView(m_owner, url, type);
    }
    void loadStarted() override
    {
        if (WebViewDelegate *delegate = m_owner->delegate())
            delegate->webViewDidStartLoad(m_owner);
    }
    void loadSucceeded() override
    {
        if (WebViewDelegate *delegate = m_owner->delegate())
            delegate->webViewDidFinishLoad(m_owner);
    }
    void loadFailed(const WebLoadError &error) override
    {
        qCDebug(lcWebView) << "load did not finish:" << error.domain << error.code;
        if (WebViewDelegate *delegate = m_owner->delegate())
            delegate->webView(m_owner, error);
    }
    void loadProgressed(int percent) override { Q_EMIT m_owner->loadProgress(percent); }
    void contentsHeightChanged(qreal height) override
    {
        if (qFuzzyCompare(height + 1, m_owner->m_contentHeight + 1))
            return;
        m_owner->m_contentHeight = height;
        Q_EMIT m_owner->contentHeightChanged(height);
    }
    void rendererEnded(WebRendererEnd end, int exitCode) override
    {
        // A view being deleted ends its renderer itself.
        if (m_owner->m_closing)
            return;
        qCInfo(lcWebView) << "the page's renderer ended:" << WebView::rendererEndName(end) << "status" << exitCode;
        Q_EMIT m_owner->rendererEnded(end, exitCode);
    }

private:
    WebView *m_owner;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
    , m_events(std::make_unique<Events>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (WebEngineBackend *engine = startedEngine()) {
        m_page = engine->createPage(m_events.get(), this);
        m_shown = m_page->view();
    } else {
        // An empty page where the engine would show one.
        m_shown = new QWidget(this);
        m_shown->setAutoFillBackground(true);
        QPalette palette = m_shown->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_shown->setPalette(palette);
        m_shown->setFocusPolicy(Qt::StrongFocus);
    }
    m_shown->setObjectName(QStringLiteral("webEngineView"));
    layout->addWidget(m_shown);
    watchEngineChildren(m_shown);
}

WebView::~WebView()
{
    m_delegate = nullptr;
    m_closing = true;
    startingPages().remove(m_startToken);
    forgetPages(0);
    for (const QString &token : std::as_const(m_fileTokens))
        pageResources().remove(token);
    // The page goes before the widget that shows it.
    m_page.reset();
}

void WebView::setEngineSetup(std::function<void(WebProfile &)> setup)
{
    engineSetup() = std::move(setup);
}

QString WebView::rendererEndName(WebRendererEnd end)
{
    switch (end) {
    case WebRendererEnd::Normal:
        return QStringLiteral("exited");
    case WebRendererEnd::Abnormal:
        return QStringLiteral("exited with an error");
    case WebRendererEnd::Crashed:
        return QStringLiteral("crashed");
    case WebRendererEnd::Killed:
        return QStringLiteral("killed");
    }
    return QString();
}

bool WebView::engineStarted()
{
    return g_engineStarted;
}

WebProfile *WebView::engineProfile()
{
    WebEngineBackend *engine = g_engineStarted ? WebEngineModule::backend() : nullptr;
    return engine ? engine->profile() : nullptr;
}

void WebView::failLater(const QUrl &url, const QString &description)
{
    QPointer<WebView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, url, description] {
            if (!self || !self->m_delegate)
                return;
            WebLoadError error;
            error.domain = QStringLiteral("internal");
            error.description = description;
            error.url = url;
            self->m_delegate->webView(self, error);
        },
        Qt::QueuedConnection);
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    if (!m_page) {
        failLater(baseURL, QStringLiteral("no web engine"));
        return;
    }
    const QString token = newToken();
    pageResources().insert(token, {QByteArrayLiteral("text/javascript"), WebPageText::writerScript(html), {}});
    startingPages().remove(m_startToken);
    m_startToken = token;
    startingPages().insert(token, this);
    m_pageTokens.append(token);
    forgetPages(kKeptPages);
    m_page->setContent(WebPageText::document(html, pageResourceUrl(token)), baseURL);
}

void WebView::forgetPages(qsizetype kept)
{
    while (m_pageTokens.size() > kept)
        pageResources().remove(m_pageTokens.takeFirst());
}

QUrl WebView::localFileAddress(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString &token = m_fileTokens[absolute];
    if (token.isEmpty()) {
        token = newToken();
        const QByteArray type =
            QMimeDatabase().mimeTypeForFile(absolute, QMimeDatabase::MatchExtension).name().toLatin1();
        pageResources().insert(token, {type, {}, absolute});
    }
    return pageResourceUrl(token);
}

void WebView::loadRequest(const QUrl &url)
{
    if (!m_page) {
        failLater(url, QStringLiteral("no web engine"));
        return;
    }
    startingPages().remove(std::exchange(m_startToken, QString()));
    m_page->load(url);
}

void WebView::evaluateJavaScript(const QString &script, ScriptCompletion completion)
{
    evaluate(script, WebScriptWorld::Main, std::move(completion));
}

void WebView::evaluateInAppWorld(const QString &script, ScriptCompletion completion)
{
    evaluate(script, WebScriptWorld::Application, std::move(completion));
}

void WebView::evaluate(const QString &script, WebScriptWorld world, ScriptCompletion completion)
{
    QPointer<WebView> self(this);
    if (!m_page) {
        // Nothing runs; the caller still hears back, with no result.
        if (completion) {
            QMetaObject::invokeMethod(
                this,
                [self, completion = std::move(completion)] {
                    if (self)
                        completion(QVariant());
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!completion) {
        m_page->runJavaScript(script, world, {});
        return;
    }
    m_page->runJavaScript(script, world, [self, completion = std::move(completion)](const QVariant &result) {
        if (self && !self->m_closing)
            completion(result);
    });
}

bool WebView::canGoBack() const
{
    return m_page && m_page->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page && m_page->canGoForward();
}

bool WebView::isLoading() const
{
    return m_page && m_page->isLoading();
}

void WebView::goBack()
{
    if (m_page)
        m_page->goBack();
}

void WebView::goForward()
{
    if (m_page)
        m_page->goForward();
}

void WebView::reload()
{
    if (m_page)
        m_page->reload();
}

void WebView::stopLoading()
{
    if (m_page)
        m_page->stop();
}

QUrl WebView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString WebView::title() const
{
    return m_page ? m_page->title() : QString();
}

QWidget *WebView::surface() const
{
    if (m_page)
        return m_page->surface();
    return m_shown;
}

void WebView::clearHistory()
{
    if (m_page)
        m_page->clearHistory();
    forgetPages(1);
}

int WebView::historyCount() const
{
    return m_page ? m_page->historyCount() : 0;
}

void WebView::setPageBackgroundColor(const QColor &color)
{
    if (m_page)
        m_page->setBackgroundColor(color);
}

void WebView::setScrollEnabled(bool enabled)
{
    if (m_scrollEnabled == enabled)
        return;
    m_scrollEnabled = enabled;
    applyScrollStyle();
}

void WebView::setShowsScrollIndicators(bool shows)
{
    m_showsScrollIndicators = shows;
    if (m_page)
        m_page->setShowScrollBars(shows && m_scrollEnabled);
}

void WebView::applyScrollStyle()
{
    if (!m_page)
        return;
    m_page->setShowScrollBars(m_showsScrollIndicators && m_scrollEnabled);
    const QString source = QString::fromLatin1(kNoScrollStyleScript)
                               .arg(m_scrollEnabled ? QStringLiteral("false") : QStringLiteral("true"));
    m_page->setUserScript(QStringLiteral("lanyu-no-scroll"), m_scrollEnabled ? QString() : source,
                          WebScriptInjection::DocumentReady, WebScriptWorld::Application);
    // The document on screen changes at once too.
    m_page->runJavaScript(source, WebScriptWorld::Application, {});
}

void WebView::watchEngineChildren(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watchEngineChildren(child);
    }
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the page starts a tap; its release lets one link click count.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        m_tapUnused = false;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        m_tapUnused = true;
        break;
    default:
        break;
    }
    // The engine makes the widget that shows the page later; watch it too.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchEngineChildren(child);
    } else if (event->type() == QEvent::Wheel && !m_scrollEnabled) {
        // The document does not scroll: the turn goes on up the widgets, as
        // Qt passes on a wheel event nobody took, to the nearest scroll view
        // that can move that way. (A copy sent to the parent would reach the
        // parent alone: Qt passes no sent wheel event on.)
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

ScriptBridge *WebView::scriptBridge()
{
    if (!m_bridge)
        m_bridge = new ScriptBridge(this);
    return m_bridge;
}
