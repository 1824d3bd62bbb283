/*
 * Tests of the list base screen's refresh and load-more: the paging state it starts with, the
 * footer and page sequences that scrolls, pulls and finish codes bring about, a real finger drag
 * to the end, and the delays before autoRefresh and loadMoreIn send their requests. PagedList
 * records page() at each request and footerState reads which of the footer's parts are visible.
 * sequences plays a short step language from each data row and compares the pages asked for, the
 * footer, hadMore and isRefreshing. Requests come late on a timer, so steps wait for them rather
 * than expect them at once.
 */
#include "BaseScreenFixtures.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QTest>

using namespace lanyu::test;

namespace {

// A list of plain rows that records the pages it is asked for.
class PagedList : public TessioRefreshAndLoadMoreBaseViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    // Read by numberOfRowsInSection; the table sees a change only after reloadData.
    int rows = 0;
    // Pages in the order asked for, e.g. 1, 1, 2 after a failed page and its retry.
    QList<int> requested;

    // Records page() at the moment of the request, which is the page the base wants loaded.
    void sendGetDataRequest() override { requested.append(page()); }

    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        return cell ? cell : new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
    }
    // 50 each: 30 rows make 1500 of content.
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &) override { return 50; }

protected:
    void viewDidLoad() override
    {
        TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
        tableView()->setDataSource(this);
        tableView()->setDelegate(this);
    }
};

// What the footer shows: its visible element, or "none" without a footer.
QString footerState(PagedList *list)
{
    TessioLoadMoreFootView *foot = list->footView();
    // Counts as a footer only while the table actually shows this footView, so a list with
    // load-more turned off reads "none".
    if (!foot || list->tableView()->tableFooterView() != foot)
        return QStringLiteral("none");
    QStringList shown;
    // Loading needs both the label and the spinner visible.
    if (foot->refreshLabel()->isVisibleTo(foot) && foot->activity()->isVisibleTo(foot))
        shown << QStringLiteral("loading");
    if (foot->retrylabel()->isVisibleTo(foot))
        shown << QStringLiteral("retry");
    if (foot->noMoreLabel()->isVisibleTo(foot))
        shown << QStringLiteral("nomore");
    if (foot->getNewest()->isVisibleTo(foot))
        shown << QStringLiteral("newest");
    // Several visible parts join with '+', e.g. "loading+retry"; none visible gives an empty
    // string.
    return shown.join(QLatin1Char('+'));
}

QString pages(const QList<int> &list)
{
    QStringList out;
    for (int p : list)
        out << QString::number(p);
    // E.g. "1,2"; no requests give an empty string, as the data rows expect.
    return out.join(QLatin1Char(','));
}

} // namespace

class TestListBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsReadyForItsFirstPage()
    {
        auto *list = new PagedList;
        // Set before the view loads.
        list->setStartPage(1);
        auto window = showInWindow(list);
        QVERIFY(list->hadMore());
        QVERIFY(!list->isRefreshing());
        QCOMPARE(list->page(), 1);
        TableView *table = list->tableView();
        QCOMPARE(table->geometry(), QRect(QPoint(0, 0), Window::mainScreenSize()));
        // The table fills the screen and its content starts 64 down.
        QCOMPARE(table->contentInset(), (EdgeInsets{64, 0, 0, 0}));
        QCOMPARE(table->separatorStyle(), TableViewCellSeparatorStyle::None);
        QCOMPARE(footerState(list), QStringLiteral("none"));
        // Type 0 while the footer is not yet in the table.
        QCOMPARE(list->footView()->type(), 0);
    }

    // Steps: rows:N (rows and a reload), bottom (scroll to the very end),
    // top, pull (the header begins), end:C (endRefresh, loadMoreFinished C,
    // reload), retry / newest (tap the footer's text), nofoot, nohead.
    // After every step the pending delayed request is waited for.
    void sequences_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("hadMore");
        QTest::addColumn<bool>("refreshing");

        // Three rows of 50 make only 150 of content, and the row expects no request and no footer.
        QTest::newRow("short list: no footer, no load-more") << "rows:3 bottom"
                                                             << ""
                                                             << "none" << true << false;
        QTest::newRow("bottom loads the next page, footer loading") << "rows:30 bottom"
                                                                    << "1"
                                                                    << "loading" << true << true;
        QTest::newRow("bottom while loading does nothing") << "rows:30 bottom top bottom"
                                                           << "1"
                                                           << "loading" << true << true;
        // Code 0 moves the page on, so the next bottom asks for page 2.
        QTest::newRow("after code 0 the next bottom loads the page after") << "rows:30 bottom end:0 rows:40 bottom"
                                                                           << "1,2"
                                                                           << "loading" << true << true;
        QTest::newRow("code 1 shows retry; the tap reloads the same page") << "rows:30 bottom end:1"
                                                                           << "1"
                                                                           << "retry" << true << false;
        // The retry tap asks again for page 1 and shows loading.
        QTest::newRow("retry tap") << "rows:30 bottom end:1 retry"
                                   << "1,1"
                                   << "loading" << true << true;
        QTest::newRow("after a failed page the next bottom asks for it again") << "rows:30 bottom end:1 top bottom"
                                                                               << "1,1"
                                                                               << "loading" << true << true;
        QTest::newRow("and then goes on from there") << "rows:30 bottom end:1 top bottom end:0 rows:40 bottom"
                                                     << "1,1,2"
                                                     << "loading" << true << true;
        QTest::newRow("code 2: no more, no further load-more") << "rows:30 bottom end:2 top bottom"
                                                               << "1"
                                                               << "nomore" << false << false;
        QTest::newRow("code 3: get newest, no further load-more") << "rows:30 bottom end:3 top bottom"
                                                                  << "1"
                                                                  << "newest" << false << false;
        // No start page is set, so getting the newest asks for page 0.
        QTest::newRow("get newest reloads from the start page") << "rows:30 bottom end:3 newest"
                                                                << "1,0"
                                                                << "newest" << true << true;
        QTest::newRow("a refresh after code 2 allows load-more again") << "rows:30 bottom end:2 top pull end:0 bottom"
                                                                       << "1,0,1"
                                                                       << "loading" << true << true;
        // A pull asks for page 0 straight away, without the load-more delay.
        QTest::newRow("pull loads the start page at once") << "rows:30 pull"
                                                           << "0"
                                                           << "loading" << true << true;
        // endRefresh stops refreshing, but code 7 leaves the footer loading and hadMore true.
        QTest::newRow("other codes change nothing") << "rows:30 bottom end:7"
                                                    << "1"
                                                    << "loading" << true << false;
        // disabledLoadMore takes the footer away but scrolling to the end still asks for pages.
        QTest::newRow("without the footer bottom still loads") << "rows:30 nofoot bottom end:0 rows:40 bottom"
                                                               << "1,2"
                                                               << "none" << true << true;
        QTest::newRow("without the footer codes change no footer") << "rows:30 nofoot bottom end:2"
                                                                   << "1"
                                                                   << "none" << false << false;
        QTest::newRow("without the header pulling does nothing") << "rows:30 nohead pull"
                                                                 << ""
                                                                 << "none" << true << false;
    }
    void sequences()
    {
        QFETCH(QString, steps);
        QFETCH(QString, pages);
        QFETCH(QString, footer);
        QFETCH(bool, hadMore);
        QFETCH(bool, refreshing);

        auto *list = new PagedList;
        auto window = showInWindow(list);
        TableView *table = list->tableView();
        const auto settle = [&] {
            // The count before the step; only a request after it ends the wait.
            const auto before = list->requested.size();
            // A load-more request follows after half a second.
            (void)QTest::qWaitFor([&] { return list->requested.size() > before; }, 800);
        };
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1String("rows:"))) {
                // "rows:30" gives mid(5) = "30".
                list->rows = step.mid(5).toInt();
                table->reloadData();
                QCoreApplication::processEvents();
            } else if (step == QLatin1String("bottom")) {
                // On the way down the footer joins the content, as it does
                // for a finger.
                table->setContentOffset(QPointF(0, 0));
                // The end is the content's height less the table's: 30 rows give 1500 less the
                // table's height; qMax keeps short lists at 0.
                const qreal end = table->contentSize().height() - table->height();
                table->setContentOffset(QPointF(0, qMax<qreal>(end, 0)));
                settle();
            } else if (step == QLatin1String("top")) {
                // −64 is the top inset's height, where the content rests at its top.
                table->setContentOffset(QPointF(0, -64));
            } else if (step == QLatin1String("pull")) {
                // After nohead there is no header, so pull only waits.
                if (list->refreshHeader())
                    list->refreshHeader()->beginRefreshing();
                // Realtime: the header's reveal is the scroll view's own motion, on the real clock.
                QTest::qWait(400);
            } else if (step.startsWith(QLatin1String("end:"))) {
                // Ends the refresh first, then applies the code and reloads, the order a finished
                // request would follow.
                list->endRefresh();
                // "end:2" gives mid(4) = "2".
                list->loadMoreFinished(step.mid(4).toInt());
                table->reloadData();
                QCoreApplication::processEvents();
            } else if (step == QLatin1String("retry")) {
                QVERIFY(click(list->footView()->retrylabel()));
            } else if (step == QLatin1String("newest")) {
                QVERIFY(click(list->footView()->getNewest()));
                // Getting the newest scrolls to the top without the header showing a refresh,
                // though the list asks for the start page.
                QCOMPARE(table->contentOffset(), QPointF(0, 0));
                QVERIFY(!list->refreshHeader()->isRefreshing());
            } else if (step == QLatin1String("nofoot")) {
                list->disabledLoadMore();
            } else if (step == QLatin1String("nohead")) {
                list->disabledHeaderRefresh();
            } else {
                // An unknown step fails the row instead of being skipped.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        // :: reaches the free function, since the local QString named pages hides it.
        QCOMPARE(::pages(list->requested), pages);
        QCOMPARE(footerState(list), footer);
        QCOMPARE(list->hadMore(), hadMore);
        QCOMPARE(list->isRefreshing(), refreshing);
    }

    void aFingerScrollingToTheEndLoadsMore()
    {
        auto *list = new PagedList;
        auto window = showInWindow(list);
        list->rows = 30;
        list->tableView()->reloadData();
        QCoreApplication::processEvents();
        TableView *table = list->tableView();
        // Up to 12 drags, stopping as soon as a request is recorded.
        for (int i = 0; i < 12 && list->requested.isEmpty(); ++i) {
            // Slow drags upwards, resting before the lift, so no momentum.
            QTest::mousePress(table, Qt::LeftButton, {}, QPoint(187, 600));
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(table, QPoint(187, 600 - step * 60), 12);
            QTest::mouseRelease(table, Qt::LeftButton, {}, QPoint(187, 120), 150);
            // Realtime: a finger's drag settles on the scroll view's real clock before the next one.
            QTest::qWait(700);
        }
        // Exactly one request, for page 1, however many drags it took.
        QCOMPARE(list->requested, QList<int>{1});
        QCOMPARE(footerState(list), QStringLiteral("loading"));
    }

    void autoRefreshBeginsTheHeaderAfterASecond()
    {
        auto *list = new PagedList;
        list->setStartPage(1);
        auto window = showInWindow(list);
        QElapsedTimer clock;
        clock.start();
        list->autoRefresh();
        QCoreApplication::processEvents();
        // Nothing is asked for at once.
        QVERIFY(list->requested.isEmpty());
        QTRY_COMPARE(list->requested, QList<int>{1});
        // 950 ms leaves 50 ms of slack below the second.
        QVERIFY(clock.elapsed() >= 950);
        QVERIFY(list->refreshHeader()->isRefreshing());
        QVERIFY(list->isRefreshing());
        // endRefresh also ends the header's refresh.
        list->endRefresh();
        QVERIFY(!list->refreshHeader()->isRefreshing());
    }

    void loadMoreWaitsHalfASecond()
    {
        auto *list = new PagedList;
        auto window = showInWindow(list);
        list->rows = 30;
        list->tableView()->reloadData();
        QElapsedTimer clock;
        clock.start();
        list->loadMoreIn();
        // The page moves on at once, while the request waits.
        QCOMPARE(list->page(), 1);
        QVERIFY(list->requested.isEmpty());
        QTRY_COMPARE(list->requested, QList<int>{1});
        // 450 ms leaves 50 ms of slack below the half second.
        QVERIFY(clock.elapsed() >= 450);
    }
};

LANYU_TEST(TestListBase)
#include "tst_list_base.moc"
