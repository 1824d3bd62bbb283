/*
 * Drives MRScanWebViewController, the in-app web page, against a local sample server inside a real
 * window. initTestCase points the data host at that server and swaps two scenes for StandInScreen,
 * restoring them at the end. init gives each case a new window and navigation controller plus
 * fresh local social and outside-link recorders, and cleanup tears them down in a fixed order.
 * Each case opens the page through open, whose setter runs before the push, then waits on the
 * page's title, its stop state or script results fetched with evaluate.
 */
#include "platform/core/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/OutsideLinks.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/SocialShareSheet.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ToolBar.h"
#include "platform/widgets/Window.h"
#include "reading/MRScanWebViewController.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

constexpr qint64 kLinkArticle = 3000001001LL; // a link page of the sample server

// Stands for the screens of later issues when they are not built in.
class StandInScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(bool isComeFromStore MEMBER isComeFromStore)
public:
    // Declared as a MEMBER property so it can be set by name. storeModeAddsTheTaskButton checks
    // that it is true once the store's task button has opened this screen.
    bool isComeFromStore = false;
};

// Runs a script and spins the event loop through waitFor until the callback delivers a result.
// After 20 seconds with no result it returns an invalid QVariant, which reads as false or empty.
QVariant evaluate(WebView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, 20000);
    return result;
}

bool waitForScript(WebView *view, const QString &condition, int timeoutMs = 20000)
{
    // The condition is evaluated anew on every poll, each one a separate round trip to the engine,
    // until it is true or timeoutMs passes.
    return waitFor([&] { return evaluate(view, condition).toBool(); }, timeoutMs);
}

// Puts a link over the page's top left corner and taps it as the reader
// would: the engine keeps script navigations out of the back list. The tap
// waits for the link to be the page's at that point and painted.
bool tapLink(WebView *view, const QString &href)
{
    // The link is fixed at the top left, 200 by 80 pixels with a high z-index, so a click at (50,
    // 40) lands inside it. Two nested animation frames set linkPainted only after a frame
    // containing the link has been drawn. The top-level var a becomes a global, which the check
    // below relies on.
    evaluate(view, QStringLiteral("var a = document.createElement('a'); a.href = '%1'; a.textContent = 'GO';"
                                  "a.style = 'position:fixed;left:0;top:0;width:200px;height:80px;display:block;"
                                  "background:#fc0;font-size:40px;z-index:9'; document.body.appendChild(a);"
                                  "window.linkPainted = false; requestAnimationFrame(function () {"
                                  " requestAnimationFrame(function () { window.linkPainted = true; }); }); true")
                       .arg(href));
    // elementFromPoint confirms that nothing covers the link at the click point. If that does not
    // hold within 20 seconds, nothing is clicked and false is returned.
    if (!waitForScript(view, QStringLiteral("window.linkPainted && document.elementFromPoint(50, 40) === a")))
        return false;
    // A real mouse click on the view's surface, so the engine treats the navigation as the
    // reader's.
    QTest::mouseClick(view->surface(), Qt::LeftButton, {}, QPoint(50, 40));
    return true;
}

} // namespace

class TestScanWebPage : public QObject
{
    Q_OBJECT

    mutable ServerControl m_control;
    // Rebuilt in init and destroyed first in cleanup.
    std::unique_ptr<Window> m_window;
    // Set as the window's root in init; cases push pages onto it and read its top.
    NavigationController *m_nav = nullptr;
    // Made the shared social client and installed for the share sheet in init, then unregistered
    // and destroyed in cleanup, so its shares list starts empty in each case.
    std::unique_ptr<LocalSocialClient> m_social;
    // Made the shared outside-links handler for each case. opened() lists the addresses the page
    // handed on instead of loading them.
    std::shared_ptr<RecordingLinks> m_links;
    // Each replaced scene paired with the factory that replaceScene returned for it, put back in
    // cleanupTestCase.
    QList<std::pair<QString, Storyboard::Factory>> m_replaced;

    QString dataUrl(const QString &path) const
    {
        return QStringLiteral("http://%1%2").arg(m_control.server().hostAndPort(), path);
    }
    QString storeUrl() const { return dataUrl(QStringLiteral("/goods/index.jhtml?client=1")); }

    // Returns null if the scene does not yield an MRScanWebViewController. set runs before the
    // push, so the values it writes are in place when the page first shows.
    MRScanWebViewController *open(const std::function<void(ViewController *)> &set)
    {
        ViewController *screen = Storyboard::instantiate(SceneName::MRScanWebViewController);
        auto *page = qobject_cast<MRScanWebViewController *>(screen);
        if (!page)
            return nullptr;
        set(page);
        m_nav->pushViewController(page, false);
        return page;
    }
    // Opened and loaded: the title comes from the document.
    bool loaded(MRScanWebViewController *page, const QString &title)
    {
        // Both conditions are needed because the title can arrive while the page still shows stop
        // for a load in progress.
        return waitFor([&] { return page->title() == title && !page->showsStop(); }, 30000);
    }
    // Looks a button up by object name anywhere in the window, giving null if none has that name.
    QAbstractButton *toolButton(const char *name) { return find<QAbstractButton>(m_window.get(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        // The page's data addresses use this host, so the link and store pages come from the
        // sample server.
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        // replaceScene returns the factory it displaces; keeping it lets cleanupTestCase restore
        // the real screens.
        for (const QString scene : {SceneName::VqSettingTableViewController, SceneName::BSIntegralViewController})
            m_replaced.append({scene, Storyboard::replaceScene(scene, [] { return new StandInScreen; })});
    }
    void cleanupTestCase()
    {
        for (const auto &[scene, factory] : std::as_const(m_replaced))
            Storyboard::replaceScene(scene, factory);
    }

    void init()
    {
        QVERIFY(m_control.reset());
        m_social = std::make_unique<LocalSocialClient>();
        SocialClient::setShared(m_social.get());
        SocialShareSheet::installOn(m_social.get());
        // Records the addresses the page hands outside instead of opening them.
        m_links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(m_links);
        m_window = std::make_unique<Window>();
        m_nav = new NavigationController(new ViewController);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        // Cases click at points and read visibility, which needs the window exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Destroying the window takes the navigation controller and its pages along with it.
        m_window.reset();
        // The window's parts go before the social client they may still hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SocialClient::setShared(nullptr);
        m_social.reset();
        OutsideLinks::setShared(nullptr);
    }

    void addressesGetASchemeOnlyWhenTheyLackOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("no scheme") << "news.example/a.html"
                                   << "http://news.example/a.html";
        QTest::newRow("host and port") << "127.0.0.1:8080/a"
                                       << "http://127.0.0.1:8080/a";
        QTest::newRow("name and port") << "localhost:8080/a"
                                       << "http://localhost:8080/a";
        QTest::newRow("http") << "http://news.example/"
                              << "http://news.example/";
        QTest::newRow("https") << "https://news.example/x?y=1"
                               << "https://news.example/x?y=1";
        // A text with a scheme of its own, even a non-web one like tel, is left as it is.
        QTest::newRow("tel") << "tel:10086"
                             << "tel:10086";
        // Blank text trims to nothing and gives an empty address.
        QTest::newRow("empty") << "  "
                               << "";
    }
    void addressesGetASchemeOnlyWhenTheyLackOne()
    {
        QFETCH(QString, text);
        QFETCH(QString, loaded);
        QCOMPARE(MRScanWebViewController::addressOf(text).toString(), loaded);
    }

    // An advert: loaded, titled by its page, counted, reported and rewarded at
    // each opening.
    void advertIsCountedOncePerOpening()
    {
        Advertisement ad;
        ad.articleId = kLinkArticle;
        ad.title = QStringLiteral("港口开放日");
        ad.url = dataUrl(QStringLiteral("/pages/link/%1.html").arg(kLinkArticle));
        // The same advert is opened twice. Each opening must add exactly one entry to each of the
        // two server logs, so the expected counts follow the opening number, 1 and then 2.
        for (int opening = 1; opening <= 2; ++opening) {
            MRScanWebViewController *page = open([&](ViewController *p) {
                p->setValue(QStringLiteral("ad"), QVariant::fromValue(ad));
                p->setValue(QStringLiteral("url"),
                            storeUrl()); // ignored beside an advert
            });
            QVERIFY(page);
            // The advert's page sets its own title; the store title must not appear, since the url
            // value is ignored.
            QVERIFY(waitFor([&] { return !page->title().isEmpty(); }, 30000));
            QCOMPARE(page->webview()->url().path(), QStringLiteral("/pages/link/%1.html").arg(kLinkArticle));
            QVERIFY(page->title() != QStringLiteral("积分商城"));
            // Navigating inside the page counts nothing more.
            evaluate(page->webview(), QStringLiteral("location.href = '/source/%1.html'").arg(kLinkArticle));
            QVERIFY(waitFor([&] { return page->webview()->url().path().startsWith("/source/"); }, 30000));
            QTRY_COMPARE_WITH_TIMEOUT(m_control.log(1217).size(), opening, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(m_control.log(1207).size(), opening, 10000);
            QCOMPARE(m_control.lastBody(1217).value("articleId").toInteger(), kLinkArticle);
            QCOMPARE(m_control.lastBody(1207).value("scoreType").toInteger(), 6);
            QCOMPARE(m_control.lastBody(1207).value("articleId").toInteger(), kLinkArticle);
            m_nav->popViewController(false);
        }
        // Among all recorded analytics events only AdClick counts here. There is one per opening,
        // carrying the id followed by the advert title in brackets.
        QList<QVariantMap> clicks;
        for (const QVariantMap &event : AnalyticsClient::recordedEvents())
            if (event.value("event") == "AdClick")
                clicks.append(event);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.first().value("attributes").toMap().value("adIdAndName").toString(),
                 QStringLiteral("%1(港口开放日)").arg(kLinkArticle));
        // Once every reply has settled the log still holds two entries, so no late report arrived.
        QVERIFY(serverRepliesSettled());
        QCOMPARE(m_control.log(1217).size(), 2);
    }

    // While a page loads the toolbar shows stop; afterwards refresh, and
    // back and forward follow the history.
    void toolbarFollowsLoadingAndHistory()
    {
        MRScanWebViewController *page = open([&](ViewController *p) {
            p->setValue(QStringLiteral("url"), dataUrl(QStringLiteral("/pages/link/%1.html").arg(kLinkArticle)));
        });
        QVERIFY(waitFor([&] { return !page->title().isEmpty() && !page->showsStop(); }, 30000));
        QVERIFY(toolButton("scanWebRefresh")->isVisible());
        QVERIFY(!toolButton("scanWebBack")->isEnabled());
        QVERIFY(!toolButton("scanWebForward")->isEnabled());
        // Five toolbar items. The fifth switches between refresh and stop.
        QCOMPARE(page->toolBar()->items().size(), 5);

        // A 1.5 second delay on /source/ keeps the load in progress long enough to see stop.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"path", "/source/"}, {"delayMs", 1500}}));
        // Tapped rather than set by script, so the new page enters the back history.
        QVERIFY(tapLink(page->webview(), QStringLiteral("/source/%1.html").arg(kLinkArticle)));
        QVERIFY(waitFor([&] { return page->showsStop(); }, 10000));
        QVERIFY(toolButton("scanWebStop")->isVisible());
        QVERIFY(!toolButton("scanWebRefresh")->isVisible());
        QVERIFY(waitFor([&] { return !page->showsStop(); }, 30000));
        QVERIFY(waitFor([&] { return page->title().endsWith(QStringLiteral("原文")); }));
        // One step of history exists: back is enabled and forward is still disabled.
        QVERIFY(toolButton("scanWebBack")->isEnabled());
        QVERIFY(!toolButton("scanWebForward")->isEnabled());

        QVERIFY(click(toolButton("scanWebBack")));
        QVERIFY(waitFor([&] { return page->webview()->url().path().startsWith("/pages/link/") && !page->showsStop(); },
                        30000));
        QVERIFY(waitFor([&] { return toolButton("scanWebForward")->isEnabled(); }));
        // Back on the first page, only forward is enabled.
        QVERIFY(!toolButton("scanWebBack")->isEnabled());

        // Stop while loading: the fifth entry returns to refresh.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"path", "/source/"}, {"delayMs", 3000}}));
        // The 3 second delay set just before keeps the forward load running long enough to press
        // stop.
        QVERIFY(click(toolButton("scanWebForward")));
        QVERIFY(waitFor([&] { return page->showsStop(); }, 10000));
        QVERIFY(click(toolButton("scanWebStop")));
        // showsStop turns false after stop even though the load never finished, so the fifth item
        // is back to refresh.
        QVERIFY(waitFor([&] { return !page->showsStop(); }, 10000));
    }

    // A load that fails leaves the page as it was: the engine's own error
    // page never shows; only the fifth entry returns to refresh.
    void aFailedLoadLeavesThePageAsItWas()
    {
        const QString path = QStringLiteral("/pages/link/%1.html").arg(kLinkArticle);
        MRScanWebViewController *page =
            open([&](ViewController *p) { p->setValue(QStringLiteral("url"), dataUrl(path)); });
        QVERIFY(waitFor([&] { return !page->title().isEmpty() && !page->showsStop(); }, 30000));
        const QString title = page->title();
        const QUrl address = page->webview()->url();
        // The body's visible text, or empty when there is no body, is compared before and after
        // the failed refresh.
        const QString shown = QStringLiteral("document.body ? document.body.innerText : ''");
        const QString text = evaluate(page->webview(), shown).toString();
        QVERIFY(text.contains(title));

        // Counts the server's requests for this exact path, so the wait below knows the refresh
        // really reached the server.
        const auto asked = [&] {
            int n = 0;
            for (const QJsonValue &entry : m_control.requests())
                n += entry[QStringLiteral("path")].toString() == path ? 1 : 0;
            return n;
        };
        const int before = asked();
        // Clients resend once on a connection closed before any answer.
        QVERIFY(m_control.fault({{"kind", "drop"}, {"path", path}, {"count", 2}}));
        // Two drops defeat both the request and the client's single resend, so this refresh ends
        // in an error.
        QVERIFY(click(toolButton("scanWebRefresh")));
        QVERIFY(waitFor([&] { return asked() > before; }, 30000));
        QVERIFY(waitFor([&] { return !page->webview()->isLoading() && !page->showsStop(); }, 30000));
        // Text, address and title all equal what they were before the refresh.
        QCOMPARE(evaluate(page->webview(), shown).toString(), text);
        QCOMPARE(page->webview()->url(), address);
        QCOMPARE(page->title(), title);
    }

    void httpsAddressIsLoadedUnchanged()
    {
        // An https address built on the sample server's host and port; addressOf must leave a
        // scheme that is already present.
        const QString address =
            QStringLiteral("https://%1/pages/link/%2.html").arg(m_control.server().hostAndPort()).arg(kLinkArticle);
        QCOMPARE(MRScanWebViewController::addressOf(address).toString(), address);
        MRScanWebViewController *page = open([&](ViewController *p) { p->setValue(QStringLiteral("url"), address); });
        // The sample server speaks no TLS: the load fails and leaves the page
        // as it was, empty.
        QVERIFY(waitFor([&] { return !page->webview()->isLoading() && !page->showsStop(); }, 30000));
        // Nothing was loaded: the view has either no address or only the blank page.
        QVERIFY(page->webview()->url().isEmpty() || page->webview()->url() == QUrl("about:blank"));
    }

    void emptyAddressLoadsNothing()
    {
        // The setter writes nothing, so the page has no url to load.
        MRScanWebViewController *page = open([&](ViewController *) {});
        // The engine's own document, a round trip later, is still the blank one.
        QCOMPARE(evaluate(page->webview(), "location.href").toString(), QStringLiteral("about:blank"));
        QVERIFY(page->webview()->url().isEmpty() || page->webview()->url() == QUrl("about:blank"));
        // No load is in progress either.
        QVERIFY(!page->showsStop());
    }

    void storeModeAddsTheTaskButton_data()
    {
        QTest::addColumn<bool>("store");
        QTest::newRow("store") << true;
        QTest::newRow("plain address") << false;
    }
    void storeModeAddsTheTaskButton()
    {
        QFETCH(bool, store);
        // Both rows use the same store address; only isIntegralStore differs.
        MRScanWebViewController *page = open([&](ViewController *p) {
            p->setValue(QStringLiteral("url"), storeUrl());
            p->setValue(QStringLiteral("isIntegralStore"), store);
        });
        QVERIFY(loaded(page, QStringLiteral("积分商城")));
        auto *button = find<QPushButton>(m_window.get(), QStringLiteral("myTaskButton"));
        // The button exists exactly when store mode is on.
        QCOMPARE(button != nullptr, store);
        if (!store)
            return;
        QCOMPARE(button->text(), QStringLiteral("我的任务"));
        QCOMPARE(button->size(), QSize(60, 25));
        QVERIFY(click(button));
        // The click pushes the replaced task scene, which is therefore a StandInScreen.
        QVERIFY(waitFor([&] { return m_nav->topViewController() != page; }));
        auto *task = qobject_cast<StandInScreen *>(m_nav->topViewController());
        QVERIFY(task);
        QVERIFY(task->isComeFromStore);
    }

    // The store's "shareGoods": a panel over a mask; the page hears "1"
    // after a send and "0" after a cancel, nothing after a close.
    void shareGoodsAnswersThePage()
    {
        MRScanWebViewController *page =
            open([&](ViewController *p) { p->setValue(QStringLiteral("url"), storeUrl()); });
        QVERIFY(loaded(page, QStringLiteral("积分商城")));
        WebView *web = page->webview();
        // goods is an object defined by the store page; its first key picks the goods to share.
        const QString firstGoods = evaluate(web, "Object.keys(goods)[0]").toString();
        QVERIFY(!firstGoods.isEmpty());
        const QString share = QStringLiteral("share(goods[%1])").arg(firstGoods);

        // Sent.
        evaluate(web, share);
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        QVERIFY(page->shareMask() && page->shareMask()->isVisible());
        QCOMPARE(page->webShareView()->content().value("goodsName").toString().isEmpty(), false);
        // In this case button 100 leads to a send, 102 to a cancel and 105 to a close, as the
        // steps below show.
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton100")));
        QVERIFY(waitFor([&] { return find<QWidget>(m_window.get(), "socialShareSheet") != nullptr; }));
        // Panel and mask are already gone once the share sheet shows, before any answer is sent.
        QVERIFY(!page->webShareView()); // gone at the begin report
        QVERIFY(!page->shareMask());
        QVERIFY(click(m_window.get(), "socialShareSheetSend"));
        // data-share-answer holds the page's last answer, "1" for a send.
        QVERIFY(waitForScript(web, "document.body.getAttribute('data-share-answer') === '1'"));
        QCOMPARE(LocalSocialClient::recordedShares().size(), 1);

        // Cancelled.
        evaluate(web, "document.body.removeAttribute('data-share-answer')");
        // The old answer was just removed, so only this share's "0" can satisfy the wait below.
        evaluate(web, share);
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton102")));
        QVERIFY(waitFor([&] { return find<QWidget>(m_window.get(), "socialShareSheet") != nullptr; }));
        QVERIFY(click(m_window.get(), "socialShareSheetCancel"));
        QVERIFY(waitForScript(web, "document.body.getAttribute('data-share-answer') === '0'"));

        // Closed: no answer, panel and mask gone.
        evaluate(web, "document.body.removeAttribute('data-share-answer')");
        evaluate(web, share);
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton105")));
        QVERIFY(waitFor([&] { return !page->webShareView() && !page->shareMask(); }));
        // Two shares reached the local client, the sent one and the cancelled one; the close added
        // none.
        QCOMPARE(m_social->shares.size(), 2);
        // Another goods' share, cancelled: its answer reaches the page after any the close sent.
        const QString otherGoods = evaluate(web, "Object.keys(goods)[1]").toString();
        QVERIFY(!otherGoods.isEmpty());
        // A second goods is shared and cancelled. Its element shows the cancel text, while the
        // first goods, whose last share was closed, keeps its pending text, so each answer reaches
        // only its own goods.
        evaluate(web, QStringLiteral("share(goods[%1])").arg(otherGoods));
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton102")));
        QVERIFY(waitFor([&] { return find<QWidget>(m_window.get(), "socialShareSheet") != nullptr; }));
        QVERIFY(click(m_window.get(), "socialShareSheetCancel"));
        QVERIFY(waitForScript(
            web, QStringLiteral("document.getElementById('share-%1').textContent === '分享未完成'").arg(otherGoods)));
        QCOMPARE(
            evaluate(web, QStringLiteral("document.getElementById('share-%1').textContent").arg(firstGoods)).toString(),
            QStringLiteral("正在分享…"));
    }

    // Two messages in a row: one panel, and the answer goes to the second caller.
    void secondShareGoodsReplacesTheFirst()
    {
        MRScanWebViewController *page =
            open([&](ViewController *p) { p->setValue(QStringLiteral("url"), storeUrl()); });
        QVERIFY(loaded(page, QStringLiteral("积分商城")));
        WebView *web = page->webview();
        const QStringList ids = evaluate(web, "Object.keys(goods)").toStringList();
        QVERIFY(ids.size() >= 2);
        evaluate(web, QStringLiteral("share(goods[%1])").arg(ids[0]));
        QVERIFY(waitFor([&] { return page->webShareView() != nullptr; }, 20000));
        // The QPointer becomes null when the first panel is destroyed, which a wait below relies
        // on.
        QPointer<MRcanWebShareView> first = page->webShareView();
        evaluate(web, QStringLiteral("share(goods[%1])").arg(ids[1]));
        // A second message while the first panel is up replaces that panel rather than stacking
        // another on it.
        QVERIFY(waitFor([&] { return page->webShareView() != first; }, 20000));
        QVERIFY(waitFor([&] { return first.isNull(); }));
        // After the replacement, exactly one panel and one mask remain in the window.
        QCOMPARE(m_window->findChildren<MRcanWebShareView *>().size(), 1);
        QCOMPARE(m_window->findChildren<QWidget *>(QStringLiteral("webShareMask")).size(), 1);
        QVERIFY(click(page->webShareView(), QStringLiteral("webShareButton100")));
        QVERIFY(waitFor([&] { return find<QWidget>(m_window.get(), "socialShareSheet") != nullptr; }));
        QVERIFY(click(m_window.get(), "socialShareSheetSend"));
        // The send's answer goes to the second caller; the first goods keeps its pending text.
        QVERIFY(waitForScript(
            web, QStringLiteral("document.getElementById('share-%1').textContent === '分享成功'").arg(ids[1])));
        QCOMPARE(
            evaluate(web, QStringLiteral("document.getElementById('share-%1').textContent").arg(ids[0])).toString(),
            QStringLiteral("正在分享…"));
    }

    void userLoginOpensTheSettings()
    {
        MRScanWebViewController *page =
            open([&](ViewController *p) { p->setValue(QStringLiteral("url"), storeUrl()); });
        QVERIFY(loaded(page, QStringLiteral("积分商城")));
        // login() is the store page's own function; it leads the page to push the settings scene,
        // here a StandInScreen.
        evaluate(page->webview(), "login()");
        QVERIFY(waitFor([&] { return m_nav->topViewController() != page; }, 20000));
        QVERIFY(qobject_cast<StandInScreen *>(m_nav->topViewController()));
    }

    // The same store page from another origin reaches no handler.
    void otherOriginsReachNoHandler()
    {
        // The same server reached as localhost instead of the data host, so the page has another
        // origin.
        const QString foreign =
            QStringLiteral("http://localhost:%1/goods/index.jhtml?client=1").arg(m_control.server().port());
        MRScanWebViewController *page = open([&](ViewController *p) { p->setValue(QStringLiteral("url"), foreign); });
        QVERIFY(loaded(page, QStringLiteral("积分商城")));
        // No bridge object is placed in a page from this origin.
        QCOMPARE(evaluate(page->webview(), "typeof window.lanyuBridge").toString(), QStringLiteral("undefined"));
        const QString firstGoods = evaluate(page->webview(), "Object.keys(goods)[0]").toString();
        evaluate(page->webview(), QStringLiteral("share(goods[%1]); login();").arg(firstGoods));
        // The calls wait for a bridge that never comes: a later round trip finds it still absent.
        QCOMPARE(evaluate(page->webview(), "typeof window.lanyuBridge").toString(), QStringLiteral("undefined"));
        // passTurn lets queued work run once more before the checks that no panel appeared and the
        // page is still on top.
        QVERIFY(passTurn());
        QVERIFY(!page->webShareView());
        QCOMPARE(m_nav->topViewController(), page);
    }

    void navigationsOutsideTheWebAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("handedOn");
        // handedOn says whether the page passes the target to the outside links; only tel and
        // mailto are passed on.
        QTest::newRow("tel") << "tel:10086" << true;
        QTest::newRow("mailto") << "mailto:news@lanyu.example" << true;
        QTest::newRow("file") << "file:///etc/hostname" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("app scheme") << "lanyu-cache://x" << false;
    }
    void navigationsOutsideTheWebAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(bool, handedOn);
        const QString start = dataUrl(QStringLiteral("/pages/link/%1.html").arg(kLinkArticle));
        MRScanWebViewController *page = open([&](ViewController *p) { p->setValue(QStringLiteral("url"), start); });
        QVERIFY(waitFor([&] { return !page->title().isEmpty() && !page->showsStop(); }, 30000));
        // A link the reader taps, and the same address set by script. The
        // engine asks the page about some of them only (none about a file,
        // none about a scheme set by script): a later tap that the page
        // refuses shows that both have had their answer.
        QSignalSpy refused(page, &MRScanWebViewController::navigationRefused);
        QVERIFY(tapLink(page->webview(), target));
        evaluate(page->webview(), QStringLiteral("location.href = '%1'").arg(target));
        // An address the page refuses, used as a marker that arrives after the two earlier
        // navigations.
        const QUrl after(QStringLiteral("lanyu-cache://after"));
        QVERIFY(tapLink(page->webview(), after.toString()));
        // Once the last refused address is the marker, both the tap and the script navigation have
        // had their answer.
        QVERIFY(waitFor([&] { return !refused.isEmpty() && refused.last().at(0).toUrl() == after; }));
        // The page never leaves its start address, whatever the target.
        QCOMPARE(page->webview()->url().toString(), start);
        // A handed-on target is recorded once, even though it was both tapped and set by script.
        QCOMPARE(m_links->opened(), handedOn ? QList<QUrl>{QUrl(target)} : QList<QUrl>{});
    }
};

LANYU_TEST(TestScanWebPage)
#include "tst_scan_web_page.moc"
