#include "browsing/topics/NewsSubjectViewController.h"
#include "platform/widgets/NavigationController.h"
#include "support/AppServerFixture.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QTest>

using namespace lanyu::test;

// The topic page against the sample server.
class TestTopicPage : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }

    // A topic is one page: reaching its bottom, again and again, asks the
    // server nothing; a pull-down refresh asks again.
    void onlyAPullDownAsksAgain()
    {
        TestTime time;
        auto *page = new NewsSubjectViewController;
        page->setTopicsId(1);
        auto window = showWindow(new NavigationController(page));
        TableView *table = page->tableView();
        time.advance(1000); // the page's own first load
        QVERIFY(waitFor([&] { return table->isVisible() && !page->isRefreshing(); }, 15000));
        QCOMPARE(m_control.log(1301).size(), 1);
        QVERIFY(table->contentSize().height() > table->height());

        for (int drag = 0; drag < 4; ++drag) {
            table->setContentOffset(QPointF(0, 0));
            table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()));
            time.advance(600); // past the load-more delay
        }
        QVERIFY(serverRoundTrip());
        QCOMPARE(m_control.log(1301).size(), 1);
        QVERIFY(!page->isRefreshing());

        page->refreshHeader()->beginRefreshing();
        QVERIFY(waitFor([&] { return m_control.log(1301).size() == 2 && !page->isRefreshing(); }, 15000));
        // The refreshed topic is still one page.
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()));
        time.advance(600);
        QVERIFY(serverRoundTrip());
        QCOMPARE(m_control.log(1301).size(), 2);
    }
};

LANYU_TEST(TestTopicPage)
#include "tst_topic_page.moc"
