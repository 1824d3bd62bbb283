/*
 * Tests HomePageNewsListViewController as a reader meets it, against the sample server and the
 * store. The areas covered are first open, the refresh gate, paging, offline reading, server
 * faults, read marks, notifications, empty channels, theme colours, and the screens that rows and
 * adverts open. Home builds a list under a navigation stack in a shown window. storePages fills
 * the store through a HomePageNewsListDataController, and writeGate writes the refresh record that
 * decides whether opening a list also asks the server. init clears the articles, adverts, refresh
 * record and shared channel and makes a new NetworkMonitor, so each test starts with nothing
 * stored. The request log's counts show whether the list went to the server.
 */
#include "browsing/carousel/CWCycleScrollView.h"
#include "browsing/newslist/HPNewsContentCell.h"
#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "common/HPNewsPlayer.h"
#include "net/TQSingleton.h"
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "support/AdvanceTry.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/base/MRVTQShowNoDataView.h"
#include "ui/theme/BSThemeManager.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// The channels of the sample server (72 articles and 3 adverts each) and one
// it knows nothing of.
Channels namedChannel(int id, const QString &name = QStringLiteral("澜屿通"))
{
    Channels c;
    c.id = id;
    c.name = name;
    return c;
}

// The class of the screen the list opened: the real screens of every area.
QString classOf(const ViewController *screen)
{
    // Returns the class name from the meta-object, or an empty string for no screen. Tests compare
    // it with the names of the real screen classes.
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

QString labelText(ViewController *screen, const QString &objectName)
{
    // Finds the label by object name under the screen's view. A missing screen or label gives
    // empty text.
    auto *label = screen ? find<QLabel>(screen->view(), objectName) : nullptr;
    return label ? label->text() : QString();
}

// One list on a home page inside a navigation stack in a shown window.
struct Home
{
    ViewController *home = new ViewController;
    NavigationController *nav = new NavigationController(home);
    HomePageNewsListViewController *list = new HomePageNewsListViewController;
    std::unique_ptr<Window> window = std::make_unique<Window>();

    explicit Home(const Channels &c)
    {
        list->setChannel(c);
        list->setTitle(c.name);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        home->addChildViewController(list);
        list->view()->setParent(home->view());
        // Fills home's view below a 64-pixel top band, unlike the gallery's move, so the table has
        // a full height to page and scroll in.
        list->view()->setGeometry(0, 64, home->view()->width(), home->view()->height() - 64);
        list->view()->show();
        list->didMoveToParentViewController(home);
    }
    ViewController *top() const { return nav->topViewController(); }
    int rows() const { return int(list->dataArray()->size()); }
    // Uses isHidden and not isVisible, so the check does not depend on the window being exposed.
    bool emptyViewShown() const { return list->noDataView() && !list->noDataView()->isHidden(); }
    bool refreshing() const { return list->refreshHeader() && list->refreshHeader()->isRefreshing(); }
    bool footerShows(QLabel *label) const { return label && !label->isHidden(); }
};

void writeGate(int channelId, double secondsAgo)
{
    // The key is the channel id as text. The value is epoch seconds minus secondsAgo, printed with
    // %f. For example, secondsAgo 600 records a refresh ten minutes ago, and 0 records one now.
    // The file is truncated, so records for other channels are dropped.
    HPNewsContentLastRefreshOperation::Dictionary d;
    d.insert(QString::number(channelId),
             QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - secondsAgo));
    QFile file(HPNewsContentLastRefreshOperation::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(HPNewsContentLastRefreshOperation::writePropertyList(d));
}

} // namespace

// The channel news list against the sample server and the sandbox's store.
class TestNewsListScreen : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<NetworkMonitor> m_monitor;

    // Fills channel id's store with its first server pages.
    void storePages(int id, int pages)
    {
        HomePageNewsListDataController ctl;
        int answers = 0;
        // Counts page answers, success or failure, so the wait ends once every requested page has
        // answered.
        struct Counter : HomePageNewsListDataCtlProtocol
        {
            int *n;
            void getArtilcels(const ArticlesList &, int, bool, int, const Channels &) override { ++*n; }
            void getAdverts(const QList<Advertisement> &) override {}
            void doHeaderRefresh() override {}
        } counter;
        counter.n = &answers;
        ctl.setDelegate(&counter);
        // All pages are requested at once. The wait below needs exactly as many answers as pages.
        for (int p = 1; p <= pages; ++p)
            ctl.getArtilcelListWithChannelFromNetwork(namedChannel(id), p);
        QVERIFY(QTest::qWaitFor([&] { return answers == pages; }, 15000));
    }

    // A list shown with the channel's first page stored, the gate closed.
    std::unique_ptr<Home> openWithStoredPage(int id)
    {
        storePages(id, 1);
        // A refresh record of now shuts the gate, so opening shows the stored page without
        // starting a server refresh.
        writeGate(id, 0);
        auto h = std::make_unique<Home>(namedChannel(id));
        h->list->loadCurrentChannel();
        // Only a warning: the callers check the row count themselves.
        if (!QTest::qWaitFor([&] { return h->rows() == 20; }, 10000))
            qWarning("the stored page did not show");
        return h;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        QFile::remove(HPNewsContentLastRefreshOperation::filePath());
        // Deletes every stored article outright, as every test must start with an empty store.
        ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner);
        AdvertisementHelper().deleteAllAdvertisement();
        // A new monitor each test. Tests call setStatus on it to play offline and back online.
        m_monitor = std::make_unique<NetworkMonitor>(QString());
        TQSingleton::share()->setChannel(std::nullopt);
    }

    void firstOpenShowsTheStoreThenTheServer()
    {
        Home h(namedChannel(1));
        h.list->loadCurrentChannel();
        // Nothing stored: the empty view at once, then one refresh from the server.
        QVERIFY(h.emptyViewShown());
        // loadCurrentChannel sets the shared channel. The player is given the same data array
        // object the list shows.
        QCOMPARE(TQSingleton::share()->channel()->id, 1);
        QCOMPARE(HPNewsPlayer::shareNewsPlayer()->newsArray(), h.list->dataArray());
        QTRY_COMPARE_WITH_TIMEOUT(h.rows(), 20, 15000);
        QTRY_VERIFY(!h.refreshing());
        QVERIFY(!h.emptyViewShown());
        // Once adverts arrive, the carousel becomes the table's header, with one page for each of
        // the sample channel's three adverts.
        QCOMPARE(h.list->customTableView()->tableHeaderView(), h.list->cycleScrollView());
        QTRY_COMPARE(h.list->cycleScrollView()->pageControl()->numberOfPages(), 3);
        // The finished refresh wrote channel 1's key into the refresh record.
        QVERIFY(HPNewsContentLastRefreshOperation().getSettingDataArray()->contains(QStringLiteral("1")));
        // Rows and player queue are the same objects.
        QCOMPARE(HPNewsPlayer::shareNewsPlayer()->newsArray()->first(), h.list->dataArray()->first());

        // A second visit within the gate's half hour starts nothing. On a
        // loaded machine the empty store page can answer after the first
        // refresh has begun, and then asks for a refresh of its own a second
        // later: that one belongs to the first visit, so it is dropped (or, if
        // it has begun, seen to its end) before counting.
        Dispatch::cancelAfter(h.list);
        QTRY_VERIFY(!h.refreshing());
        // Counts list requests so far, so only requests from the second visit below can change the
        // count.
        const int sent = int(m_control.log(1021).size());
        TestTime time;
        h.list->loadCurrentChannel();
        // Moves past the second and a half in which a gated refresh would start.
        time.advance(1500);
        QVERIFY(!h.refreshing());
        QVERIFY(serverRoundTrip());
        QCOMPARE(int(m_control.log(1021).size()), sent);
    }

    void storedRowsShowFirstAndTheGateRefreshes_data()
    {
        QTest::addColumn<double>("lastRefreshAgo");
        QTest::addColumn<bool>("refreshes");
        // Ten minutes is within the gate's half hour, so no refresh. Thirty-one minutes is past
        // it, so the list refreshes.
        QTest::newRow("10 minutes ago") << 600.0 << false;
        QTest::newRow("31 minutes ago") << 1860.0 << true;
    }
    void storedRowsShowFirstAndTheGateRefreshes()
    {
        QFETCH(double, lastRefreshAgo);
        QFETCH(bool, refreshes);
        // One stored page of channel 2, shown from the store whatever the gate says.
        storePages(2, 1);
        writeGate(2, lastRefreshAgo);
        const int before = int(m_control.log(1021).size());
        TestTime time;
        Home h(namedChannel(2));
        h.list->loadCurrentChannel();
        QTRY_COMPARE(h.rows(), 20); // from the store
        QVERIFY(!h.emptyViewShown());
        // The gate's refresh begins within a second and a half of the opening, or never.
        time.advance(1600);
        if (refreshes) {
            QTRY_VERIFY(int(m_control.log(1021).size()) > before);
        } else {
            QVERIFY(!h.refreshing());
            QVERIFY(serverRoundTrip());
            QCOMPARE(int(m_control.log(1021).size()), before);
        }
    }

    void pagingToTheEndFromTheServer()
    {
        // Sample channels hold 72 articles and pages are 20 long. Rows go 20, 40, 60, 72. The
        // fourth loadMoreIn asks for page 5, which is empty, so its row count is not awaited and
        // the no-more footer shows instead.
        Home h(namedChannel(3));
        h.list->loadCurrentChannel();
        QTRY_COMPARE_WITH_TIMEOUT(h.rows(), 20, 15000);
        QTRY_VERIFY(!h.refreshing());
        int expected = 20;
        for (int load = 0; load < 4; ++load) {
            h.list->loadMoreIn();
            expected = qMin(72, expected + 20);
            if (load < 3)
                QTRY_COMPARE_WITH_TIMEOUT(h.rows(), expected, 15000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(h.footerShows(h.list->footView()->noMoreLabel()), 15000);
        // Paging stopped at the channel's 72 articles. The last list request asked for pageIndex
        // 5.
        QCOMPARE(h.rows(), 72);
        QCOMPARE(m_control.lastBody(1021).value(QLatin1String("pageIndex")).toInt(), 5);
    }

    void offlinePagesComeFromTheStore()
    {
        // Two pages, 40 rows, stored while the server is still in reach.
        storePages(4, 2);
        Home h(namedChannel(4));
        m_monitor->setStatus(NetworkMonitor::NotReachable); // the first report: offline
        // firstNewworkStatic is -1 after the first, offline status report. It is still -1 after
        // the later change to reachable.
        QCOMPARE(h.list->firstNewworkStatic(), -1);
        writeGate(4, 0);
        h.list->loadCurrentChannel();
        // Offline, the first page and the next come from the store. sent shows that no list
        // request goes out.
        QTRY_COMPARE(h.rows(), 20);
        const int sent = int(m_control.log(1021).size());
        h.list->loadMoreIn();
        QTRY_COMPARE(h.rows(), 40);
        h.list->loadMoreIn();
        // The third page has no stored rows, and the footer offers getNewest.
        QTRY_VERIFY(h.footerShows(h.list->footView()->getNewest())); // the store is used up
        QCOMPARE(int(m_control.log(1021).size()), sent);
        // Reachable again: later pages come from the server.
        m_monitor->setStatus(NetworkMonitor::ReachableViaWiFi);
        QCOMPARE(h.list->firstNewworkStatic(), -1);
        h.list->loadMoreIn();
        QTRY_VERIFY_WITH_TIMEOUT(int(m_control.log(1021).size()) > sent, 10000);
    }

    void serverFaultsLeaveAUsableList_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        // Every row but slow fails the load-more request. Slow only delays the answer by 800
        // milliseconds, so it succeeds.
        QTest::newRow("dropped") << QJsonObject{{"kind", "drop"}, {"msgCode", 1021}, {"count", 2}};
        QTest::newRow("http 500") << QJsonObject{{"kind", "http"}, {"msgCode", 1021}};
        QTest::newRow("bad json") << QJsonObject{{"kind", "badJson"}, {"msgCode", 1021}};
        QTest::newRow("wrong type") << QJsonObject{{"kind", "wrongType"}, {"msgCode", 1021}};
        QTest::newRow("empty body") << QJsonObject{{"kind", "emptyBody"}, {"msgCode", 1021}};
        QTest::newRow("truncated") << QJsonObject{{"kind", "truncate"}, {"msgCode", 1021}};
        QTest::newRow("refused") << QJsonObject{{"kind", "ret"}, {"msgCode", 1021}, {"ret", 1}};
        QTest::newRow("invalid session") << QJsonObject{{"kind", "ret"}, {"msgCode", 1021}, {"ret", 2}};
        QTest::newRow("slow") << QJsonObject{{"kind", "delay"}, {"msgCode", 1021}, {"delayMs", 800}};
    }
    void serverFaultsLeaveAUsableList()
    {
        QFETCH(QJsonObject, fault);
        const std::unique_ptr<Home> shown = openWithStoredPage(5);
        Home &h = *shown;
        QCOMPARE(h.rows(), 20);
        QVERIFY(m_control.fault(fault));
        h.list->loadMoreIn();
        // The load-more request reached the server before its outcome is checked.
        QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1021).size() >= 1, 10000);
        const bool slow = fault.value(QLatin1String("kind")) == QLatin1String("delay");
        if (slow) {
            QTRY_COMPARE_WITH_TIMEOUT(h.rows(), 40, 10000);
        } else {
            // A failed page leaves the 20 rows in place and shows the retry label in the footer.
            QTRY_VERIFY_WITH_TIMEOUT(h.footerShows(h.list->footView()->retrylabel()), 10000);
            QCOMPARE(h.rows(), 20);
            // A retry asks the same page again and succeeds.
            h.list->loadMoreRetry();
            QTRY_COMPARE_WITH_TIMEOUT(h.rows(), 40, 10000);
        }
        QVERIFY(!h.refreshing());
    }

    void readMarksGreyRows()
    {
        const std::unique_ptr<Home> shown = openWithStoredPage(6);
        Home &h = *shown;
        QCOMPARE(h.rows(), 20);
        // Waits until the first row's cell exists, so titleColour reads a real cell.
        QTRY_VERIFY(h.list->customTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        const ArticlesPtr first = h.list->dataArray()->first();
        auto titleColour = [&] {
            auto *cell = qobject_cast<HPNewsContentCell *>(
                h.list->customTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
            return cell ? cell->title()->palette().color(QPalette::WindowText) : QColor();
        };
        const QColor unread = titleColour();
        // Read rows are drawn with this grey, which must differ from the unread colour.
        const QColor grey(170, 170, 170);
        QVERIFY(unread != grey);

        // The reading page marks the row object itself, then tells the lists.
        first->hasRead = QDateTime::currentDateTime();
        NotificationCenter &center = NotificationCenter::defaultCenter();
        // A notification naming another channel leaves this list as it was. passTurn gives it one
        // turn to act.
        center.post(kRefreshTableWhenHasRead, QVariant::fromValue(namedChannel(7)));
        QVERIFY(passTurn());
        QCOMPARE(titleColour(), unread); // another channel's mark
        center.post(kRefreshTableWhenHasRead, QVariant::fromValue(namedChannel(6)));
        QTRY_COMPARE(titleColour(), grey);

        // A notification naming channel 0 also reloads this list. A read mark at epoch second 0
        // shows as unread.
        first->hasRead = QDateTime::fromSecsSinceEpoch(0);
        center.post(kRefreshTableWhenHasRead, QVariant::fromValue(namedChannel(0)));
        QTRY_COMPARE(titleColour(), unread);
        first->hasRead = QDateTime::currentDateTime();
        // A notification with no channel at all reloads this list too.
        center.post(kRefreshTableWhenHasRead);
        QTRY_COMPARE(titleColour(), grey);
    }

    void offlineDownloadReloadsFromTheStore()
    {
        // A shut gate, yet the empty list still refreshes itself once. That refresh must finish
        // before the store is refilled.
        writeGate(8, 0);
        const int sent = int(m_control.log(1021).size());
        TestTime time;
        Home h(namedChannel(8));
        h.list->loadCurrentChannel();
        // The empty list's own refresh: let it land.
        ADVANCE_TRY_VERIFY(int(m_control.log(1021).size()) > sent);
        QTRY_VERIFY(!h.refreshing());
        // Swaps the refresh's stored rows for one stored page, so the reload's 20 rows come from
        // the store.
        ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner);
        storePages(8, 1);
        const int before = h.rows();
        // A finished download of channel 9 leaves this channel 8 list untouched.
        NotificationCenter::defaultCenter().post(kOfflineDownloadSuccess, QStringLiteral("9"));
        QVERIFY(passTurn());
        QCOMPARE(h.rows(), before);
        NotificationCenter::defaultCenter().post(kOfflineDownloadSuccess, QStringLiteral("8"));
        QTRY_COMPARE(h.rows(), 20);
        // The reload from the store starts paging again at page 1.
        QCOMPARE(h.list->page(), 1);
    }

    void emptyChannelShowsItsEmptyView_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slogan");
        // Only the known name gets a slogan as the empty view's title. The subtitle is always the
        // channel name.
        QTest::newRow("known name") << QStringLiteral("澜屿通") << QStringLiteral("本地新闻热门话题");
        QTest::newRow("other name") << QStringLiteral("港口") << QString();
    }
    void emptyChannelShowsItsEmptyView()
    {
        QFETCH(QString, name);
        QFETCH(QString, slogan);
        Home h(namedChannel(99, name)); // the server has neither articles nor adverts for it
        h.list->loadCurrentChannel();
        // With nothing stored, the empty view shows at once, before any answer from the server.
        QVERIFY(h.emptyViewShown());
        QCOMPARE(h.list->noDataView()->customTitle()->text(), slogan);
        QCOMPARE(h.list->noDataView()->customSubTitle()->text(), name);
        QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1021).size() >= 1, 10000);
        QTRY_VERIFY(!h.refreshing());
        QVERIFY(h.emptyViewShown());
        // No adverts for channel 99, so the table has no carousel header.
        QVERIFY(!h.list->customTableView()->tableHeaderView());
        // No network and nothing stored: still the empty view.
        m_monitor->setStatus(NetworkMonitor::NotReachable);
        // Offline, with nothing stored, loading again still shows the empty view.
        h.list->loadCurrentChannel();
        QVERIFY(h.emptyViewShown());
    }

    // The list's own background: white by day, the theme's list colour by
    // night, also when the theme changes while the list shows.
    void backgroundFollowsTheTheme()
    {
        // Switches back to the day theme even when a check below fails.
        const auto day = qScopeGuard([] { lanyu::test::switchTheme(QStringLiteral("0")); });
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("0")));
        Home h(namedChannel(99));
        QWidget *cover = h.list->baseBackGroundCover();
        QVERIFY(cover);
        QCOMPARE(cover->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("1")));
        QCOMPARE(cover->palette().color(QPalette::Window), BSThemeManager::getColorWithColorUse(HomePage_list_bg));
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("0")));
        QCOMPARE(cover->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // Every kind of row opens its own real screen, which shows that row.
    void rowsOpenTheirScreens()
    {
        const std::unique_ptr<Home> shown = openWithStoredPage(1);
        Home &h = *shown;
        QCOMPARE(h.rows(), 20);
        ArticlesList &rows = *h.list->dataArray();
        // Returns the first row of the given type, or a null pointer when the page has none.
        auto rowOfType = [&](int type) {
            for (const ArticlesPtr &row : rows)
                if (row->type == type)
                    return row;
            return ArticlesPtr();
        };
        // Tapped where it stands in the list.
        auto tap = [&](const ArticlesPtr &row) {
            // Selects the row by its current index, so replacing rows[0] below changes what index
            // 0 opens.
            const int at = int(rows.indexOf(row));
            h.list->didSelectRowAtIndexPath(h.list->customTableView(), IndexPath::forRow(at, 0));
        };
        auto popAll = [&] {
            h.nav->popToRootViewController(false);
            QTRY_COMPARE(h.top(), h.home);
        };

        // The topic row: the topic page with its sections from the server.
        const ArticlesPtr topic = rowOfType(2);
        // Type 2 is the topic row. It must carry a topic id for the topic page to ask for.
        QVERIFY(topic && topic->topicId > 0);
        const int topicsAsked = int(m_control.log(1301).size());
        tap(topic);
        QTRY_COMPARE(classOf(h.top()), QStringLiteral("NewsSubjectViewController"));
        auto *page = qobject_cast<NewsSubjectViewController *>(h.top());
        QCOMPARE(page->topicsId(), topic->topicId);
        QCOMPARE(page->entryId(), topic->articleId);
        QTRY_VERIFY_WITH_TIMEOUT(page->tableView() && page->tableView()->isVisible(), 15000);
        // Opening the topic page sent exactly one topic request (1301), with the row's topicId.
        QCOMPARE(int(m_control.log(1301).size()), topicsAsked + 1);
        QCOMPARE(m_control.lastBody(1301).value(QLatin1String("topicId")).toInteger(), topic->topicId);
        QCOMPARE(page->title(), topic->title);
        // The sample topic's page shows four sections, the second with more than one row.
        QCOMPARE(page->tableView()->numberOfSections(), 4);
        QVERIFY(page->numberOfRowsInSection(page->tableView(), 1) > 1);
        grabScreenshot(h.window.get(), QStringLiteral("news_list_topic_row_opened"));
        popAll();

        // News, video and rows of kinds it does not know: the reading page.
        ArticlesPtr unknownKind = Articles::create();
        unknownKind->id = unknownKind->articleId = rows.at(0)->id;
        unknownKind->title = rows.at(0)->title;
        unknownKind->type = 7;
        // Types 0 and 3, and the unknown type 7, open DetailViewController with the row object and
        // the channel. The title shows once the page has loaded.
        for (const ArticlesPtr &row : {rowOfType(0), rowOfType(3), unknownKind}) {
            QVERIFY(row);
            if (row == unknownKind)
                rows[0] = row;
            tap(row);
            QTRY_COMPARE(classOf(h.top()), QStringLiteral("DetailViewController"));
            QCOMPARE(h.top()->value(QStringLiteral("outArticles")).value<ArticlesPtr>(), row);
            QCOMPARE(h.top()->value(QStringLiteral("channels")).value<Channels>().id, 1);
            QTRY_COMPARE_WITH_TIMEOUT(labelText(h.top(), QStringLiteral("titleTextView")), row->title, 15000);
            popAll();
        }

        // A link row: the in-app web page, and the row is read at once.
        const ArticlesPtr link = rowOfType(1);
        // Type 1 is the link row. It must start unread so the read mark below can be seen.
        QVERIFY(link && !link->hasRead.isValid());
        tap(link);
        QTRY_COMPARE(classOf(h.top()), QStringLiteral("MRScanWebViewController"));
        // The link row opens as an Advertisement carrying the row's id, url and title.
        const Advertisement ad = h.top()->value(QStringLiteral("ad")).value<Advertisement>();
        QCOMPARE(ad.articleId, link->id);
        QCOMPARE(ad.url, link->url);
        QCOMPARE(ad.title, link->title);
        // The mark is set on the row object at once and reaches the store afterwards.
        QVERIFY(link->hasRead.isValid());
        QTRY_VERIFY(ArticlesHelper().findArticlesById(link->id)->hasRead.isValid());
        popAll();

        // A link row whose url has the file scheme opens no screen, and its row stays unread.
        ArticlesPtr unsafe = Articles::create();
        unsafe->id = unsafe->articleId = 602;
        unsafe->type = 1;
        unsafe->url = QStringLiteral("file:///etc/passwd");
        rows[0] = unsafe;
        tap(unsafe);
        QVERIFY(passTurn());
        QCOMPARE(h.top(), h.home);
        QVERIFY(!unsafe->hasRead.isValid());
    }

    // The read mark of an article the reader opened is stored even when
    // the list closes before the store has answered.
    void readMarkOutlivesTheList()
    {
        const std::unique_ptr<Home> shown = openWithStoredPage(1);
        Home &h = *shown;
        const ArticlesList rows = *h.list->dataArray();
        // Finds the first link row, the kind that marks itself read when opened.
        const auto link = std::find_if(rows.begin(), rows.end(), [](const ArticlesPtr &row) { return row->type == 1; });
        QVERIFY(link != rows.end());
        const qint64 id = (*link)->id;
        QVERIFY(!ArticlesHelper().findArticlesById(id)->hasRead.isValid());
        h.list->didSelectRowAtIndexPath(h.list->customTableView(), IndexPath::forRow(int(link - rows.begin()), 0));
        // Deletes the list right after the tap, while the store write of the read mark may still
        // be pending. The pointer is cleared because the list is gone.
        delete h.list;
        h.list = nullptr;
        QTRY_VERIFY(ArticlesHelper().findArticlesById(id)->hasRead.isValid());
    }

    void advertsOpenTheirScreens()
    {
        // A shut gate for channel 1, so the adverts under test are only those handed over here.
        writeGate(1, 0);
        Home h(namedChannel(1));
        // Clears any carousel before the three adverts are set.
        h.list->getAdverts({});
        const QUrl server = m_control.server().baseUrl();
        Advertisement article;
        article.articleId = 3000001002;
        article.channelsId = 1;
        article.imageUrl = server.resolved(QUrl(QStringLiteral("/images/ad/1_1.jpg"))).toString();
        article.type = 0;
        Advertisement page;
        page.articleId = 3000001903;
        page.url = server.resolved(QUrl(QStringLiteral("/pages/ad/3000001903.html"))).toString();
        page.title = QStringLiteral("广告");
        page.type = 1;
        // A copy of the web-page advert whose url has the javascript scheme. Tapping it must open
        // nothing.
        Advertisement unsafe = page;
        unsafe.url = QStringLiteral("javascript:alert(1)");
        h.list->getAdverts({article, page, unsafe});
        QCOMPARE(h.list->customTableView()->tableHeaderView(), h.list->cycleScrollView());
        QVERIFY(!h.list->cycleScrollView()->isHidden());

        h.list->clickadvertisementWithIndex(0);
        QTRY_COMPARE(classOf(h.top()), QStringLiteral("DetailViewController"));
        // The article advert opens a bare record built from the advert: id and articleId from
        // articleId, channelId from channelsId, and smallImage from imageUrl.
        const ArticlesPtr opened = h.top()->value(QStringLiteral("outArticles")).value<ArticlesPtr>();
        QCOMPARE(opened->id, article.articleId);
        QCOMPARE(opened->articleId, article.articleId);
        QCOMPARE(opened->channelId, 1);
        QCOMPARE(opened->smallImage, article.imageUrl);
        // The reading page fills the bare record from the server.
        QTRY_VERIFY_WITH_TIMEOUT(!labelText(h.top(), QStringLiteral("titleTextView")).isEmpty(), 15000);
        h.nav->popToRootViewController(false);

        h.list->clickadvertisementWithIndex(1);
        QTRY_COMPARE(classOf(h.top()), QStringLiteral("MRScanWebViewController"));
        QCOMPARE(h.top()->value(QStringLiteral("ad")).value<Advertisement>().articleId, page.articleId);
        h.nav->popToRootViewController(false);

        // Index 2 is the javascript advert, 3 is past the end, and -1 is below the start. None of
        // them push a screen.
        for (int index : {2, 3, -1}) {
            h.list->clickadvertisementWithIndex(index);
            QVERIFY(passTurn());
            QCOMPARE(h.top(), h.home);
        }
        // No adverts: no carousel.
        h.list->getAdverts({});
        QVERIFY(!h.list->customTableView()->tableHeaderView());
    }

    // The carousel has a page for each advert there is something to open
    // for: elements of the server's advert list without one showed as blank
    // pages, and a tap on one asked for article 0 and stored a blank row.
    void carouselPagesAreAdvertsThatOpen()
    {
        // The server's advert list is replaced with eight elements of which only two can open
        // something: an article advert and a web-page advert. The carousel should have two pages.
        const QUrl server = m_control.server().baseUrl();
        const QString articlePicture = server.resolved(QUrl(QStringLiteral("/images/ad/1_1.jpg"))).toString();
        const QString pagePicture = server.resolved(QUrl(QStringLiteral("/images/ad/1_2.jpg"))).toString();
        const QJsonArray list{
            QJsonObject{
                {"type", 0}, {"articleId", qint64(3000001002)}, {"imageUrl", articlePicture}, {"title", "文章广告"}},
            QJsonValue::Null,
            42,
            QStringLiteral("广告"),
            QJsonObject{{"type", 0}, {"articleId", "12abc"}, {"imageUrl", articlePicture}, {"title", "坏广告"}},
            QJsonObject{{"type", 0}, {"articleId", -5}, {"imageUrl", articlePicture}, {"title", "负号广告"}},
            QJsonObject{{"imageUrl", articlePicture}},
            QJsonObject{{"type", 1},
                        {"url", server.resolved(QUrl(QStringLiteral("/pages/ad/3000001903.html"))).toString()},
                        {"imageUrl", pagePicture},
                        {"title", "网页广告"}}};
        // The canned body answers the advert request (1027) before the list opens, so the first
        // load takes it.
        QVERIFY(m_control.fault({{"kind", "body"}, {"msgCode", 1027}, {"body", QJsonObject{{"imageList", list}}}}));
        Home h(namedChannel(1));
        h.list->loadCurrentChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!m_control.log(1027).isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(h.list->customTableView()->tableHeaderView() == h.list->cycleScrollView(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!h.refreshing(), 15000);
        // A press while the list still slides back from its refresh only stops it.
        TableView *table = h.list->customTableView();
        // Waits until the table is back at its top inset after the refresh.
        QTRY_COMPARE(table->contentOffset(), QPointF(0, -table->contentInset().top));
        CWCycleScrollView *carousel = h.list->cycleScrollView();
        QCOMPARE(carousel->pageControl()->numberOfPages(), 2);

        const struct
        {
            QString picture;
            QString title;
            const char *opens;
        } pages[] = {{articlePicture, QStringLiteral("文章广告"), "DetailViewController"},
                     {pagePicture, QStringLiteral("网页广告"), "MRScanWebViewController"}};
        for (const auto &page : pages) {
            // The carousel's centre image view, index 1, shows the current page. Scrolling the
            // background view to twice its width moves one page on.
            ImageView *centre = carousel->imageViews().value(1);
            QVERIFY(centre);
            QCOMPARE(centre->imageURL().toString(), page.picture);
            QTRY_VERIFY_WITH_TIMEOUT(!ImageLoader::shared()->cachedImage(QUrl(page.picture)).isNull(), 15000);
            QTRY_VERIFY(!centre->image().isNull());
            QCOMPARE(carousel->titleLabel()->text(), page.title);
            QVERIFY(click(carousel->backGroundScrollView()));
            QTRY_COMPARE(classOf(h.top()), QString::fromLatin1(page.opens));
            h.nav->popToRootViewController(false);
            QTRY_COMPARE(h.top(), h.home);
            // On to the next page.
            carousel->backGroundScrollView()->setContentOffset(
                QPointF(2 * carousel->backGroundScrollView()->width(), 0));
        }
        QCOMPARE(carousel->currentPage(), 1); // round to the first again

        // The article advert asked for its own article, and nothing asked for article 0 or -5.
        QVERIFY(serverRoundTrip());
        // Article requests (1023) logged while the carousel was tapped. Each must ask for article
        // "3000001002" as a string.
        const QJsonArray asked = m_control.log(1023);
        QVERIFY(!asked.isEmpty());
        for (const QJsonValue &request : asked)
            QCOMPARE(bodyOf(request).value(QLatin1String("articleId")).toString(), QStringLiteral("3000001002"));
        // No row of id 0 or -5 was stored. An empty lookup's channel is 0.
        for (qint64 id : {0, -5})
            QCOMPARE(ArticlesHelper().findArticlesById(id)->channelId, 0); // no row of such an id
    }
};

LANYU_TEST(TestNewsListScreen)
#include "tst_news_list_screen.moc"
