/*
 * Tests the collections screen against a temporary store whose marks are written directly by the
 * library fixture. The store is created and the server control started once. Each test begins with
 * an empty articles table, seeds it where needed, opens the screen on a fresh Stack and then reads
 * the screen's arrays and table. storeThreeDays gives five collected articles over three publish
 * days, plus one that is only read. The collection must leave that last one out, while the history
 * must keep it.
 */
#include "LibraryFixture.h"
#include "personal/collect/BSCollectTableViewCell.h"
#include "personal/collect/CollectTableViewCell.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/history/HistoryViewController.h"
#include "platform/widgets/ImageView.h"
#include "reading/DetailViewController.h"
#include "support/ServerControl.h"

#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

using namespace library;

namespace {

// Turns a row into the title that shownRows prints. A cell of any other type gives an empty title,
// so it still shows up in the list as a row with no name.
QString titleOf(TableViewCell *cell)
{
    auto *row = qobject_cast<BSCollectTableViewCell *>(cell);
    return row ? row->titileLabel()->text() : QString();
}

} // namespace

// The collections list on the shared day-grouped list, over a temporary
// store whose marks are written directly.
class TestCollections : public QObject
{
    Q_OBJECT
    ServerControl m_control;

    // Three articles of one day collected at different times, read in the
    // order 2, 3, 1; one of the day before; one of the day after.
    void storeThreeDays()
    {
        // An empty QDateTime in Marks makes storeArticle skip that column's update. Article 1
        // therefore has no read-later mark.
        storeArticle(1, "第一篇", at("2026-12-10 08:00:00"),
                     {at("2026-12-11 09:00:01"), {}, at("2026-12-12 10:00:00")});
        storeArticle(2, "第二篇", at("2026-12-10 09:00:00"),
                     {at("2026-12-11 09:00:02"), at("2026-12-11 09:30:00"), at("2026-12-12 12:00:00")});
        storeArticle(3, "第三篇", at("2026-12-10 23:59:59"),
                     {at("2026-12-11 09:00:03"), {}, at("2026-12-12 11:00:00")});
        storeArticle(4, "前一天", at("2026-12-09 12:00:00"), {at("2026-12-11 10:00:00"), {}, {}});
        // The grouping follows the publish day. Article 5, published exactly at midnight, opens
        // the 2026-12-11 day, while article 3 at 23:59:59 stays in 2026-12-10.
        storeArticle(5, "后一天", at("2026-12-11 00:00:00"), {at("2026-12-11 11:00:00"), {}, {}});
        // Read but never collected. It must not appear in the collections, yet it is the fourth
        // read article that deleteAll expects in the history.
        storeArticle(6, "未收藏", at("2026-12-10 12:00:00"), {{}, {}, at("2026-12-12 13:00:00")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database must exist before the server starts or any fixture helper touches the
        // store.
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        // Lets opensTheReadingPage find a DetailViewController on top without its newcomer overlay
        // in the way.
        skipReadingPageGuide();
    }
    // Runs before every test, so no test sees another test's articles.
    void init() { clearArticles(); }

    void emptyCollection()
    {
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        QCOMPARE(screen->title(), QStringLiteral("收藏"));
        QTRY_VERIFY(screen->noContentView()->isVisible());
        // Compares only whether the images are null. The check holds whether or not the current
        // theme ships that picture.
        QCOMPARE(screen->noContentImage()->image().isNull(),
                 BSThemeManager::themeImageNamed("other_default_pic_collection").isNull());
        QCOMPARE(screen->tableView()->numberOfSections(), 0);
        // With no sections, no day header widget is built at all.
        QVERIFY(!screen->view()->findChild<QWidget *>("dayHeader_0"));
    }

    // Days newest first, rows in the store's order (most recently read
    // first), each with its own collection time; the divider rule.
    void groupsByDay()
    {
        storeThreeDays();
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        // One key per publish day, newest first. Each switchArray entry is true, meaning that day
        // starts expanded.
        QTRY_COMPARE(screen->keysArray(), QStringList({"2026-12-11", "2026-12-10", "2026-12-09"}));
        QCOMPARE(screen->switchArray(), QList<bool>({true, true, true}));
        QVERIFY(!screen->noContentView()->isVisible());
        TableView *table = screen->tableView();
        // The format is "section/row title". Inside 2026-12-10 the rows follow the read time:
        // 12:00 for article 2, 11:00 for article 3, 10:00 for article 1.
        QTRY_COMPARE(shownRows(table, titleOf),
                     QStringList({"0/0 后一天", "1/0 第二篇", "1/1 第三篇", "1/2 第一篇", "2/0 前一天"}));
        auto *second = qobject_cast<BSCollectTableViewCell *>(table->cellForRowAtIndexPath({1, 0}));
        // The time label shows the collection time of article 2 (09:00:02), not its publish or
        // read time.
        QCOMPARE(second->timeLabel()->text(), QStringLiteral("2026-12-11 09:00:02"));
        auto *header = table->headerViewForSection(1)->findChild<QLabel *>("dayHeaderLabel");
        QCOMPARE(header->text(), QStringLiteral("    2026-12-10"));
        // Every row has a divider but the last of each day before the last day.
        const auto divided = [&](IndexPath path) {
            return table->cellForRowAtIndexPath(path)->contentView()->findChildren<QWidget *>("rowDivider").size();
        };
        // {0,0} and {1,2} end their days and have no divider. {2,0} ends the last day and does
        // carry one.
        QCOMPARE(divided({0, 0}), 0);
        QCOMPARE(divided({1, 0}), 1);
        QCOMPARE(divided({1, 2}), 0);
        QCOMPARE(divided({2, 0}), 1);
        // Reused cells never carry two dividers.
        table->reloadData();
        // A reused cell must not gain a second divider when it is set up again.
        QCOMPARE(divided({1, 0}), 1);
    }

    void collapseAndExpand()
    {
        storeThreeDays();
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->numberOfRowsInSection(1), 3);
        const auto arrow = [&] {
            return table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderArrow")->property("imageName");
        };
        QCOMPARE(arrow(), QVariant("theme_btn_shrink"));
        // Clicking the day label toggles only that day. Its switchArray entry goes false, its rows
        // drop to 0 and its arrow becomes the spread image.
        QVERIFY(lanyu::test::click(table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderLabel")));
        QTRY_COMPARE(table->numberOfRowsInSection(1), 0);
        QCOMPARE(screen->switchArray(), QList<bool>({true, false, true}));
        QTRY_COMPARE(arrow(), QVariant("theme_btn_spread"));
        // The collapsed day leaves the other sections' row counts alone.
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        QVERIFY(lanyu::test::click(table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderLabel")));
        QTRY_COMPARE(table->numberOfRowsInSection(1), 3);
        QTRY_COMPARE(arrow(), QVariant("theme_btn_shrink"));
    }

    // A swiped-away article leaves the collection for good; its other marks
    // stay. A day left without rows goes at once.
    void swipeRemovesOne()
    {
        storeThreeDays();
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->numberOfSections(), 3);
        // Before this deletion, row {1,0} is 第二篇, the most recently read article of 2026-12-10.
        QVERIFY(swipeDelete(table, {1, 0})); // 第二篇
        QCOMPARE(table->numberOfRowsInSection(1), 2);
        const ArticlesPtr second = stored(2);
        // Removal writes epoch zero to the collected mark rather than clearing it. The read-later
        // and read marks are left as stored.
        QCOMPARE(second->iscollect, QDateTime::fromSecsSinceEpoch(0));
        QCOMPARE(second->isreadlater, at("2026-12-11 09:30:00"));
        QCOMPARE(second->hasRead, at("2026-12-12 12:00:00"));

        // 后一天 is alone in its day, so deleting it removes the whole section. keysArray and
        // switchArray shrink together.
        QVERIFY(swipeDelete(table, {0, 0})); // the only article of its day
        QCOMPARE(screen->keysArray(), QStringList({"2026-12-10", "2026-12-09"}));
        QCOMPARE(screen->switchArray().size(), 2);
        QCOMPARE(table->numberOfSections(), 2);
        // The last day loses its row: the day above becomes the last one and
        // its last row gets its divider.
        QVERIFY(swipeDelete(table, {1, 0}));
        // Waits for the row animation to finish before counting dividers. Deleting 前一天 leaves
        // 2026-12-10 as the last day, so its last row {0,1} gets a divider.
        QTRY_VERIFY(!table->isAnimatingRows());
        QCOMPARE(table->cellForRowAtIndexPath({0, 1})->contentView()->findChildren<QWidget *>("rowDivider").size(), 1);

        stack.nav->popViewController(false);
        Stack again;
        CollectTableViewController *reopened =
            again.open<CollectTableViewController>(SceneName::CollectTableViewController);
        // The reopened screen reads the store again. Only 2026-12-10 remains, holding 第三篇 and 第一篇.
        QTRY_COMPARE(reopened->keysArray(), QStringList({"2026-12-10"}));
        QCOMPARE(reopened->listData().first().rows.size(), 2);
    }

    void deleteAll()
    {
        storeThreeDays();
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(screen->tableView()->numberOfSections(), 3);
        screen->deleteCollection();
        // Button 0 cancels, so all three sections must survive.
        QVERIFY(answerAlert(stack.window.get(), 0));
        QCOMPARE(screen->tableView()->numberOfSections(), 3);
        // The delete-all button leads to the same confirmation alert that deleteCollection shows.
        QVERIFY(lanyu::test::click(stack.window.get(), "deleteAllButton"));
        QVERIFY(stack.window->findChild<QLabel *>("alertMessage"));
        QCOMPARE(stack.window->findChild<QLabel *>("alertMessage")->text(), QStringLiteral("确定要删除所有收藏吗？"));
        QVERIFY(answerAlert(stack.window.get(), 1));
        QCOMPARE(screen->tableView()->numberOfSections(), 0);
        QVERIFY(screen->noContentView()->isVisible());
        // Every collected article is marked at epoch zero; article 6 was never collected.
        for (qint64 id : {1, 2, 3, 4, 5})
            QCOMPARE(stored(id)->iscollect, QDateTime::fromSecsSinceEpoch(0));
        // The history keeps every read article.
        QCOMPARE(stored(2)->hasRead, at("2026-12-12 12:00:00"));
        Stack again;
        // Uses push instead of open, so the QTRY below waits for the history list to load.
        auto *history = again.push<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(history->listData().value(0).rows.size(), 4);
    }

    void opensTheReadingPage()
    {
        storeThreeDays();
        Stack stack;
        CollectTableViewController *screen =
            stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        TableView *table = screen->tableView();
        // Row {1,1} is 第三篇, which is why the opened page's article id is 3.
        QTRY_VERIFY(table->cellForRowAtIndexPath({1, 1}));
        QTest::mouseClick(table->cellForRowAtIndexPath({1, 1}), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<DetailViewController *>(stack.top()));
        auto *page = qobject_cast<DetailViewController *>(stack.top());
        QCOMPARE(page->outArticles()->id, 3);
        // The row's selection is cleared once the reading page has been pushed.
        QVERIFY(!table->indexPathForSelectedRow());
    }

    // The further cell of the library: a clear ground and one divider,
    // however often it is set up.
    void furtherCell()
    {
        CollectTableViewCell cell;
        cell.resize(Window::mainScreenSize().width(), 60);
        // Calling customInit twice checks that a repeated setup still leaves exactly one divider.
        cell.customInit();
        cell.customInit();
        const auto dividers = cell.contentView()->findChildren<QWidget *>("rowDivider");
        QCOMPARE(dividers.size(), 1);
        // The divider sits on the cell's bottom pixel row (y 59 of 60), inset 10 on each side.
        QCOMPARE(dividers.first()->geometry(), QRect(10, 59, Window::mainScreenSize().width() - 20, 1));
        QCOMPARE(cell.backgroundColor(), QColor(Qt::transparent));
    }

    // The swipe back is off while the screen shows, on again once it leaves.
    void swipeBackOffWhileShown()
    {
        Stack stack;
        stack.open<CollectTableViewController>(SceneName::CollectTableViewController);
        // The back swipe is disabled while this screen is on top. The pop below re-enables it.
        QVERIFY(!stack.nav->interactivePopGestureRecognizer()->isEnabled());
        stack.nav->popViewController(false);
        QVERIFY(stack.nav->interactivePopGestureRecognizer()->isEnabled());
    }
};

LANYU_TEST(TestCollections)
#include "tst_collections.moc"
