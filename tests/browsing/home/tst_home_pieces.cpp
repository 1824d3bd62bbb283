/*
 * Exercises pieces of the home: the channel subscription row, the web tab page, the drawer variant
 * and a themed gallery of rows and a tile. The tests share the store that AppServerFixture starts
 * once in initTestCase, so subscription changes persist between them. Small helpers read
 * subscriptions back from ChannelsHelper, record kSelectTabNotification posts, and build a home
 * window the way start-up does. The unsubscribe test subscribes every channel again before it
 * ends, so later tests see the default tabs, and cleanupTestCase returns to theme "0".
 */
#include "browsing/home/HomePageWebViewController.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/SUNViewController.h"
#include "browsing/home/SubscriptionCell.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "common/HPNewsPlayer.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "store/ChannelsHelper.h"
#include "support/AppServerFixture.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// Builds a fresh ChannelsHelper on each call, so the result reflects what the store holds at that
// moment rather than a cached list.
bool isSubscribed(int channelId)
{
    for (const Channels &c : ChannelsHelper().listSubscribeChannels())
        if (c.id == channelId)
            return true;
    return false;
}

// A channel of the default rows that is not subscribed.
Channels unsubscribedChannel()
{
    // Skips rows with id -1. If every row is subscribed it returns a default Channels, and the
    // callers treat id 0 as "none found".
    for (const Channels &c : ChannelsHelper().listChannels())
        if (c.isSubscribe == 0 && c.id != -1)
            return c;
    return {};
}

QColor titleColour(const SubscriptionCell &cell)
{
    // Reads the palette's WindowText colour, which is where the cell's state colour is compared.
    return cell.title()->palette().color(QPalette::WindowText);
}

// Counts the posts of kSelectTabNotification and keeps their objects.
struct SelectTabListener
{
    // Passed as the observer handle. The lambda captures this, so the listener must outlive any
    // post it may still receive.
    QObject owner;
    // Holds one entry per post, in arrival order, so a test can compare counts before and after a
    // click and check the last sender.
    QList<QObject *> objects;
    SelectTabListener()
    {
        NotificationCenter::defaultCenter().addObserver(
            &owner, kSelectTabNotification, QVariant(),
            [this](const Notification &n) { objects << n.object.value<QObject *>(); });
    }
};

// The home as the start-up builds it, its guide seen already.
struct HomeShown
{
    std::unique_ptr<Window> window = std::make_unique<Window>();
    // A raw pointer whose ownership passes to the NavigationController built in the constructor;
    // the struct itself never deletes it.
    SUNSlideSwitchDemoViewController *home = new SUNSlideSwitchDemoViewController;
    HomeShown()
    {
        // Storing the current app version under the guide key marks the guide as seen, so it does
        // not cover the home during the test.
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QString::fromLatin1(SUNSlideSwitchDemoViewController::kGuideVersionKey));
        window->makeKeyAndVisible();
        window->setRootViewController(new NavigationController(home));
        // A window that is not exposed only produces a warning, so callers still go on to read the
        // tabs.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("home window was not exposed");
    }
    QList<int> tabChannels() const
    {
        QList<int> ids;
        // Lists the channel id of each list controller in vcs() order, which lets tests compare
        // the tab set and its order against an earlier snapshot.
        for (HomePageNewsListViewController *list : home->vcs())
            ids << list->channel().id;
        return ids;
    }
};

// Stands in for the scenes the drawer takes from the storyboard.
class SceneStandIn : public ViewController
{
    Q_OBJECT
public:
    explicit SceneStandIn(const QColor &colour)
        : m_colour(colour)
    {}

protected:
    void viewDidLoad() override
    {
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, m_colour);
        view()->setPalette(palette);
    }

private:
    QColor m_colour;
};

} // namespace

// The channel subscription row, the channel tile, the web tab page and the
// drawer variant of the home.
class TestHomePieces : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void init()
    {
        // Running an empty task synchronously on the sign-in serial queue means any work already
        // queued there has run before each test touches the store.
        TQSingleton::share()->signInSerialQueue().sync([] {});
    }

    void subscriptionTogglesTheTableAndPostsLater()
    {
        const Channels channel = unsubscribedChannel();
        QVERIFY(channel.id != 0);
        SelectTabListener listener;
        SubscriptionCell cell;
        cell.setChannelId(channel.id);
        cell.setIsSubscription(false);
        cell.title()->setText(channel.name);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));

        struct Step
        {
            bool subscribed;
            const char *mark;
            QColor title;
        };
        // The cell starts unsubscribed, so the first click must subscribe and the second
        // unsubscribe. The steps run in that order, each with its expected mark image and title
        // colour.
        const QList<Step> steps = {{true, "btn_selected", QColor(229, 134, 79)},
                                   {false, "btn_add", QColor(134, 130, 126)}};
        for (const Step &step : steps) {
            // The count is taken before each click so the check that no post arrives yet, and then
            // exactly one, holds on both passes.
            const int postsBefore = int(listener.objects.size());
            QVERIFY(click(cell.subscribeButton()));
            QCOMPARE(cell.isSubscription(), step.subscribed);
            // The store is checked right after the click, which shows the write happens
            // synchronously while the notification waits for a later turn.
            QCOMPARE(isSubscribed(channel.id), step.subscribed); // written at once
            QCOMPARE(cell.subscription()->image(), Images::imageNamed(QLatin1String(step.mark)));
            QCOMPARE(titleColour(cell), step.title);
            // Posted on a later turn of the main loop, with the cell as object.
            QCOMPARE(listener.objects.size(), postsBefore);
            QTRY_COMPARE(listener.objects.size(), postsBefore + 1);
            QCOMPARE(listener.objects.last(), &cell);
        }
    }

    void subscriptionRebuildsTheHomeTabs()
    {
        const Channels channel = unsubscribedChannel();
        QVERIFY(channel.id != 0);
        HomeShown shown;
        const QList<int> before = shown.tabChannels();
        QVERIFY(!before.contains(channel.id));

        SubscriptionCell cell;
        cell.setChannelId(channel.id);
        // With its subscription state never set, the cell's first subscribe call adds the channel,
        // and the home must grow by exactly that one tab.
        cell.subscribe(&cell);
        QTRY_VERIFY(shown.tabChannels().contains(channel.id));
        QCOMPARE(shown.tabChannels().size(), before.size() + 1);

        cell.subscribe(&cell);
        // The second call removes the channel again, and the tabs must match the earlier snapshot
        // in both content and order.
        QTRY_COMPARE(shown.tabChannels(), before);
    }

    void unsubscribingEveryChannelLeavesNoTab()
    {
        const QList<Channels> subscribed = ChannelsHelper().listSubscribeChannels();
        HomeShown shown;
        // Shared pointers keep every cell alive until the restore loop, since each cell is the
        // object of a notification posted on a later turn.
        QList<std::shared_ptr<SubscriptionCell>> cells;
        for (const Channels &c : subscribed) {
            auto cell = std::make_shared<SubscriptionCell>();
            cell->setChannelId(c.id);
            cell->setIsSubscription(true);
            // Each cell is marked subscribed first, so this call unsubscribes its channel.
            cell->subscribe(cell.get());
            cells << cell;
        }
        QTRY_VERIFY(shown.tabChannels().isEmpty());
        QVERIFY(ChannelsHelper().listSubscribeChannels().isEmpty());
        // And back, for the tests after this one.
        for (const auto &cell : std::as_const(cells))
            cell->subscribe(cell.get());
        // Only the count is compared here; the order of the tabs after re-subscribing is not
        // checked.
        QTRY_COMPARE(shown.tabChannels().size(), int(subscribed.size()));
    }

    void webTabPageLoadsTheSettingsPageAndEmptiesThePlayer()
    {
        // The address points at the fixture's own server, so the page loads without going outside
        // it.
        const QString address = m_control.server().baseUrl().toString() + QStringLiteral("goods/index.jhtml?client=1");
        const QVariant previous = Settings::shared().value(Settings::SearchHomePage);
        Settings::shared().setValue(Settings::SearchHomePage, address);
        auto *page =
            qobject_cast<HomePageWebViewController *>(Storyboard::instantiate(SceneName::HomePageWebViewController));
        QVERIFY(page);
        auto window = showWindow(page);
        // The old setting is restored once the page is shown. The page->url() check below shows
        // the page had already taken the address by then.
        Settings::shared().setValue(Settings::SearchHomePage, previous);

        WebView *web = page->webView();
        QVERIFY(web);
        QCOMPARE(web->geometry(), QRect(QPoint(0, 0), Window::mainScreenSize()));
        QCOMPARE(web->palette().color(QPalette::Window), QColor(255, 127, 0));
        QCOMPARE(page->url(), address);
        // Loading is given up to 20 seconds, first to reach the URL and then to finish.
        QTRY_COMPARE_WITH_TIMEOUT(web->url(), QUrl(address), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!web->isLoading(), 20000);

        HPNewsPlayer *player = HPNewsPlayer::shareNewsPlayer();
        Channels channel;
        channel.id = 1;
        player->setChannel(channel);
        // The player is filled with one article and channel 1 before the call, so the asserts
        // below show that loadCurrentChannel clears both.
        player->setNewsArray(std::make_shared<ArticlesList>(ArticlesList{Articles::create()}));
        page->loadCurrentChannel();
        QVERIFY(!player->newsArray());
        QVERIFY(!player->channel().has_value());
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("home_web_tab")).isEmpty());
    }

    void drawerTakesItsScenesAndClosesByPanning()
    {
        const auto navigation =
            Storyboard::replaceScene(SceneName::navigation, [] { return new SceneStandIn(QColor(80, 140, 200)); });
        const auto menu = Storyboard::replaceScene(SceneName::VqMenuViewController,
                                                   [] { return new SceneStandIn(QColor(60, 60, 60)); });
        auto *drawer = qobject_cast<SUNViewController *>(Storyboard::instantiate(SceneName::SUNViewController));
        QVERIFY(drawer);
        auto window = showWindow(drawer);
        Storyboard::replaceScene(SceneName::navigation, navigation);
        Storyboard::replaceScene(SceneName::VqMenuViewController, menu);

        QVERIFY(qobject_cast<SceneStandIn *>(drawer->centerViewController()));
        QVERIFY(qobject_cast<SceneStandIn *>(drawer->leftDrawerViewController()));
        QVERIFY(!drawer->rightDrawerViewController());
        // The widths and gesture masks are compared as the plain values the drawer is configured
        // with.
        QCOMPARE(drawer->maximumLeftDrawerWidth(), 250.0);
        QCOMPARE(drawer->maximumRightDrawerWidth(), 250.0);
        QCOMPARE(drawer->openDrawerGestureModeMask(), 16);
        QCOMPARE(drawer->closeDrawerGestureModeMask(), 4);
        QWidget *centre = drawer->centerContainerView();
        QWidget *left = drawer->leftDrawerViewController()->view();
        // The left drawer has no parent while closed; it is attached to the drawer's view only
        // when it opens.
        QVERIFY(!left->parentWidget());

        // No gesture opens it: a drag to the right leaves everything in place,
        // also once whatever it might have started has run its course.
        Finger finger(window.get());
        {
            TestTime time;
            finger.drag({60, 300}, {300, 300});
            time.advance(1000);
            QCOMPARE(drawer->openSide(), DrawerController::Side::None);
            QCOMPARE(centre->x(), 0);
        }

        // Opened from code, the drawer trails by half its width and arrives.
        bool done = false;
        drawer->openDrawerSide(DrawerController::Side::Left, true, [&done](bool finished) { done = finished; });
        // Waits for a moment mid-animation, with the left drawer attached and the centre partway,
        // so the trailing offset can be sampled.
        QTRY_VERIFY(left->parentWidget() == drawer->view() && centre->x() > 60 && centre->x() < 190);
        // Both follow one fractional progress, each rounded on its own: a point apart at most.
        const int trailing = int(std::lround(-125.0 * (1 - centre->x() / 250.0)));
        QVERIFY2(qAbs(left->x() - trailing) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(left->x()).arg(trailing)));
        QTRY_VERIFY(done);
        QCOMPARE(drawer->openSide(), DrawerController::Side::Left);
        QCOMPARE(centre->x(), 250);
        // Fully open, the drawer fills the window's height at its maximum width, and the centre
        // sits exactly that width to the right.
        QCOMPARE(left->geometry(), QRect(0, 0, 250, window->height()));
        QVERIFY(left->isVisible());
        QVERIFY(!grabScreenshot(window.get(), QStringLiteral("drawer_open")).isEmpty());

        // A pan on the centre closes it.
        finger.drag({300, 300}, {40, 300});
        // The pan has to bring both the side and the centre back to rest, after which the drawer
        // is detached again.
        QTRY_COMPARE(drawer->openSide(), DrawerController::Side::None);
        QTRY_COMPARE(centre->x(), 0);
        QVERIFY(!left->parentWidget());
    }

    void gallery_data() { addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);
        QWidget board;
        board.resize(320, 250);
        QPalette palette = board.palette();
        palette.setColor(QPalette::Window, Qt::white);
        board.setPalette(palette);
        board.setAutoFillBackground(true);
        const QList<Channels> channels = ChannelsHelper().listChannels();
        // Draws at most three rows, fewer if the store has fewer channels. i != 1 leaves only the
        // middle row unsubscribed.
        for (int i = 0; i < 3 && i < channels.size(); ++i) {
            auto *cell =
                new SubscriptionCell(TableViewCellStyle::Default, QLatin1String(SubscriptionCell::kIdentifier), &board);
            cell->setGeometry(0, i * 44, 320, 44);
            cell->title()->setText(channels.at(i).name);
            cell->setChannelId(channels.at(i).id);
            cell->setIsSubscription(i != 1);
            // Toggling twice ends in the starting state but runs the cell's own update, so the
            // mark and title colour are set as the cell sets them.
            cell->subscribe(cell); // shows the mark for the opposite state…
            cell->subscribe(cell); // …and back
        }
        auto *tile = new ChannelSubscribeImageView(QRect(15, 145, 90, 90), &board);
        tile->titleLabel()->setText(QStringLiteral("澜屿通"));
        tile->channelsImage()->setImage(Images::imageNamed(QStringLiteral("HomePage_default_small")));
        tile->selectedImageView()->setImage(Images::imageNamed(QStringLiteral("btn_selected")));
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QVERIFY(!grabScreenshot(&board, QStringLiteral("subscription_rows") + suffix).isEmpty());
        // Lets the notifications posted by the six toggles run while the board and its cells still
        // exist.
        QVERIFY(passTurn()); // the posts of the toggles
    }
};

LANYU_TEST(TestHomePieces)
#include "tst_home_pieces.moc"
