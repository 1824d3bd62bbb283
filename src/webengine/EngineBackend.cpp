/*
 * Implements the app's web backend interfaces with Qt WebEngine. EngineProfile sets up the default
 * QWebEngineProfile when the first page is made. It puts storage in the sandbox, turns off the
 * HTTP cache, installs handlers for schemes queued earlier and installs the request interceptor.
 * EnginePage pairs a QWebEngineView with a Page subclass. The subclass passes navigation
 * decisions, load status, progress, content height and renderer exits to the WebPageEvents
 * delegate, and it limits console logging. EngineBackend owns one profile for all pages it
 * creates. The exported lanyuWebEngineBackend hands out one instance for the whole process.
 */
#include "webengine/EngineBackend.h"

#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcEngine, "lanyu.webengine")
Q_LOGGING_CATEGORY(lcPageConsole, "lanyu.webengine.console")

namespace {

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
    // Navigation types not listed here map to Other.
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
    // No error domain gives a null text; any unlisted domain reads "internal".
    case QWebEngineLoadingInfo::NoErrorDomain:
        return QString();
    default:
        return QStringLiteral("internal");
    }
}

// A page writes to its console what and as often as it likes; the app's log
// keeps a few of its lines per load, each on one line and cut short.
constexpr int kConsoleLinesPerLoad = 20;

WebRendererEnd rendererEnd(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return WebRendererEnd::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return WebRendererEnd::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
        return WebRendererEnd::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
        return WebRendererEnd::Killed;
    }
    // This covers a status value outside the four named ones.
    return WebRendererEnd::Abnormal;
}

quint32 worldId(WebScriptWorld world)
{
    // Only Main runs in the page's own world. Any other value runs in the application world, apart
    // from the page's scripts.
    return world == WebScriptWorld::Main ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
}

class Interceptor : public QWebEngineUrlRequestInterceptor
{
public:
    // The interceptor keeps a pointer to the profile's function, not a copy, so a later
    // setRequestRedirect applies without a new interceptor.
    Interceptor(const WebProfile::RequestRedirect *redirect, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_redirect(redirect)
    {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // An empty function lets every request through unchanged.
        if (!*m_redirect)
            return;
        const WebResourceType type = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage
                                         ? WebResourceType::Image
                                         : WebResourceType::Other;
        const QUrl target = (*m_redirect)(info.requestUrl(), type);
        // An empty URL from the function means the request loads as asked.
        if (!target.isEmpty())
            info.redirect(target);
    }

private:
    const WebProfile::RequestRedirect *m_redirect;
};

class SchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    SchemeHandler(const WebLocalScheme &scheme, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_answer(scheme.answer)
    {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        // With no answer function, or a nullopt reply, the request fails as not found.
        const std::optional<WebLocalScheme::Reply> reply = m_answer ? m_answer(job->requestUrl()) : std::nullopt;
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        if (!reply->filePath.isEmpty()) {
            // The file and the buffer are children of the job, so they are deleted with it.
            auto *file = new QFile(reply->filePath, job);
            if (!file->open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            job->reply(reply->mimeType, file);
            return;
        }
        // Without a file path, the reply's bytes are served from memory.
        auto *buffer = new QBuffer(job);
        buffer->setData(reply->data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(reply->mimeType, buffer);
    }

private:
    std::function<std::optional<WebLocalScheme::Reply>(const QUrl &)> m_answer;
};

} // namespace

// ---- EngineProfile

EngineProfile::~EngineProfile() = default;

void EngineProfile::addLocalScheme(const WebLocalScheme &scheme)
{
    // Schemes must be registered before the engine starts. Once m_profile exists, a new scheme is
    // refused with a warning.
    if (m_profile) {
        qCWarning(lcEngine) << "scheme" << scheme.name << "added after the engine started: not registered";
        return;
    }
    QWebEngineUrlScheme local(scheme.name);
    local.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::Flags flags;
    if (scheme.secure)
        flags |= QWebEngineUrlScheme::SecureScheme;
    if (scheme.corsEnabled)
        flags |= QWebEngineUrlScheme::CorsEnabled;
    local.setFlags(flags);
    QWebEngineUrlScheme::registerScheme(local);
    // The handler for this scheme is installed later, in engineProfile().
    m_pendingSchemes.append(scheme);
}

void EngineProfile::setRequestRedirect(RequestRedirect redirect)
{
    m_redirect = std::move(redirect);
    // Before the profile exists the function is only stored. engineProfile() installs it.
    if (m_profile)
        installRedirect();
}

void EngineProfile::installRedirect()
{
    // There is at most one interceptor. It reads m_redirect in place, so a new function needs
    // none, and an empty function installs none.
    if (!m_redirect || m_interceptor)
        return;
    // The interceptor is parented to the application object, so it outlives every page.
    auto *interceptor = new Interceptor(&m_redirect, QCoreApplication::instance());
    m_interceptor = interceptor;
    m_profile->setUrlRequestInterceptor(interceptor);
}

QWebEngineProfile *EngineProfile::engineProfile()
{
    if (m_profile)
        return m_profile;
    m_profile = QWebEngineProfile::defaultProfile();
    // What the engine keeps on disk stays in the app's home, as all else does.
    m_profile->setPersistentStoragePath(Sandbox::libraryDirectory() + QStringLiteral("/WebEngine"));
    m_profile->setCachePath(Sandbox::cachesDirectory() + QStringLiteral("/WebEngine"));
    // No HTTP cache: the web pages empty it before each load anyway, and the
    // engine empties it by restarting its network layer once done, which
    // strands every load then in flight on a blank page for good.
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    // Each scheme queued by addLocalScheme gets its handler now that the profile exists.
    for (const WebLocalScheme &scheme : std::as_const(m_pendingSchemes))
        m_profile->installUrlSchemeHandler(scheme.name, new SchemeHandler(scheme, QCoreApplication::instance()));
    m_pendingSchemes.clear();
    installRedirect();
    return m_profile;
}

void EngineProfile::clearHttpCache()
{
    // The engine caches no answers (see engineProfile()): there is nothing to
    // remove, and asking it to would cut off the loads in flight.
}

QString EngineProfile::cachePath() const
{
    // This gives a null text before the first page exists, or for an off-the-record profile.
    if (!m_profile || m_profile->isOffTheRecord())
        return QString();
    return m_profile->cachePath();
}

// ---- EnginePage

class EnginePage::Page : public QWebEnginePage
{
public:
    // events is not owned; the delegate must outlive the page.
    Page(QWebEngineProfile *profile, WebPageEvents *events, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_events(events)
    {}

    // The console lines of the page start anew with each load the app asks
    // for; loads of the page's own count on, so that it cannot start them anew.
    void startConsoleAnew() { m_consoleLines = 0; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(isMainFrame);
        // isMainFrame is ignored, so subframe navigations also go to the delegate.
        return m_events->acceptNavigation(url, navigationType(type));
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override
    {
        if (m_consoleLines > kConsoleLinesPerLoad)
            return;
        if (++m_consoleLines > kConsoleLinesPerLoad) {
            qCInfo(lcPageConsole) << "the page's further console messages are left out";
            return;
        }
        const QString line =
            QStringLiteral("%1:%2: %3")
                .arg(Log::outsideText(sourceID), QString::number(lineNumber), Log::outsideText(message));
        // Each page message is logged one level lower: info as debug, warning as info, error as
        // warning.
        switch (level) {
        case InfoMessageLevel:
            qCDebug(lcPageConsole).noquote() << line;
            break;
        case WarningMessageLevel:
            qCInfo(lcPageConsole).noquote() << line;
            break;
        case ErrorMessageLevel:
            qCWarning(lcPageConsole).noquote() << line;
            break;
        }
    }

private:
    WebPageEvents *m_events;
    // Counts console lines since the last startConsoleAnew.
    int m_consoleLines = 0;
};

EnginePage::EnginePage(QWebEngineProfile *profile, WebPageEvents *events, QWidget *parent)
    : m_view(new QWebEngineView(parent))
    , m_page(new Page(profile, events, parent))
{
    // The page is parented to the parent widget rather than to the view, and the destructor
    // deletes both.
    m_view->setPage(m_page);
    // A failed load is the app's to show (its delegate hears of it); the
    // engine's own error page, in English, never shows in its place.
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The connections live on m_page, so they end when the page is deleted.
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [events](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            events->loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            events->loadSucceeded();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            WebLoadError error;
            // A stopped load is reported as a failure with cancelled set and "cancelled" as both
            // domain and description.
            error.cancelled = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
            error.code = info.errorCode();
            error.domain = error.cancelled ? QStringLiteral("cancelled") : domainName(info.errorDomain());
            error.description = error.cancelled ? QStringLiteral("cancelled") : info.errorString();
            error.url = info.url();
            events->loadFailed(error);
            break;
        }
        }
    });
    QObject::connect(m_page, &QWebEnginePage::loadProgress, m_page,
                     [events](int percent) { events->loadProgressed(percent); });
    QObject::connect(m_page, &QWebEnginePage::contentsSizeChanged, m_page,
                     [events](const QSizeF &size) { events->contentsHeightChanged(size.height()); });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_page,
                     [events](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         events->rendererEnded(rendererEnd(status), exitCode);
                     });
}

EnginePage::~EnginePage()
{
    // The page goes before the view that shows it.
    delete m_page;
    m_page = nullptr;
    // m_view is a QPointer, so if the parent widget has already deleted the view, this deletes
    // nothing.
    delete m_view;
}

QWidget *EnginePage::view() const
{
    return m_view;
}

QWidget *EnginePage::surface() const
{
    // The engine makes the widget that takes input with the page's first render.
    QWidget *proxy = m_view ? m_view->focusProxy() : nullptr;
    // Before the first render there is no proxy, so the view itself is returned.
    return proxy ? proxy : m_view.data();
}

void EnginePage::setContent(const QByteArray &html, const QUrl &baseUrl)
{
    // Each load the app starts gives the page a fresh console budget.
    m_page->startConsoleAnew();
    // The HTML is always declared as UTF-8.
    m_page->setContent(html, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
}

void EnginePage::load(const QUrl &url)
{
    m_page->startConsoleAnew();
    m_page->load(url);
}

void EnginePage::runJavaScript(const QString &script, WebScriptWorld world, ScriptCompletion completion)
{
    // Without a completion, the overload without a callback is used.
    if (completion)
        m_page->runJavaScript(script, worldId(world), completion);
    else
        m_page->runJavaScript(script, worldId(world));
}

bool EnginePage::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool EnginePage::canGoForward() const
{
    return m_page->history()->canGoForward();
}

bool EnginePage::isLoading() const
{
    return m_page->isLoading();
}

void EnginePage::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void EnginePage::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void EnginePage::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void EnginePage::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

int EnginePage::historyCount() const
{
    return m_page->history()->count();
}

void EnginePage::clearHistory()
{
    m_page->history()->clear();
}

QUrl EnginePage::url() const
{
    return m_page->url();
}

QString EnginePage::title() const
{
    return m_page->title();
}

void EnginePage::setShowScrollBars(bool shows)
{
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shows);
}

void EnginePage::setBackgroundColor(const QColor &color)
{
    m_page->setBackgroundColor(color);
}

void EnginePage::setUserScript(const QString &name, const QString &source, WebScriptInjection injection,
                               WebScriptWorld world)
{
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // Scripts with the same name are removed first, so each name stands for at most one script. An
    // empty source only removes.
    for (const QWebEngineScript &old : scripts.find(name))
        scripts.remove(old);
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(injection == WebScriptInjection::DocumentCreation ? QWebEngineScript::DocumentCreation
                                                                               : QWebEngineScript::DocumentReady);
    script.setWorldId(worldId(world));
    // The script is injected into the main frame only.
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void EnginePage::publishObject(const QString &name, QObject *object)
{
    // The channel is made on the first published object, as the page's child. It goes in the main
    // world so page scripts can reach the objects.
    if (!m_channel) {
        m_channel = new QWebChannel(m_page);
        m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    }
    m_channel->registerObject(name, object);
}

// ---- EngineBackend

std::unique_ptr<WebPageBackend> EngineBackend::createPage(WebPageEvents *events, QWidget *parent)
{
    // The first page makes the profile set itself up, so local schemes must be added before this.
    return std::make_unique<EnginePage>(m_profile.engineProfile(), events, parent);
}

QString EngineBackend::channelClientScript() const
{
    // The script is read once per process. A missing resource logs a critical line, and every
    // later call returns the empty text.
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCCritical(lcEngine) << "the web channel's script is missing";
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}

extern "C" Q_DECL_EXPORT WebEngineBackend *lanyuWebEngineBackend()
{
    // Qt keeps the shaders that draw web pages in the user's cache folder,
    // outside the app's home, and offers no other place: it keeps none.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    // Lives as long as the process, as the engine does.
    static EngineBackend *backend = new EngineBackend;
    return backend;
}
