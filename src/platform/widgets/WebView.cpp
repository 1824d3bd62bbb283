#include "platform/widgets/WebView.h"

#include "platform/widgets/ScriptBridge.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

Q_LOGGING_CATEGORY(lcWebView, "lanyu.webview")

namespace {

std::function<void(QWebEngineProfile *)> &engineSetup()
{
    static std::function<void(QWebEngineProfile *)> setup;
    return setup;
}

bool g_engineStarted = false;

QWebEngineProfile *sharedProfile()
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    if (!g_engineStarted) {
        g_engineStarted = true;
        if (engineSetup())
            engineSetup()(profile);
    }
    return profile;
}

WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::Reload;
    default:
        return WebNavigationType::Other;
    }
}

QString domainName(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return QStringLiteral("http");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("http-status");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("dns");
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::NoErrorDomain:
        return QString();
    default:
        return QStringLiteral("internal");
    }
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

// Above this the engine refuses a page given as text.
constexpr qsizetype kMaxHtmlBytes = 2 * 1024 * 1024 - 64 * 1024;

} // namespace

class WebView::Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, WebView *owner)
        : QWebEnginePage(profile, owner)
        , m_owner(owner)
    {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(isMainFrame);
        WebViewDelegate *delegate = m_owner->delegate();
        return !delegate || delegate->webView(m_owner, url, navigationType(type));
    }

private:
    WebView *m_owner;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("webEngineView"));
    m_page = new Page(sharedProfile(), this);
    m_view->setPage(m_page);
    layout->addWidget(m_view);

    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            if (m_delegate)
                m_delegate->webViewDidStartLoad(this);
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (m_delegate)
                m_delegate->webViewDidFinishLoad(this);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            WebLoadError error;
            error.cancelled = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
            error.code = info.errorCode();
            error.domain = error.cancelled ? QStringLiteral("cancelled") : domainName(info.errorDomain());
            error.description = error.cancelled ? QStringLiteral("cancelled") : info.errorString();
            error.url = info.url();
            qCDebug(lcWebView) << "load did not finish:" << error.domain << error.code;
            if (m_delegate)
                m_delegate->webView(this, error);
            break;
        }
        }
    });
    connect(m_page, &QWebEnginePage::contentsSizeChanged, this, [this](const QSizeF &size) {
        if (qFuzzyCompare(size.height() + 1, m_contentHeight + 1))
            return;
        m_contentHeight = size.height();
        Q_EMIT contentHeightChanged(m_contentHeight);
    });
    watchEngineChildren(m_view);
}

WebView::~WebView()
{
    m_delegate = nullptr;
    // The page goes before the view that shows it.
    delete m_page;
    m_page = nullptr;
}

void WebView::setEngineSetup(std::function<void(QWebEngineProfile *)> setup)
{
    engineSetup() = std::move(setup);
}

bool WebView::engineStarted()
{
    return g_engineStarted;
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    const QByteArray bytes = html.toUtf8();
    if (bytes.size() > kMaxHtmlBytes) {
        qCWarning(lcWebView) << "page text too large to show:" << bytes.size() << "bytes";
        QPointer<WebView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, baseURL] {
                if (!self || !self->m_delegate)
                    return;
                WebLoadError error;
                error.domain = QStringLiteral("internal");
                error.description = QStringLiteral("page text too large");
                error.url = baseURL;
                self->m_delegate->webView(self, error);
            },
            Qt::QueuedConnection);
        return;
    }
    m_page->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseURL);
}

void WebView::loadRequest(const QUrl &url)
{
    m_page->load(url);
}

void WebView::evaluateJavaScript(const QString &script, ScriptCompletion completion)
{
    if (!completion) {
        m_page->runJavaScript(script);
        return;
    }
    QPointer<WebView> self(this);
    m_page->runJavaScript(script, [self, completion = std::move(completion)](const QVariant &result) {
        if (self)
            completion(result);
    });
}

bool WebView::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page->history()->canGoForward();
}

bool WebView::isLoading() const
{
    return m_page->isLoading();
}

void WebView::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebView::stopLoading()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl WebView::url() const
{
    return m_page->url();
}

QString WebView::title() const
{
    return m_page->title();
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
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shows && m_scrollEnabled);
}

void WebView::applyScrollStyle()
{
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_showsScrollIndicators && m_scrollEnabled);
    const QString source = QString::fromLatin1(kNoScrollStyleScript)
                               .arg(m_scrollEnabled ? QStringLiteral("false") : QStringLiteral("true"));
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(QStringLiteral("lanyu-no-scroll")))
        scripts.remove(old);
    if (!m_scrollEnabled) {
        QWebEngineScript script;
        script.setName(QStringLiteral("lanyu-no-scroll"));
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        scripts.insert(script);
    }
    // The document on screen changes at once too.
    m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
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
    // The engine makes the widget that shows the page later; watch it too.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchEngineChildren(child);
    } else if (event->type() == QEvent::Wheel && !m_scrollEnabled && parentWidget()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        auto *source = qobject_cast<QWidget *>(watched);
        QWidget *target = parentWidget();
        const QPointF at = source ? target->mapFromGlobal(source->mapToGlobal(wheel->position())) : wheel->position();
        QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                              wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(target, &forwarded);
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
