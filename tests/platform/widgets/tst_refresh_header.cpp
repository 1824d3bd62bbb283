#include "ScrollTestSupport.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/ScrollView.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QTest>

class TestRefreshHeader : public QObject
{
    Q_OBJECT

    QWidget window;
    ScrollView *view = nullptr;
    QPointer<RefreshHeader> header;
    int begun = 0;

    void pull(int distance) { scrolltest::slowDrag(view, {160, 100}, {160, 100 + distance}); }

private Q_SLOTS:
    void init()
    {
        view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        view->setContentInset({64, 0, 0, 0});
        view->setContentOffset({0, -64});
        begun = 0;
        header = new RefreshHeader(view, [this] { ++begun; });
    }
    void cleanup() { delete view; }

    void aPullPastTheHeaderRefreshesOnce()
    {
        pull(60); // stretched by resistance, short of the header's height
        QTRY_COMPARE(view->contentOffset().y(), -64.0);
        QCOMPARE(begun, 0);
        QCOMPARE(header->state(), RefreshHeader::State::Idle);

        pull(300);
        QCOMPARE(begun, 1);
        QVERIFY(header->isRefreshing());
        QTRY_COMPARE_WITH_TIMEOUT(view->contentOffset().y(), -64.0 - RefreshHeader::kHeight, 3000);
        QCOMPARE(header->geometry().bottom() + 1, view->contentView()->y());
        QVERIFY(header->isVisible());

        pull(300); // while refreshing a pull does not begin again
        QTRY_VERIFY(!view->isDecelerating());
        QCOMPARE(begun, 1);

        header->endRefreshing();
        QCOMPARE(view->contentInset().top, 64.0);
        QTRY_COMPARE(view->contentOffset().y(), -64.0);
        pull(300);
        QCOMPARE(begun, 2);
    }

    void beginningFromCodeShowsTheHeaderAndMayEndAtOnce()
    {
        header->beginRefreshing();
        header->beginRefreshing();
        QCOMPARE(begun, 1);
        QTRY_COMPARE(view->contentOffset().y(), -64.0 - RefreshHeader::kHeight);

        // A begin action that ends the refresh on the spot (data at hand).
        header->endRefreshing();
        header->setBeginAction([this] {
            ++begun;
            header->endRefreshing();
        });
        QTRY_COMPARE(view->contentOffset().y(), -64.0);
        header->beginRefreshing();
        QCOMPARE(begun, 2);
        QVERIFY(!header->isRefreshing());
        // The reveal that begin started must not carry the content on past
        // the resting place once the animation has had its time.
        // Realtime: the reveal is the scroll view's own motion, on the real clock.
        QTest::qWait(600);
        QCOMPARE(view->contentOffset().y(), -64.0);
        QCOMPARE(view->contentInset().top, 64.0);
    }

    void aRemovedHeaderNoLongerRefreshes()
    {
        header->beginRefreshing();
        header->removeFromScrollView();
        QCOMPARE(view->contentInset().top, 64.0);
        QTRY_VERIFY(!header);
        pull(300);
        QTRY_COMPARE(view->contentOffset().y(), -64.0);
        QCOMPARE(begun, 1);
    }
};

LANYU_TEST(TestRefreshHeader)
#include "tst_refresh_header.moc"
