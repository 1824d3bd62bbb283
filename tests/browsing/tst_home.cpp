/*
 * Tests the home screen against a controllable sample server, building the start-up view tree
 * through HomeTree and driving it with taps, clicks and direct calls. Each test then checks the
 * server's request logs, stored user defaults and the overlays the home places on the window. init
 * drains the sign-in queue, resets the server and deletes the stored user record, the failed-award
 * file and three defaults keys. Each test therefore starts as a first launch of this version
 * unless it calls seeGuide before building the tree. scoreTypesSent reads the award types from the
 * log kept under 1207, and the log under 1209 counts task requests.
 */
#include "browsing/HPLastShowMissionTime.h"
#include "browsing/HomePageNewsListViewController.h"
#include "browsing/SUNSlideSwitchDemoViewController.h"
#include "browsing/TQSideMenuViewController.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "personal/BSFailedIntegeralModel.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/ChannelsHelper.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"

#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace lanyu::test;

namespace {

// Defaults key holding the app version whose guide counts as seen; seeGuide writes the current
// version here, init removes it, and the home writes it itself on first load.
const QString kGuideKey = QString::fromLatin1(SUNSlideSwitchDemoViewController::kGuideVersionKey);

// Stands in for the in-app web page and keeps what it was handed.
class StoreStandIn : public ViewController
{
    Q_OBJECT
};

// The home tree as the start-up builds it, on a key window that exists
// before the home loads.
struct HomeTree
{
    // The window is made key before any controller exists, so overlays the home adds during its
    // load (guide, night layer, HUDs) find it; container children are set before the container is
    // wrapped and made root.
    HomeTree()
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        container = new TQSideMenuViewController;
        // A storyboard that yields no menu scene falls back to a bare ViewController, so the
        // container always has a left side.
        menu = Storyboard::instantiate(QStringLiteral("BSMenuViewController"));
        if (!menu)
            menu = new ViewController;
        home = new SUNSlideSwitchDemoViewController;
        centre = new NavigationController(home);
        container->setLeftViewController(menu);
        container->setCenterViewController(centre);
        outer = new NavigationController(container);
        window->setRootViewController(outer);
        // A window that never appears only warns; the test goes on and fails on its own checks
        // instead.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("home window was not exposed");
    }
    ~HomeTree()
    {
        // The overlays on the window go with it.
        window.reset();
    }

    std::unique_ptr<Window> window;
    TQSideMenuViewController *container = nullptr;
    ViewController *menu = nullptr;
    SUNSlideSwitchDemoViewController *home = nullptr;
    NavigationController *centre = nullptr;
    NavigationController *outer = nullptr;
};

// Keeps log order and reads envelope.body.scoreType from each 1207 entry; a missing level yields
// -1 rather than dropping the entry, so an opening award followed by a guide touch reads {1, 50}.
QList<int> scoreTypesSent(ServerControl &control)
{
    QList<int> types;
    for (const QJsonValue &entry : control.log(1207))
        types << entry.toObject().value("envelope").toObject().value("body").toObject().value("scoreType").toInt(-1);
    return types;
}

// The theme may change after changeTheme returns, so this polls themeId for up to 10 seconds and
// returns false if it never matches.
bool switchTheme(const QString &id)
{
    BSThemeManager::shareThemeManager()->changeTheme(id);
    return QTest::qWaitFor([&] { return BSThemeManager::shareThemeManager()->themeId() == id; }, 10000);
}

} // namespace

class TestHome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        // The database is created once for the whole run, not per test.
        VqDBManager::defaultDBManager()->createDB();
    }

    void init()
    {
        // An empty synchronous block waits for sign-in work left by the previous test, so it
        // cannot write into the freshly reset log or files.
        TQSingleton::share()->signInSerialQueue().sync([] {});
        QVERIFY(m_control.reset());
        QFile::remove(UserInfo::archivePath());
        QFile::remove(TQDocumentManager::getFailedIntegeralPath());
        auto &defaults = UserDefaults::standard();
        defaults.removeObjectForKey(kGuideKey);
        defaults.removeObjectForKey(QStringLiteral("MRVTQLastChannelIndex"));
        defaults.removeObjectForKey(QString::fromLatin1(HPLastShowMissionTime::kDateKey));
    }

    void tabsForTheSubscribedChannelsInOrder()
    {
        seeGuide();
        HomeTree tree;
        QList<Channels> subscribed;
        // Channels with id -1 get no tab, so they are left out of the expected order.
        for (const Channels &c : ChannelsHelper().listSubscribeChannels())
            if (c.id != -1)
                subscribed << c;
        QVERIFY(!subscribed.isEmpty());
        const auto lists = tree.home->vcs();
        QCOMPARE(lists.size(), subscribed.size());
        for (int i = 0; i < lists.size(); ++i) {
            QCOMPARE(lists.at(i)->channel().id, subscribed.at(i).id);
            QCOMPARE(lists.at(i)->title(), subscribed.at(i).name);
            QCOMPARE(tree.home->slideSwitchView()->tabAt(i)->text(), subscribed.at(i).name);
        }
        // The first tab is selected and stored.
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")), QStringLiteral("0"));
        // A tap on the second tab selects it and remembers it.
        QWidget *tab = tree.home->slideSwitchView()->tabAt(1);
        Finger(tree.window.get()).tap(tab->mapTo(tree.window.get(), tab->rect().center()));
        QTRY_COMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")),
                     QStringLiteral("1"));
    }

    // No seeGuide here, so the stored guide version is absent and this load counts as the first of
    // the version.
    void firstLoadOfAVersionShowsTheGuideAndWaitsWithTheTasks()
    {
        HomeTree tree;
        NGNewcomerGuide *guide = tree.home->maskView();
        QVERIFY(guide);
        QVERIFY(guide->isVisible());
        QCOMPARE(guide->parentWidget(), tree.window.get());
        // Recorded at once, before the reader touches it.
        QCOMPARE(UserDefaults::standard().integerForKey(kGuideKey), qint64(CheckVersionHelper::appVersion()));
        // The guide's one clear area is the tab strip: inset 5 on each side, at y 64, 31 high; a
        // 375-wide window gives QRectF(5, 64, 365, 31).
        QCOMPARE(guide->clearBoundsArray(),
                 QStringList{NGNewcomerGuide::stringFromRect(QRectF(5, 64, tree.window->width() - 10, 31))});
        QVERIFY(find<QWidget>(guide, "guideClick"));
        QVERIFY(find<QWidget>(guide, "guideSlide"));
        // The opening award went out; no task count yet.
        QTRY_COMPARE(scoreTypesSent(m_control), QList<int>{1});
        // A short pause gives an early task request time to show up before asserting there is
        // none.
        QTest::qWait(300);
        QCOMPARE(m_control.log(1209).size(), 0);
        grabScreenshot(tree.window.get(), QStringLiteral("home_guide"));

        // Touching the guide awards its points, shows them, then asks for the tasks.
        Finger(tree.window.get()).tap({200, 400});
        // Any tap on the guide dismisses it; 200,400 is just a point inside the window.
        QTRY_VERIFY(!tree.home->maskView());
        QTRY_COMPARE(scoreTypesSent(m_control), (QList<int>{1, 50}));
        QTRY_VERIFY(toastText(tree).startsWith(QStringLiteral("积分+")));
        QTRY_COMPARE(m_control.log(1209).size(), 1);
    }

    void laterLoadsAskForTheTasksAtOnceAndShowNoGuide()
    {
        seeGuide();
        HomeTree tree;
        QVERIFY(!tree.home->maskView());
        QTRY_COMPARE(m_control.log(1209).size(), 1);
        QTRY_COMPARE(scoreTypesSent(m_control), QList<int>{1});
        // The opening award is never announced.
        QTest::qWait(300);
        QVERIFY(toastText(tree).isEmpty());
    }

    // The stored failure holds award type 3; after the load resends it, the stored list must be
    // empty, with a missing list counting as empty.
    void failedAwardsAreReplayedAtLoad()
    {
        seeGuide();
        QVERIFY(BSFailedIntegeralModel::insert({3, 1001}));
        HomeTree tree;
        QTRY_VERIFY(scoreTypesSent(m_control).contains(3));
        QTRY_COMPARE(BSFailedIntegeralModel::getFailedModelList().value_or(QList<BSFailedIntegeralModel>{}).size(), 0);
    }

    // The reminder is expected whenever either count is non-zero; both zero gives nothing.
    void dailyReminder_data()
    {
        QTest::addColumn<qint64>("tasks");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<bool>("shows");
        QTest::newRow("nothing to say") << qint64(0) << qint64(0) << false;
        QTest::newRow("open tasks, no points") << qint64(3) << qint64(0) << true;
        QTest::newRow("points only") << qint64(0) << qint64(12) << true;
    }
    // The load's own reminder is waited for and deleted, and the date key cleared, so the direct
    // call below is the day's first and alone decides what shows.
    void dailyReminder()
    {
        QFETCH(qint64, tasks);
        QFETCH(qint64, score);
        QFETCH(bool, shows);
        seeGuide();
        HomeTree tree;
        QTRY_COMPARE(m_control.log(1209).size(), 1);
        // The load's own answer may show today's reminder: let it come first.
        const bool remindedOnLoad =
            QTest::qWaitFor([&] { return !tree.window->findChildren<MRCustomHUD *>().isEmpty(); }, 5000);
        Q_UNUSED(remindedOnLoad)
        qDeleteAll(tree.window->findChildren<MRCustomHUD *>());
        UserDefaults::standard().removeObjectForKey(QString::fromLatin1(HPLastShowMissionTime::kDateKey));

        tree.home->getTheNewestWith(tasks, score);
        // At 1.5 seconds nothing may show yet; the reminder comes later, and the QTRY below waits
        // for it.
        QTest::qWait(1500);
        QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty()); // two seconds later, not before
        if (!shows) {
            QTest::qWait(1000);
            QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty());
            return;
        }
        QTRY_COMPARE(tree.window->findChildren<MRCustomHUD *>().size(), 1);
        const QString text = tree.window->findChildren<MRCustomHUD *>().first()->attributeStr();
        QVERIFY(text.contains(QStringLiteral("您现在有%1积分").arg(score)));
        QVERIFY(text.contains(QStringLiteral("font-size:17px\">%1</span>个任务没完成哦").arg(tasks)));
        if (tasks == 3)
            grabScreenshot(tree.window.get(), QStringLiteral("home_task_reminder"));

        // The same day again: nothing more.
        qDeleteAll(tree.window->findChildren<MRCustomHUD *>());
        // The first reminder stored today's date, so a second call the same day shows nothing even
        // after 2.5 seconds.
        tree.home->getTheNewestWith(tasks, score);
        QTest::qWait(2500);
        QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty());
    }

    // %USER% is replaced by the percent-encoded user id after sign-in; the microblog UID "wb&9"
    // shows as wb%269 because & encodes to %26; nobody signed in adds no suffix.
    void pointsButtonOpensTheExchangeStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("nobody") << 0 << QString();
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << "&userId=%USER%&token=qq-7&type=3";
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << "&userId=%USER%&token=wb%269&type=1";
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << "&userId=%USER%&token=sys-1&type=6";
    }
    void pointsButtonOpensTheExchangeStore()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        seeGuide();
        UserInfo login;
        login.userId = QStringLiteral("u+1");
        login.loginStaus = kind;
        login.qqUID = QStringLiteral("qq-7");
        login.weiboUID = QStringLiteral("wb&9");
        login.systemUID = QStringLiteral("sys-1");
        QVERIFY(UserInfo::writeUserInfo(login));
        QPointer<ViewController> opened;
        // The store scene is swapped for StoreStandIn so the test can read what it was handed; the
        // previous factory is put back once it has opened.
        const auto previous = Storyboard::replaceScene(QStringLiteral("MRScanWebViewController"), [&opened] {
            auto *page = new StoreStandIn;
            opened = page;
            return page;
        });
        HomeTree tree;
        // Signed in (the opening award has gone out), so the user id stays put.
        QTRY_VERIFY(scoreTypesSent(m_control).contains(1));
        QVERIFY(click(tree.window.get(), QStringLiteral("homePointsButton")));
        QTRY_VERIFY(opened);
        Storyboard::replaceScene(QStringLiteral("MRScanWebViewController"), previous);
        // The sign-in gives the record the server's user id.
        const QString userId = QString::fromLatin1(QUrl::toPercentEncoding(UserInfo::readUserInfo()->userId));
        suffix.replace(QStringLiteral("%USER%"), userId);
        QCOMPARE(opened->value("url").toString(),
                 Settings::shared().dataBaseAddress() + "/goods/index.jhtml?client=1" + suffix);
        QCOMPARE(opened->value("isIntegralStore").toBool(), true);
        // The store is pushed on the centre navigation, not the outer one.
        QTRY_COMPARE(tree.centre->topViewController(), opened.data());
    }

    void menuButtonOpensTheContainer()
    {
        seeGuide();
        HomeTree tree;
        QVERIFY(click(tree.window.get(), QStringLiteral("homeMenuButton")));
        QTRY_VERIFY(tree.container->isOpen());
    }

    // The veil starts fully transparent by day; theme "1" makes it black at alpha 76, and theme
    // "0" clears it again.
    void nightVeilFollowsTheTheme()
    {
        seeGuide();
        HomeTree tree;
        QWidget *layer = tree.home->nightLayer();
        QVERIFY(layer);
        QCOMPARE(layer->parentWidget(), tree.window.get());
        QCOMPARE(layer->palette().color(QPalette::Window).alpha(), 0);
        grabScreenshot(tree.window.get(), QStringLiteral("home_day"));
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        grabScreenshot(tree.window.get(), QStringLiteral("home_menu_open_day"));
        tree.container->showCenterWithAnimation();
        // The menu view must be detached before the theme switch, so the later stacking check sees
        // only the home's own children.
        QTRY_VERIFY(!tree.container->isOpen() && tree.menu->view()->parentWidget() == nullptr);

        QVERIFY(switchTheme(QStringLiteral("1")));
        QTRY_COMPARE(layer->palette().color(QPalette::Window), QColor(0, 0, 0, 76));
        // Everything on the window lies below the veil.
        QTest::qWait(50);
        // Being the window's last child means the layer sits above every other child widget.
        QCOMPARE(tree.window->children().last(), layer);
        grabScreenshot(tree.window.get(), QStringLiteral("home_night"));
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        grabScreenshot(tree.window.get(), QStringLiteral("home_menu_open_night"));

        QVERIFY(switchTheme(QStringLiteral("0")));
        QCOMPARE(layer->palette().color(QPalette::Window).alpha(), 0);
    }

private:
    // The guide of this version counts as seen.
    static void seeGuide() { UserDefaults::standard().setObject(CheckVersionHelper::appVersion(), kGuideKey); }

    // Returns the text of the first visible HUD with a single label, or an empty string when there
    // is none, which the no-announcement check relies on.
    static QString toastText(HomeTree &tree)
    {
        for (MRCustomHUD *hud : tree.window->findChildren<MRCustomHUD *>())
            if (hud->isVisible() && hud->singleLabel())
                return hud->singleLabel()->text();
        return {};
    }

    // One server for all tests; init resets it before each.
    ServerControl m_control;
};

LANYU_TEST(TestHome)
#include "tst_home.moc"
