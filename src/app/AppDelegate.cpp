#include "app/AppDelegate.h"

#include "app/VqWelcomeViewControViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "net/CheckVersionHelper.h"
#include "net/LocalUrlCache.h"
#include "platform/core/FirstFrameProbe.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/AudioRecorder.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/services/OutsideLinks.h"
#include "platform/services/PushClient.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/SocialLoginSheet.h"
#include "platform/widgets/SocialShareSheet.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "store/Advertisement.h"
#include "store/Articles.h"
#include "store/VqDBManager.h"
#include "ui/SceneNames.h"
#include "ui/base/TQNavigationController.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <utility>

namespace {
QPointer<AppDelegate> g_shared;

QString setting(const QString &key)
{
    return Settings::shared().string(key);
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    g_shared = this;
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    // The window sends events as it goes, no longer a Window by then.
    if (m_window)
        m_window->removeEventFilter(this);
    delete m_window;
}

AppDelegate *AppDelegate::shared()
{
    return g_shared;
}

void AppDelegate::step(const char *name, const std::function<void()> &work)
{
    work();
    FirstFrameProbe::mark(name);
    m_launchSteps.append(QString::fromLatin1(name));
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchPayload, QSize screenSize)
{
    // The first screen's large pictures are decoded, and its text drawn, on
    // worker threads while the steps below run.
    // The start screen's hold picture goes first: the first frame waits for it.
    if (launchPayload.isEmpty())
        VqWelcomeViewControViewController::prepareStartScreen(screenSize);
    TessioBaseViewController::prefetchImages();
    Window::prepareStatusBar(screenSize);
    // A voice note whose writing the last run did not finish left its part
    // file behind; nothing records yet, so none of them is being written.
    AudioRecorder::removeUnfinishedWrites(TQDocumentManager::tessoGetDocument() + QStringLiteral("/noteRecord"));
    // A selected night theme whose folder has gone is unpacked again. The
    // start screen needs no themed picture, and the home comes seconds later:
    // the look waits for the first frame, which it never holds back.
    BSThemeManager *theme = BSThemeManager::shareThemeManager();
    Window::afterLaunchFrame(theme, [theme] { theme->restoreSelectedTheme(); });
    step("urlCache", [] { LocalUrlCache::install(); });

    step("networkMonitor", [this] {
        QString host = setting(Settings::ProbeHost);
        if (host.isEmpty())
            host = setting(Settings::AppHost);
        const std::optional<HostPort> probe = HostPort::parse(host);
        m_reach = new NetworkMonitor(probe ? probe->authority(Settings::DefaultAppPort) : host, this);
        NotificationCenter::defaultCenter().addObserver(this, NetworkMonitor::changedNotification(), QVariant(),
                                                        [this](const Notification &n) { reachabilityChanged(n); });
        // Asking the system for the network's state loads its backend, which
        // takes tens of milliseconds: that waits until the first frame is out.
        // Until then the status reads as reachable, as before any first answer.
        Window::afterLaunchFrame(m_reach, [reach = m_reach] { reach->startNotifier(); });
        // The screens that read the delegate's monitor are handed it here.
        NewsSubjectViewController::setReach(m_reach);
        DetailViewController::setReach(m_reach);
    });

    step("socialClient", [] {
        SocialClient *social = SocialClient::shared();
        // No platform app exists here: the local client asks the reader on its own sheet.
        if (auto *local = qobject_cast<LocalSocialClient *>(social); local && !local->hasSharePresenter()) {
            SocialShareSheet::installOn(local);
            SocialLoginSheet::installOn(local);
            // Made-up accounts, so that a person trying the app can log in.
            for (int platform : {SocialPlatform::Microblog, SocialPlatform::QZone, SocialPlatform::WeChatMoments})
                local->setIdentity(platform,
                                   LocalSocialClient::trialAccount(platform, Settings::shared().dataBaseAddress()));
        }
        // Which platform apps "are installed" decides the share and login targets shown.
        if (auto *local = qobject_cast<LocalSocialClient *>(social)) {
            const QStringList apps = setting(Settings::InstalledSocialApps)
                                         .remove(QLatin1Char(' '))
                                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
            const bool wechat = apps.contains(QLatin1String("wechat"));
            const bool qq = apps.contains(QLatin1String("qq"));
            for (int platform : {SocialPlatform::WeChatFriend, SocialPlatform::WeChatMoments})
                local->setInstalled(platform, wechat);
            for (int platform : {SocialPlatform::QQ, SocialPlatform::QZone})
                local->setInstalled(platform, qq);
        }
        social->registerApp(setting(Settings::ShareServiceKey));
        social->connectPlatform(SocialPlatform::Microblog,
                                {{QStringLiteral("appKey"), setting(Settings::WeiboAppKey)},
                                 {QStringLiteral("appSecret"), setting(Settings::WeiboAppSecret)},
                                 {QStringLiteral("redirectUri"), setting(Settings::WeiboRedirectUrl)}});
        const QVariantMap qqKeys{{QStringLiteral("appId"), setting(Settings::QQAppId)},
                                 {QStringLiteral("appKey"), setting(Settings::QQAppKey)}};
        social->connectPlatform(SocialPlatform::QZone, qqKeys);
        social->connectPlatform(SocialPlatform::QQ, qqKeys);
        social->connectPlatform(SocialPlatform::WeChatMoments,
                                {{QStringLiteral("appId"), setting(Settings::WeixinAppId)},
                                 {QStringLiteral("appSecret"), setting(Settings::WeixinAppSecret)}});
    });

    step("pushClient", [this] {
        PushClient *push = PushClient::shared();
        connect(push, &PushClient::methodResponse, this, &AppDelegate::onMethod, Qt::UniqueConnection);
        connect(push, &PushClient::notificationReceived, this, &AppDelegate::didReceiveRemoteNotification,
                Qt::UniqueConnection);
        // URLs handed to the running app arrive on the same local socket.
        connect(push, &PushClient::urlReceived, this, &AppDelegate::openURL, Qt::UniqueConnection);
        // So does a later plain launch on the same home.
        connect(push, &PushClient::showRequested, this, &AppDelegate::bringWindowToFront, Qt::UniqueConnection);
    });

    step("badge", [this] { m_badgeNumber = 0; });

    step("remoteNotifications", [this] {
        // Badge, sound and alert are all a desktop has to grant; the token follows at once.
        didRegisterForRemoteNotificationsWithDeviceToken(PushClient::shared()->registerForRemoteNotifications());
    });

    step("analytics", [] {
        AnalyticsClient &analytics = AnalyticsClient::shared();
        analytics.start(setting(Settings::AnalyticsKey), 1, QString());
        analytics.setAppVersion(QCoreApplication::applicationVersion());
    });

    step("logging", [] { Log::install(); });

    step("window", [this, screenSize] {
        m_window = new Window(screenSize);
        m_window->setObjectName(QStringLiteral("phoneWindow"));
        m_window->setWindowTitle(QStringLiteral("澜屿晨报"));
        m_window->installEventFilter(this); // its close quits the app
        m_window->makeKeyAndVisible();
        // After the window's own first-frame watch, so that the probe reports
        // the frame before the work that waits for it runs.
        FirstFrameProbe::installIfRequested(m_window);
    });

    step("firstScreen", [this, &launchPayload] {
        if (launchPayload.isEmpty()) {
            if (ViewController *welcome = Scenes::make(SceneName::VqWelcomeViewControViewController))
                m_window->setRootViewController(welcome);
            return;
        }
        // Here a message can bring the very first launch: the store the start
        // screen would have made must exist before the home reads its channels.
        VqDBManager::defaultDBManager()->createDB();
        NavigationController *centerNav = nullptr;
        if (ViewController *tree = buildHomeTree(&centerNav))
            m_window->setRootViewController(tree);
        didReceiveRemoteNotification(launchPayload);
    });
    return true;
}

ViewController *AppDelegate::buildHomeTree(NavigationController **centerNav)
{
    ViewController *menu = Scenes::make(SceneName::BSMenuViewController);
    ViewController *home = Scenes::make(SceneName::SUNSlideSwitchDemoViewController);
    if (!home) {
        delete menu;
        return nullptr;
    }
    auto *center = new TQNavigationController(home);
    auto *container = new TQSideMenuViewController;
    if (menu)
        container->setLeftViewController(menu);
    container->setCenterViewController(center);
    if (centerNav)
        *centerNav = center;
    return new TQNavigationController(container);
}

NavigationController *AppDelegate::centerStack() const
{
    if (!m_window)
        return nullptr;
    ViewController *root = m_window->rootViewController();
    if (auto *outer = qobject_cast<TQNavigationController *>(root)) {
        const QList<ViewController *> screens = outer->viewControllers();
        auto *container = screens.isEmpty() ? nullptr : qobject_cast<TQSideMenuViewController *>(screens.first());
        return container ? qobject_cast<NavigationController *>(container->centerViewController()) : nullptr;
    }
    if (auto *welcome = qobject_cast<VqWelcomeViewControViewController *>(root))
        return welcome->centerNav();
    return nullptr;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    Q_UNUSED(token) // the push client made it and keeps it
    PushClient::shared()->bindChannel();
}

void AppDelegate::onMethod(const QString &method, const QVariantMap &response)
{
    Q_UNUSED(method)
    Q_UNUSED(response) // the bind's answer is not used
}

bool AppDelegate::isApplicationActive() const
{
    if (m_activeOverride)
        return *m_activeOverride;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    m_userInfo = payload;
    if (isApplicationActive()) {
        auto *alert =
            new AlertView(QStringLiteral("澜屿晨报推送消息"),
                          payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert")).toString(), this,
                          QStringLiteral("忽略"), {QStringLiteral("查看")});
        alert->setTag(PushAlertTag);
        alert->show();
    } else {
        showMessage(payload);
    }
    m_badgeNumber = 0;
    PushClient::shared()->handleNotification(payload);
}

void AppDelegate::showMessage(const QVariantMap &payload)
{
    const QString type = payload.value(QStringLiteral("msg_type")).toString();
    const qint64 articleId = payload.value(QStringLiteral("article_id")).toLongLong();
    if (type == QLatin1String("4") || type == QLatin1String("5")) {
        // Without a centre stack the message waits for the home tree.
        if (!centerStack()) {
            m_pendingPayload = payload;
            return;
        }
    }
    if (type == QLatin1String("4")) {
        ArticlesPtr article = Articles::create();
        article->id = articleId;
        article->articleId = articleId;
        if (ViewController *detail = Scenes::make(SceneName::DetailViewController,
                                                  {{QStringLiteral("outArticles"), QVariant::fromValue(article)},
                                                   {QStringLiteral("articlesId"), QVariant::fromValue(articleId)}}))
            goHandlePushViewCtr(detail);
    } else if (type == QLatin1String("5")) {
        const QString url = payload.value(QStringLiteral("url")).toString();
        if (!isWebAddress(QUrl(url))) {
            LOG_WARN("push message: web page target is not an http or https address");
            return;
        }
        Advertisement ad;
        ad.articleId = articleId;
        ad.url = url;
        ad.title = payload.value(QStringLiteral("title")).toString();
        if (ViewController *page =
                Scenes::make(SceneName::MRScanWebViewController, {{QStringLiteral("ad"), QVariant::fromValue(ad)}}))
            goHandlePushViewCtr(page);
    } else if (type == QLatin1String("1")) {
        m_appStoreUrl = payload.value(QStringLiteral("url")).toString();
        auto *alert = new AlertView(payload.value(QStringLiteral("title")).toString(),
                                    payload.value(QStringLiteral("message")).toString(), this, QStringLiteral("确定"),
                                    {QStringLiteral("取消")});
        alert->setTag(UpdateAlertTag);
        alert->show();
    } else if (type == QLatin1String("3")) {
        auto *alert = new AlertView(payload.value(QStringLiteral("title")).toString(),
                                    payload.value(QStringLiteral("message")).toString(), this, QStringLiteral("确定"));
        alert->show();
    }
}

void AppDelegate::goHandlePushViewCtr(ViewController *controller)
{
    if (NavigationController *center = centerStack())
        center->pushViewController(controller, true);
    else
        delete controller;
}

void AppDelegate::homeTreeShown()
{
    if (m_pendingPayload.isEmpty())
        return;
    const QVariantMap payload = std::exchange(m_pendingPayload, QVariantMap());
    showMessage(payload);
}

bool AppDelegate::openURL(const QUrl &url)
{
    const bool taken = SocialClient::shared()->handleOpenUrl(url);
    // Only the scheme: a platform's answer carries its codes in the address.
    LOG_INFO("incoming URL ({}:) handed to the social client, {}", Log::outsideText(url.scheme()),
             taken ? "taken" : "not taken");
    return taken;
}

void AppDelegate::bringWindowToFront()
{
    if (!m_window)
        return;
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    LOG_INFO("a later launch on this home brought the window to the front");
}

void AppDelegate::reachabilityChanged(const Notification &notification)
{
    auto *monitor = notification.objectAs<NetworkMonitor>();
    if (monitor && monitor->currentStatus() == NetworkMonitor::NotReachable)
        MRVTQCustomHUD::showWithTitle(QStringLiteral("无网络\n请检查网络"), 2.0, MRVTQCustomHUD::Failure);
}

void AppDelegate::quitOnSignals()
{
    if (m_quitSignals)
        return;
    auto *watch = new QuitSignals(this);
    m_quitSignals = watch;
    connect(watch, &QuitSignals::received, this, [this](int signal) {
        LOG_INFO("{} received: the app quits as when its window is closed", QuitSignals::nameOf(signal));
        if (m_window && m_window->isVisible())
            m_window->close();
        else
            quit();
    });
}

void AppDelegate::quit()
{
    m_quitAsked = true;
    QCoreApplication::quit();
}

int AppDelegate::runEventLoop()
{
    quitOnSignals();
    // Qt drops a quit asked outside exec() (in a turn of the loop made
    // before it): posted now, it is the loop's first work.
    if (m_quitAsked)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever else is open (a file dialog), the app ends with its window.
    // The screens leave in the hide that follows the close, before the
    // event loop ends.
    if (event->type() == QEvent::Close && watched == m_window) {
        LOG_INFO("the window closes: the app quits");
        quit();
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::applicationWillTerminate()
{
    VqDBManager::closeDefaultConnections();
    LOG_INFO("the app ends");
    Log::flush();
}

void AppDelegate::alertView(AlertView *alertView, int buttonIndex)
{
    if (alertView->tag() == PushAlertTag) {
        if (buttonIndex == 1)
            showMessage(m_userInfo);
    } else if (alertView->tag() == UpdateAlertTag) {
        // An address from a push message leaves the app only as a web address.
        const QUrl url(m_appStoreUrl);
        if (buttonIndex == 0 && isWebAddress(url))
            OutsideLinks::shared()->openUrl(url);
    }
}
