/*
 * Drives the offline download page and its settings screen against a fixture server and store.
 * Screens builds a window, puts a navigation stack in it and pushes the page onto it. It reads
 * back the bar text, the start button, each row's status text and the visible HUD title. Each test
 * starts from a fresh reader, a new DownloadState and an empty articles table, in mode 1 with
 * theme "0". cleanup ends any run left on that state. Tests switch on chosen channels and inject
 * delay or http faults. They click controls, then poll until labels, notifications or the server's
 * request logs reach the expected values, and some take one screenshot per theme.
 */
#include "OfflineFixture.h"

#include "net/CheckVersionHelper.h"
#include "personal/offline/BSDownloadBottomView.h"
#include "personal/offline/BSDownloadTableViewCell.h"
#include "personal/offline/OfflineDownloadPercentTableViewCell.h"
#include "personal/offline/OfflineDownloadTableViewController.h"
#include "personal/offline/OfflineSettingTableViewController.h"
#include "personal/offline/OfflineViews.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressView.h"
#include "platform/widgets/Window.h"
#include "store/ArticlesHelper.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace lanyu::test;

namespace {

// The offline page on a navigation stack in a shown window.
struct Screens
{
    // Members are initialised in declaration order, so home exists before nav takes it as its
    // root.
    ViewController *home = new ViewController;
    NavigationController *nav = new NavigationController(home);
    // The window is held by a unique_ptr, so destroying a Screens deletes the window.
    std::unique_ptr<Window> window = std::make_unique<Window>();
    OfflineDownloadTableViewController *page = new OfflineDownloadTableViewController;

    Screens()
    {
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(page, false);
        // Polls up to 5 s for the bottom view that barText, start and the tests use; on timeout it
        // only logs a warning.
        if (!QTest::qWaitFor([&] { return page->bottomView() != nullptr; }, 5000))
            qWarning("the offline page did not load");
    }
    QString barText() const { return page->bottomView()->downloadPercent()->text(); }
    QPushButton *start() const { return page->bottomView()->startButton(); }
    // Returns one text per list entry, in row order.
    QStringList statuses() const
    {
        QStringList texts;
        for (int row = 0; row < page->listData()->count(); ++row) {
            auto *cell = qobject_cast<BSDownloadTableViewCell *>(
                page->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
            // A row with no cell gives an empty string, so the result always has as many items as
            // the list has entries.
            texts << (cell ? cell->status()->text() : QString());
        }
        return texts;
    }
    // Returns an empty string when no HUD is found or the HUD is hidden.
    QString hudText() const
    {
        auto *hud = window->findChild<MRVTQCustomHUD *>();
        return hud && hud->isVisible() ? hud->title()->text() : QString();
    }
};

} // namespace

// The offline download page and its settings screen, over the real engine.
class TestOfflineScreens : public QObject
{
    Q_OBJECT
    AppServerFixture m_server;
    // Created again in every init and reset in cleanup, so no run carries over between tests.
    std::unique_ptr<DownloadState> m_state;
    QList<int> m_channels;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.startWithStore());
        m_channels = subscribedChannelsWithArticles(m_server);
        // Some tests switch on three channels, so the store must offer at least three.
        QVERIFY(m_channels.size() >= 3);
    }

    void init()
    {
        // Each test starts with a fresh reader.
        QVERIFY(m_server.freshReader());
        m_state = std::make_unique<DownloadState>();
        // The first-visit award is its own test.
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            OfflineDownloadTableViewController::appearVersionKey());
        // Clearing the articles table keeps a previous test's downloads from counting toward this
        // test's run.
        ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner);
        setMode(1);
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    void cleanup()
    {
        // The run is ended on the state before the state is destroyed.
        OfflineDownloadRun::end(m_state.get());
        m_state.reset();
    }

    void noChannelGivesAnEmptyListAndNoStart()
    {
        // With no channel switched on, the list is empty, the bar shows 0/0 and start is disabled.
        switchOnOnly({});
        Screens s;
        QCOMPARE(s.page->listData()->count(), 0);
        QCOMPARE(s.barText(), QStringLiteral("现已下载0/0"));
        QVERIFY(!s.start()->isEnabled());
        QCOMPARE(s.start()->text(), QStringLiteral("开始"));
    }

    // Adds the theme column, so the test below runs once per theme row.
    void aRunShowsItsProgressPostsEachChannelAndEnds_data() { addThemeRows(); }

    void aRunShowsItsProgressPostsEachChannelAndEnds()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QList<int> three = m_channels.mid(0, 3);
        switchOnOnly(three);
        QStringList succeeded;
        QObject observer;
        // Records the object of each success notification, in the order they are posted; observer
        // is the context, so the callback lives only while this test runs.
        NotificationCenter::defaultCenter().addObserver(
            &observer, kOfflineDownloadSuccess, QVariant(),
            [&](const Notification &n) { succeeded << n.object.toString(); });
        Screens s;
        // Before a start, all three rows show the same not-started text.
        QCOMPARE(s.statuses(), QStringList(3, QStringLiteral("未开启")));
        QCOMPARE(s.barText(), QStringLiteral("现已下载0/3"));
        grabScreenshot(s.window.get(), QStringLiteral("offline_page_before") + themeSuffix(theme));

        // Slow bodies, so the running state can be seen.
        QVERIFY(m_server.fault(serverFault(QStringLiteral("delay"), 1023, {{"delayMs", 600}, {"count", 3}})));
        // HudLog keeps every HUD text shown in the window, including ones that have already
        // hidden.
        lanyu::test::HudLog huds(s.window.get());
        QVERIFY(click(s.start()));
        // The button's label changes as soon as it is clicked.
        QCOMPARE(s.start()->text(), QStringLiteral("停止"));
        // The first row shows 1% while its delayed bodies are still pending.
        QVERIFY(waitFor([&] { return s.statuses().value(0) == QStringLiteral("1%"); }, 20000));
        auto *cell = qobject_cast<BSDownloadTableViewCell *>(
            s.page->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        QVERIFY(cell && cell->progress()->isVisible());
        grabScreenshot(s.window.get(), QStringLiteral("offline_page_during") + themeSuffix(theme));

        // The settings wait while it runs.
        QVERIFY(click(s.page->bottomView()->setButton()));
        QCOMPARE(s.hudText(), QStringLiteral("请等下载完成后再进行设置"));
        QCOMPARE(s.nav->topViewController(), s.page);

        // The bar reaches 3/3 when every channel has finished.
        QVERIFY(waitFor([&] { return s.barText() == QStringLiteral("现已下载3/3"); }, 60000));
        QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("离线下载成功")); }, 10000));
        QCOMPARE(s.start()->text(), QStringLiteral("开始"));
        QCOMPARE(s.statuses(), QStringList(3, QStringLiteral("已完成")));
        QStringList expected;
        for (int id : three)
            expected << QString::number(id);
        // One success notification per channel, carrying the channel ids in the order they were
        // switched on.
        QCOMPARE(succeeded, expected);
        grabScreenshot(s.window.get(), QStringLiteral("offline_page_after") + themeSuffix(theme));
    }

    void aPausedRunKeepsItsChannelAndAPageOpenedLaterControlsIt()
    {
        switchOnOnly(m_channels.mid(0, 2));
        // Without a count, every 1023 response is delayed by 1.5 s.
        QVERIFY(m_server.fault(serverFault(QStringLiteral("delay"), 1023, {{"delayMs", 1500}})));
        // Held in a unique_ptr so the first page can be destroyed partway through the test while
        // the run stays in m_state.
        auto s = std::make_unique<Screens>();
        QVERIFY(click(s->start()));
        QVERIFY(waitFor([&] { return s->statuses().value(0) == QStringLiteral("1%"); }, 20000));
        // A second click on the same button pauses the run.
        QVERIFY(click(s->start())); // pause
        QCOMPARE(s->start()->text(), QStringLiteral("开始"));
        // The request under way ends late; its job stops at its check and waits.
        QTRY_VERIFY_WITH_TIMEOUT(m_state->holdsPausedJob(), 20000);
        // Lets queued events run, so the checks below see the state after the pause has settled.
        QVERIFY(passTurn());
        QCOMPARE(s->statuses().value(0), QStringLiteral("1%"));
        QCOMPARE(s->statuses().value(1), QStringLiteral("未开启"));
        // No channel finished before the pause, so the bar still shows 0 of 2.
        QCOMPARE(s->barText(), QStringLiteral("现已下载0/2"));
        s.reset();

        // A new page shows the paused run and resumes it.
        Screens again;
        QCOMPARE(again.start()->text(), QStringLiteral("开始"));
        QCOMPARE(again.statuses().value(0), QStringLiteral("1%"));
        QVERIFY(click(again.start()));
        QCOMPARE(again.start()->text(), QStringLiteral("停止"));
        // Resuming completes both channels.
        QVERIFY(waitFor([&] { return again.barText() == QStringLiteral("现已下载2/2"); }, 60000));
        QVERIFY(waitFor([&] { return again.start()->text() == QStringLiteral("开始"); }, 10000));
    }

    void leavingTheSettingsEndsAPausedRun()
    {
        switchOnOnly(m_channels.mid(0, 3));
        QVERIFY(m_server.fault(serverFault(QStringLiteral("delay"), 1023, {{"delayMs", 800}})));
        Screens s;
        QVERIFY(click(s.start()));
        // Pauses once exactly one 1021 request has been logged.
        QVERIFY(waitFor([&] { return m_server.log(1021).size() == 1; }, 20000));
        QVERIFY(click(s.start())); // pause
        // A weak_ptr watches the queue's lifetime without keeping it alive.
        const std::weak_ptr<DispatchQueue> queue = m_state->downloadQueue();
        QVERIFY(!queue.expired());
        QVERIFY(click(s.page->bottomView()->setButton()));
        // The settings screen has to be on top, and its push transition over, before goBack is
        // called.
        QVERIFY(waitFor([&] { return qobject_cast<OfflineSettingTableViewController *>(s.nav->topViewController()); }));
        auto *settings = static_cast<OfflineSettingTableViewController *>(s.nav->topViewController());
        QTRY_VERIFY(!s.nav->isInTransition());
        settings->goBack();
        QVERIFY(waitFor([&] { return s.nav->topViewController() == s.page; }));
        // Coming back from the settings clears the queue pointer and the download flag, and resets
        // every row.
        QVERIFY(waitFor([&] { return !m_state->downloadQueue(); }));
        QVERIFY(!m_state->isDownload());
        QCOMPARE(s.start()->text(), QStringLiteral("开始"));
        QCOMPARE(s.barText(), QStringLiteral("现已下载0/3"));
        QCOMPARE(s.statuses(), QStringList(3, QStringLiteral("未开启")));
        // The queue goes once its job under way has stopped, after whatever
        // was still queued before it.
        QTRY_VERIFY_WITH_TIMEOUT(queue.expired(), 20000);
        // After a full round trip to the server, still only one 1021 request: the queued channels
        // were never requested.
        QVERIFY(serverRoundTrip());
        QCOMPARE(m_server.log(1021).size(), 1); // the pending jobs were dropped

        // The next press starts a new run from the first channel.
        QVERIFY(click(s.start()));
        QVERIFY(waitFor([&] { return s.barText() == QStringLiteral("现已下载3/3"); }, 60000));
    }

    // The run is over once its last channel is done: the next visit builds
    // a new list, every channel not started and none counted done, and its
    // button starts a new run.
    void aVisitAfterAFinishedRunOffersANewRun()
    {
        // The inner scope destroys the first page before the second visit.
        switchOnOnly(m_channels.mid(0, 2));
        {
            Screens s;
            lanyu::test::HudLog huds(s.window.get());
            QVERIFY(click(s.start()));
            QVERIFY(waitFor([&] { return huds.texts.contains(QStringLiteral("离线下载成功")); }, 60000));
            QCOMPARE(s.barText(), QStringLiteral("现已下载2/2"));
            QCOMPARE(s.statuses(), QStringList(2, QStringLiteral("已完成")));
        }
        // A finished run leaves no queue behind.
        QVERIFY(!m_state->downloadQueue());
        // The 1021 count before the second run; the second run adds one request per channel, two
        // in all.
        const qsizetype pages = m_server.log(1021).size();

        Screens again;
        QCOMPARE(again.statuses(), QStringList(2, QStringLiteral("未开启")));
        QCOMPARE(again.barText(), QStringLiteral("现已下载0/2"));
        QCOMPARE(again.start()->text(), QStringLiteral("开始"));
        QVERIFY(click(again.start()));
        QCOMPARE(again.start()->text(), QStringLiteral("停止"));
        QVERIFY(waitFor([&] { return again.barText() == QStringLiteral("现已下载2/2"); }, 60000));
        QCOMPARE(m_server.log(1021).size(), pages + 2);
    }

    void markingRunningEntriesCompleteShowsThemDone()
    {
        switchOnOnly({});
        {
            Screens empty;
            // On an empty list the call changes nothing.
            empty.page->changeDownloadingToComplete(); // nothing to mark
            QCOMPARE(empty.page->listData()->count(), 0);
        }
        switchOnOnly(m_channels.mid(0, 4));
        Screens s;
        const OfflineDownloadListPtr list = s.page->listData();
        QCOMPARE(list->count(), 4);
        // Statuses 0, 1, 2 and 1 with percents 5, 15, 25 and 35 give not started, 15%, done and
        // 35%: only status 1 shows its percent.
        const QList<int> before{0, 1, 2, 1};
        for (int i = 0; i < before.size(); ++i)
            list->update(i, {{QStringLiteral("status"), before.at(i)}, {QStringLiteral("percent"), 10 * i + 5}});
        s.page->tableView()->reloadData();
        QCOMPARE(s.statuses(), (QStringList{QStringLiteral("未开启"), QStringLiteral("15%"), QStringLiteral("已完成"),
                                            QStringLiteral("35%")}));

        // Only entries with status 1 become 2: entries 1 and 3 turn done, and entry 0 stays not
        // started.
        s.page->changeDownloadingToComplete();
        QCOMPARE(s.statuses(), (QStringList{QStringLiteral("未开启"), QStringLiteral("已完成"),
                                            QStringLiteral("已完成"), QStringLiteral("已完成")}));
        // Entries 1, 2 and 3 now hold status 2, so the count is 3.
        QCOMPARE(list->countWithStatus(2), 3);
        QCOMPARE(list->entry(0).value(QStringLiteral("status")).toInt(), 0);
        // The percent is kept when an entry is marked complete: entry 3 still holds 35.
        QCOMPARE(list->entry(3).value(QStringLiteral("percent")).toInt(), 35);
    }

    void theSpareButtonsAndPercentRowOnThePage_data() { addThemeRows(); }

    // The page's spare builders and row, put on the page as an owner would.
    void theSpareButtonsAndPercentRowOnThePage()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        switchOnOnly(m_channels.mid(0, 2));
        // The delay keeps the run going while the extra buttons are tried.
        QVERIFY(m_server.fault(serverFault(QStringLiteral("delay"), 1023, {{"delayMs", 1500}})));
        Screens s;
        QWidget *view = s.page->view();
        // The page creates these buttons with no parent; the test places them on the view further
        // down.
        QPushButton *stop = s.page->createStopButton();
        QPushButton *setting = s.page->createSettingButton();
        // Both buttons are 45x25 BackgroundImageButtons drawn with the download_btn_bg image.
        for (QPushButton *button : {stop, setting}) {
            QCOMPARE(button->size(), QSize(45, 25));
            auto *drawn = qobject_cast<OfflineViews::BackgroundImageButton *>(button);
            QVERIFY(drawn);
            QVERIFY(!drawn->background().isNull());
            QCOMPARE(drawn->background().toImage(), Images::named(QStringLiteral("download_btn_bg")).toImage());
        }
        QCOMPARE(stop->text(), QStringLiteral("开始"));
        QCOMPARE(setting->text(), QStringLiteral("设置"));
        // Each button's text colour comes from its own theme colour key.
        QCOMPARE(stop->palette().color(QPalette::ButtonText),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_download_start_textColor_nor")));
        QCOMPARE(setting->palette().color(QPalette::ButtonText),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_download_settings_textColor_nor")));
        stop->setParent(view);
        setting->setParent(view);
        // The two buttons sit 50 px apart at y 420, below the row placed at y 360 with a height of
        // 50.
        stop->move(view->width() - 110, 420);
        setting->move(view->width() - 60, 420);
        auto *row = new OfflineDownloadPercentTableViewCell(view);
        row->setGeometry(0, 360, view->width(), 50);
        row->title()->setText(QStringLiteral("要闻"));
        row->percent()->setText(QStringLiteral("45%"));
        row->stopButton()->setText(QStringLiteral("停止"));
        for (QWidget *shown :
             {static_cast<QWidget *>(stop), static_cast<QWidget *>(setting), static_cast<QWidget *>(row)})
            shown->show();
        QCOMPARE(row->stopButton()->size(), QSize(45, 25));
        QCOMPARE(row->title()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_download_channel_textColor_nor")));
        grabScreenshot(s.window.get(), QStringLiteral("offline_page_spare_views") + themeSuffix(theme));

        // The row's button does nothing of its own.
        QVERIFY(click(row->stopButton()));
        QVERIFY(!m_state->downloadQueue());

        // The stop button runs the run as the bar's button does; a button
        // made during the run is titled for it.
        QVERIFY(click(stop));
        QVERIFY(m_state->downloadQueue());
        QVERIFY(m_state->isDownload());
        QCOMPARE(s.start()->text(), QStringLiteral("停止"));
        // The button has no parent, so the unique_ptr deletes it; made during a run, it carries
        // the running label.
        std::unique_ptr<QPushButton> during(s.page->createStopButton());
        QCOMPARE(during->text(), QStringLiteral("停止"));
        QVERIFY(click(setting));
        QCOMPARE(s.hudText(), QStringLiteral("请等下载完成后再进行设置"));
        QCOMPARE(s.nav->topViewController(), s.page);

        // A second click pauses the run, after which the settings button opens the settings
        // screen.
        QVERIFY(click(stop)); // pause
        QVERIFY(!m_state->isDownload());
        QCOMPARE(s.start()->text(), QStringLiteral("开始"));
        QVERIFY(click(setting));
        QVERIFY(waitFor([&] { return qobject_cast<OfflineSettingTableViewController *>(s.nav->topViewController()); }));
        // The theme rows change the theme, so it is set back to "0" for the tests that follow.
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    void theFirstVisitAwardsPointsOncePerVersion()
    {
        switchOnOnly({});
        // A stored version of 1 differs from the current app version, so the next visit counts as
        // a first visit.
        UserDefaults::standard().setInteger(1, OfflineDownloadTableViewController::appearVersionKey());
        // Even with an http fault on 1207, the request is still logged and the stored version is
        // still updated.
        QVERIFY(m_server.fault(serverFault(QStringLiteral("http"), 1207)));
        {
            Screens s;
            QVERIFY(waitFor([&] { return m_server.log(1207).size() == 1; }, 10000));
        }
        // After the visit, the current app version has been stored.
        QCOMPARE(UserDefaults::standard().integerForKey(OfflineDownloadTableViewController::appearVersionKey()),
                 CheckVersionHelper::createAppVersion().toLongLong());
        // The award request's body carries scoreType 53.
        QCOMPARE(m_server.log(1207)
                     .last()[QStringLiteral("envelope")][QStringLiteral("body")][QStringLiteral("scoreType")]
                     .toInt(),
                 53);
        // The version now matches, so a second visit sends no further 1207 request.
        Screens second;
        QVERIFY(serverRoundTrip());
        QCOMPARE(m_server.log(1207).size(), 1);
    }

    void settingsSaveEveryChoiceAtOnce()
    {
        // Removing the archive makes the settings screen write a new record on first use.
        QFile::remove(SettingValue::archivePath());
        switchOnOnly(m_channels.mid(0, 1));
        Screens s;
        QVERIFY(click(s.page->bottomView()->setButton()));
        QVERIFY(waitFor([&] { return qobject_cast<OfflineSettingTableViewController *>(s.nav->topViewController()); }));
        auto *settings = static_cast<OfflineSettingTableViewController *>(s.nav->topViewController());
        // First use: a record is written; the mode shows text and images.
        QVERIFY(SettingValue::readSettingValue().has_value());
        QVERIFY(!SettingValue::readSettingValue()->isAllOfflineDownload);
        TableView *table = settings->tableView();
        // Polls until row 1 of section 1 exists, which shows the table has loaded its channel
        // rows.
        QVERIFY(waitFor([&] { return table->cellForRowAtIndexPath(IndexPath::forRow(1, 1)) != nullptr; }));
        auto *mode =
            qobject_cast<OfflineDownloadModeTableViewCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        QCOMPARE(mode->dowloadModeSegment()->selectedSegmentIndex(), 0);
        QTRY_VERIFY(!s.nav->isInTransition()); // the push's slide
        grabScreenshot(s.window.get(), QStringLiteral("offline_settings_day"));
        // Clicking the centre of segment 1 saves mode 1 at once, with no confirmation step.
        QVERIFY(click(mode->dowloadModeSegment(), mode->dowloadModeSegment()->segmentRect(1).center()));
        QCOMPARE(SettingValue::readSettingValue()->offlineDownloadMode, 1);

        // All on: every channel, unsubscribed ones and -1 included.
        auto *all =
            qobject_cast<OfflineDownloadAllTableViewCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
        // Turning the all switch on sets offlineDownload to 1 on every stored channel.
        QVERIFY(click(all->allSwitch()));
        QVERIFY(SettingValue::readSettingValue()->isAllOfflineDownload);
        for (const Channels &c : ChannelsHelper().listChannels())
            QCOMPARE(c.offlineDownload, 1);
        QVERIFY(waitFor([&] {
            auto *row = qobject_cast<OfflineDownloadSubscriptionTableViewCell *>(
                table->cellForRowAtIndexPath(IndexPath::forRow(2, 1)));
            return row && row->subscriptionSwitch()->isOn();
        }));
        // The settings list leaves out channel -1, even though the all switch turned it on in the
        // store.
        for (const Channels &c : settings->listData())
            QVERIFY(c.id != -1);

        // One channel off turns the all switch off; on again turns it back on.
        auto *row = qobject_cast<OfflineDownloadSubscriptionTableViewCell *>(
            table->cellForRowAtIndexPath(IndexPath::forRow(1, 1)));
        const int channel = row->channaelsId();
        // Switching a single channel off clears the all flag; switching it on again sets the flag
        // again.
        QVERIFY(click(row->subscriptionSwitch()));
        QCOMPARE(ChannelsHelper().findChannelsById(channel).offlineDownload, 0);
        QVERIFY(!SettingValue::readSettingValue()->isAllOfflineDownload);
        QVERIFY(waitFor([&] { return !all->allSwitch()->isOn(); }));
        QVERIFY(click(row->subscriptionSwitch()));
        QVERIFY(SettingValue::readSettingValue()->isAllOfflineDownload);
        QVERIFY(waitFor([&] { return all->allSwitch()->isOn(); }));

        // Off: every channel off.
        QVERIFY(click(all->allSwitch()));
        for (const Channels &c : ChannelsHelper().listChannels())
            QCOMPARE(c.offlineDownload, 0);

        // Leaving posts the reload once, after the pop began.
        int reloads = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, kOfflineDownloadReload, QVariant(),
                                                        [&](const Notification &) { ++reloads; });
        // goBack returns before the reload is posted, so the count is still 0 right after it.
        settings->goBack();
        QCOMPARE(reloads, 0);
        QVERIFY(waitFor([&] { return reloads == 1; }));
        QVERIFY(waitFor([&] { return s.nav->topViewController() == s.page; }));
        QTRY_VERIFY(!s.nav->isInTransition());
        // Lets queued events run after the pop, confirming the reload was posted exactly once.
        QVERIFY(passTurn());
        QCOMPARE(reloads, 1);
        // Every channel is now off, so the reloaded list is empty.
        QCOMPARE(s.page->listData()->count(), 0);
    }

    void nightColours()
    {
        switchOnOnly(m_channels.mid(0, 2));
        // Theme "1" is applied before the page is built, so its colours come from that theme.
        QVERIFY(switchTheme(QStringLiteral("1")));
        Screens s;
        auto *cell = qobject_cast<BSDownloadTableViewCell *>(
            s.page->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        QVERIFY(cell);
        QCOMPARE(cell->name()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_download_channel_textColor_nor")));
        QCOMPARE(s.page->bottomView()->percentBack()->palette().color(QPalette::Window),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_download_class_bg")));
        QVERIFY(click(s.page->bottomView()->setButton()));
        QVERIFY(waitFor([&] { return qobject_cast<OfflineSettingTableViewController *>(s.nav->topViewController()); }));
        QTRY_VERIFY(!s.nav->isInTransition());
        // The settings screen's "backgroundLayer" child uses the home page list background colour.
        auto *layer = s.nav->topViewController()->view()->findChild<QWidget *>(QStringLiteral("backgroundLayer"));
        QCOMPARE(layer->palette().color(QPalette::Window),
                 BSThemeManager::getColorWithColorUse(QStringLiteral("HomePage_list_bg")));
        grabScreenshot(s.window.get(), QStringLiteral("offline_settings_night"));
        // The theme is set back to "0" for the tests that follow.
        QVERIFY(switchTheme(QStringLiteral("0")));
    }
};

// Registers the class with the test runner; the .moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
LANYU_TEST(TestOfflineScreens)
#include "tst_offline_screens.moc"
