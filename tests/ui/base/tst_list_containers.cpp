/*
 * Checks the two list containers that refresh from the top and load further pages from the bottom:
 * a base view subclass, and the table that takes a loading block. Rows is the data source, with a
 * settable count of 50-point rows, and each container records the pages it is asked for. A test
 * changes the count, reloads, scrolls to the bottom and compares the recorded pages. The base view
 * loads at once, while the table's automatic refresh waits on its scroll and header timing, which
 * TestTime steps through.
 */
#include "BaseScreenFixtures.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/base/RefreshAndLoadMoreTableView.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseView.h"

#include <QTest>

using namespace lanyu::test;

namespace {

// Plain 50-point rows.
class Rows : public TableViewDataSource
{
public:
    // Read on each reload, so a test changes it and then calls reloadData.
    int rows = 0;
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        // Makes a new cell only when the table has none queued under the same identifier.
        return cell ? cell : new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
    }
};

class PagedView : public TessioRefreshAndLoadMoreBaseView
{
    Q_OBJECT
public:
    PagedView()
    {
        tableView()->setRowHeight(50);
        tableView()->setDataSource(&data);
        tableView()->setDelegate(this);
    }
    Rows data;
    QList<int> requested;
    // Records the page the view is on when it asks for data: 0 for the refresh, then 1 once page 0
    // has finished.
    void sendGetDataRequest() override { requested.append(page()); }
};

void scrollToBottom(TableView *table)
{
    // Starts from the top so the second call still moves the offset when an earlier call already
    // left the table at the bottom.
    table->setContentOffset(QPointF(0, 0));
    // The bottom offset is content height less table height: 30 rows of 50 make at least 1500, so
    // a 600-high table goes to 900 or more.
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()));
}

} // namespace

class TestListContainers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseViewLoadsWithoutDelayAfterItsFirstRefresh()
    {
        auto *root = new ViewController;
        auto window = showInWindow(root);
        auto *list = new PagedView;
        list->setParent(root->view());
        list->setGeometry(root->view()->rect());
        list->show();
        QCOMPARE(list->tableView()->geometry(), list->rect());
        QCOMPARE(list->tableView()->contentInset(), EdgeInsets{});
        QVERIFY(list->noDataLabel()->isHidden());

        list->data.rows = 30;
        list->tableView()->reloadData();
        QCoreApplication::processEvents();
        // Before any refresh the view reports no further page, so the scroll below must not ask
        // for one.
        QVERIFY(!list->hadMore());
        scrollToBottom(list->tableView());
        QVERIFY(list->requested.isEmpty()); // nothing assumed before a refresh

        list->autoRefresh(); // at once
        QCOMPARE(list->requested, QList<int>{0});
        QVERIFY(list->refreshHeader()->isRefreshing());
        list->endRefresh();
        list->loadMoreFinished(0);
        scrollToBottom(list->tableView());
        QCOMPARE(list->requested, (QList<int>{0, 1})); // no delay
        list->endRefresh();
        list->loadMoreFinished(3);
        QVERIFY(list->footView()->getNewest()->isVisibleTo(list->footView()));
    }

    void tableViewLoadsThroughItsBlock()
    {
        auto *root = new ViewController;
        auto window = showInWindow(root);
        auto *table = new RefreshAndLoadMoreTableView(root->view());
        table->setGeometry(root->view()->rect());
        table->show();
        Rows data;
        table->setRowHeight(50);
        table->setDataSource(&data);
        QList<int> requested;
        table->autoRefreshAndLoadMoreDataOperation([&](int page) { requested.append(page); });
        QVERIFY(table->hadMore());
        // The table's default top of 64 is applied as its content inset.
        QCOMPARE(table->tableViewDefaultTop(), 64);
        QCOMPARE(table->contentInset().top, 64);

        {
            lanyu::test::TestTime time;
            table->autoRefresh();
            // The scroll after 0.35 s, the header's refresh 0.25 s later.
            time.advance(599);
            QVERIFY(requested.isEmpty());
            time.advance(1);
            QTRY_COMPARE(requested, QList<int>{0});
            QVERIFY(table->refreshHeader()->isRefreshing());
        }

        data.rows = 30;
        table->endRefresh();
        table->loadMoreFinished(0);
        table->reloadData();
        scrollToBottom(table);
        QCOMPARE(requested, (QList<int>{0, 1}));
        // The load-more request marks the table as refreshing until loadMoreFinished is called.
        QVERIFY(table->isRefreshing());

        // A failed page: the retry footer, no further loading by scrolling,
        // and the retry loads the same page at once without marking a load.
        table->loadMoreFinished(1);
        QVERIFY(!table->isRefreshing());
        QVERIFY(!table->hadMore());
        QVERIFY(table->footView()->retrylabel()->isVisibleTo(table->footView()));
        scrollToBottom(table);
        // After the failure, scrolling adds no request: still only pages 0 and 1.
        QCOMPARE(requested.size(), 2);
        table->loadMoreRetry();
        QCOMPARE(requested, (QList<int>{0, 1, 1}));
        QVERIFY(!table->isRefreshing());

        // A short list drops the footer at its reload.
        data.rows = 2;
        table->reloadData();
        // Two rows of 50 fill only 100 points, well short of the window, so the reload removes the
        // footer.
        QVERIFY(!table->tableFooterView());
    }
};

LANYU_TEST(TestListContainers)
#include "tst_list_containers.moc"
