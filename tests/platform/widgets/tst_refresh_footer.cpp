/*
 * Tests the bottom-edge refresh footer. Each test gets a fresh scroll view with 2000-pixel-tall
 * content, scrolled to its end, and a footer whose begin action counts its calls in begun. Pulls
 * are slow upward drags. The tests check that a long pull begins once, adds the footer's height to
 * the bottom inset and holds the offset there until endRefreshing. They also check that short
 * pulls and pulls at the top do nothing, and that the footer hides with empty content and moves to
 * the new end when content grows.
 */
#include "ScrollTestSupport.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/ScrollView.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QTest>

// The pull-up form of the refresh header, below the end of the content.
class TestRefreshFooter : public QObject
{
    Q_OBJECT

    QWidget window;
    ScrollView *view = nullptr;
    QPointer<RefreshFooter> footer;
    int begun = 0;
    static constexpr qreal kEnd = 2000 - 480; // the resting offset at the end

    // Dragging from y 400 up to 400 minus distance pushes the content up: 300 passes the footer,
    // 40 falls short of it.
    void pullUp(int distance) { scrolltest::slowDrag(view, {160, 400}, {160, 400 - distance}); }

private Q_SLOTS:
    void init()
    {
        view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        view->setContentOffset({0, kEnd});
        begun = 0;
        footer = new RefreshFooter(view, [this] { ++begun; });
    }
    // Each test builds its own view in init, so it is deleted after every test.
    void cleanup() { delete view; }

    void aPullPastTheEndBeginsOnceAndHolds()
    {
        QCOMPARE(footer->edge(), RefreshHeader::Edge::Bottom);
        QCOMPARE(footer->geometry().top(), view->contentView()->y() + 2000);
        pullUp(300);
        QCOMPARE(begun, 1);
        QVERIFY(footer->isRefreshing());
        QCOMPARE(view->contentInset().bottom, qreal(RefreshHeader::kHeight));
        // The added bottom inset lets the offset rest at kEnd plus kHeight, past the plain end.
        QTRY_COMPARE_WITH_TIMEOUT(view->contentOffset().y(), kEnd + RefreshHeader::kHeight, 3000);
        QCOMPARE(footer->geometry().top(), view->contentView()->y() + 2000);

        pullUp(300); // while refreshing a pull does not begin again
        QTRY_VERIFY(!view->isDecelerating());
        QCOMPARE(begun, 1);

        footer->endRefreshing();
        QCOMPARE(view->contentInset().bottom, 0.0);
        // With the inset back to zero, the offset settles back at kEnd.
        QTRY_COMPARE(view->contentOffset().y(), kEnd);
    }

    void aPullAtTheTopOrShortOfTheFooterDoesNothing()
    {
        view->setContentOffset({0, 0});
        scrolltest::slowDrag(view, {160, 100}, {160, 400});
        QTRY_COMPARE(view->contentOffset().y(), 0.0);
        view->setContentOffset({0, kEnd});
        pullUp(40);
        QTRY_COMPARE(view->contentOffset().y(), kEnd);
        QCOMPARE(begun, 0);
    }

    void noContentNoFooter()
    {
        // With zero content height the footer has nothing to sit below.
        view->setContentSize({320, 0});
        view->setContentOffset({0, 0});
        QVERIFY(!footer->isVisible());
        view->setContentSize({320, 960});
        QTRY_VERIFY(footer->isVisible());
        QCOMPARE(footer->geometry().top(), view->contentView()->y() + 960);
    }
};

LANYU_TEST(TestRefreshFooter)
#include "tst_refresh_footer.moc"
