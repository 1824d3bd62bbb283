/*
 * Checks NCSubMenuOperationBackGroundView, a container that slides a content panel up from its
 * bottom edge and back down again. Each test builds a ContainerPage with one or two containers in
 * an exposed window. Each container's hide block bumps the counter for its own index in hidden, so
 * a test can count how often the owner was asked to close. The slides run on TestTime's held time,
 * so a test moves them forward with settled, advanceUntil or advance instead of waiting on a
 * clock.
 */
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace lanyu::test;

namespace {

constexpr int kWidth = 375;
// With 667 - 44 = 623, a 120-high panel settles at y = 503 and a 200-high one at y = 423.
constexpr int kHeight = 667 - 44; // above the page's bottom toolbar

// A page with containers as the reading page keeps them.
struct ContainerPage
{
    QWidget root;
    // One counter per container index; container() may only be given index 0 or 1.
    int hidden[2] = {0, 0};

    ContainerPage()
    {
        root.resize(kWidth, 667);
        root.show();
        // The window must be exposed before the tests send it mouse events.
        QVERIFY(QTest::qWaitForWindowExposed(&root));
    }

    // Builds a container over the area above the toolbar, as a child of root. A panelHeight of
    // zero or less leaves it with no content view, and custom turns on custom operation mode.
    NCSubMenuOperationBackGroundView *container(int index, int panelHeight, bool custom = false)
    {
        auto *view = new NCSubMenuOperationBackGroundView(QRect(0, 0, kWidth, kHeight), &root);
        view->setIsCustomOperation(custom);
        // The block writes into this page, so it counts only for the container with this index.
        view->setHideSelfBlock([this, index] { ++hidden[index]; });
        if (panelHeight > 0) {
            auto *panel = new QLabel(QStringLiteral("panel"));
            panel->resize(kWidth, panelHeight);
            view->setContentView(panel);
        }
        view->show();
        return view;
    }
};

// A slide takes a quarter second of held time.
bool settled(QWidget *panel, int y)
{
    // Steps held time until the panel's top reaches y, and gives false if that never happens.
    return TestTime::advanceUntil([&] { return panel->y() == y; });
}

// Held time well past any slide: what would still come has come.
constexpr int kPastSlide = 1000;

} // namespace

// m_time holds the clock for every slot, so a slide moves only when a test advances it.
class TestSubMenuContainer : public QObject
{
    Q_OBJECT

    TestTime m_time; // the slides run on held time

private Q_SLOTS:
    void showsPanelFromBottomEdge()
    {
        ContainerPage page;
        auto *view = page.container(0, 120);
        QVERIFY(view->testAttribute(Qt::WA_NoSystemBackground));
        // Hiding first makes showContentAnimation responsible for making the container visible
        // again.
        view->setHidden(true);
        view->showContentAnimation();
        QVERIFY(view->isVisible());
        QWidget *panel = view->contentView();
        // It starts just below the bottom edge, clipped away, and rises.
        QVERIFY(panel->y() > kHeight - 120);
        // 623 - 120 = 503: the panel rests flush on the bottom edge.
        QVERIFY(settled(panel, kHeight - 120));
        QCOMPARE(panel->x(), 0);
        QCOMPARE(panel->height(), 120);
        // Opening alone never calls the hide block.
        QCOMPARE(page.hidden[0], 0);
    }

    // Opening one container slides the other away without calling its block.
    void openingOneClosesTheOther()
    {
        ContainerPage page;
        auto *share = page.container(0, 120);
        // A second container on the same page: its 200-high panel settles at 623 - 200 = 423.
        auto *more = page.container(1, 200);
        share->showContentAnimation();
        QVERIFY(settled(share->contentView(), kHeight - 120));
        more->showContentAnimation();
        QVERIFY(settled(more->contentView(), kHeight - 200));
        // The first container is slid out and hidden once the second has opened.
        QVERIFY(TestTime::advanceUntil([&] { return share->isHidden(); }));
        // Closed, the panel rests at y = kHeight, just past the clipped bottom edge.
        QCOMPARE(share->contentView()->y(), kHeight);
        QVERIFY(more->isVisible());
        QCOMPARE(page.hidden[0], 0);
        // Neither block runs, because closing a sibling is not the owner asking to close.
        QCOMPARE(page.hidden[1], 0);
    }

    void backdropTapClosesOnce_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("tap") << false;
        QTest::newRow("short drag") << true; // too far for a tap, still a touch ending on the backdrop
    }
    void backdropTapClosesOnce()
    {
        QFETCH(bool, drag);
        ContainerPage page;
        auto *view = page.container(0, 120);
        view->showContentAnimation();
        QVERIFY(settled(view->contentView(), kHeight - 120));
        const QPoint at(100, 100);
        if (drag) {
            QTest::mousePress(view, Qt::LeftButton, {}, at);
            // The release comes 30 px from the press, 10 ms later, and still lands on the
            // backdrop.
            QTest::mouseMove(view, at + QPoint(30, 0), 10);
            QTest::mouseRelease(view, Qt::LeftButton, {}, at + QPoint(30, 0), 10);
        } else {
            QVERIFY(click(view, at));
        }
        // Ending a touch on the backdrop closes the container and slides the panel to kHeight.
        QVERIFY(TestTime::advanceUntil([&] { return view->isHidden(); }));
        QCOMPARE(view->contentView()->y(), kHeight);
        QCOMPARE(page.hidden[0], 1);
        // Held time far past any slide proves that the block is not called a second time, for
        // example when the slide ends.
        m_time.advance(kPastSlide);
        QCOMPARE(page.hidden[0], 1);
    }

    void tapOnPanelKeepsItOpen()
    {
        ContainerPage page;
        auto *view = page.container(0, 120);
        view->showContentAnimation();
        QVERIFY(settled(view->contentView(), kHeight - 120));
        // The point (50, 50) is inside the panel itself, not on the backdrop.
        QVERIFY(click(view->contentView(), QPoint(50, 50)));
        m_time.advance(kPastSlide);
        QVERIFY(view->isVisible());
        // The panel has not moved from 503.
        QCOMPARE(view->contentView()->y(), kHeight - 120);
        QCOMPARE(page.hidden[0], 0);
    }

    // Custom mode leaves the closing to the owner's block.
    void customModeOnlyCallsTheBlock()
    {
        ContainerPage page;
        // The container is in custom mode with a 150-high panel, which settles at 623 - 150 = 473.
        auto *note = page.container(0, 150, true);
        note->showContentAnimation();
        QVERIFY(settled(note->contentView(), kHeight - 150));
        QVERIFY(click(note, QPoint(100, 100)));
        // A tap on the backdrop calls the block and nothing more.
        QVERIFY(TestTime::advanceUntil([&] { return page.hidden[0] == 1; }));
        m_time.advance(kPastSlide);
        QVERIFY(note->isVisible());
        // Neither the container nor its panel moved.
        QCOMPARE(note->contentView()->y(), kHeight - 150);
        note->hideContentAnimation();
        // In custom mode hideContentAnimation calls the block at once: the count is 2 before any
        // time is advanced.
        QCOMPARE(page.hidden[0], 2);
    }

    void withoutPanelStillClosesOthers()
    {
        ContainerPage page;
        auto *share = page.container(0, 120);
        // A panel height of 0 gives a container with no content view.
        auto *empty = page.container(1, 0);
        empty->setHidden(true);
        share->showContentAnimation();
        QVERIFY(settled(share->contentView(), kHeight - 120));
        empty->showContentAnimation();
        // With nothing to show, the empty container stays hidden but still closes the other one.
        QVERIFY(empty->isHidden());
        QVERIFY(TestTime::advanceUntil([&] { return share->isHidden(); }));
        QCOMPARE(page.hidden[0], 0);
    }

    // Opened again while closing: the panel stays up and the block is not called.
    void reopenWhileClosingStaysOpen()
    {
        ContainerPage page;
        auto *view = page.container(0, 120);
        view->showContentAnimation();
        QVERIFY(settled(view->contentView(), kHeight - 120));
        view->hideContentAnimation();
        // 60 ms into the quarter-second slide, the panel is somewhere between 503 and 623.
        m_time.advance(60);
        QVERIFY(view->contentView()->y() > kHeight - 120 && view->contentView()->y() < kHeight);
        view->showContentAnimation();
        QVERIFY(settled(view->contentView(), kHeight - 120));
        // Even after a long wait, the interrupted close does not call the block.
        m_time.advance(kPastSlide);
        QVERIFY(view->isVisible());
        QCOMPARE(page.hidden[0], 0);
    }
};

LANYU_TEST(TestSubMenuContainer)
#include "tst_sub_menu_container.moc"
