/*
 * Tests the home screen's side-menu container: its size constants, opening from code, closing by a
 * tap, and how pans of the centre settle open or closed. Each test builds a fresh Tree, drives it
 * through showLeft or a simulated Finger, and then waits for the tree to settle. A test counts as
 * settled when the number of side-menu-shown notifications matches what it expects and the
 * container accepts mouse events again. The test then checks the centre's animated position and
 * scale, whether the menu view is parented into the container, and the centre mask.
 */
#include "browsing/home/TQSideMenuViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// A screen that counts how often it came on screen and went.
class CountingScreen : public ViewController
{
    Q_OBJECT
public:
    // Incremented only from the viewDidAppear and viewDidDisappear overrides, so the menu's counts
    // show whether opening and closing reached the child screen.
    int appeared = 0;
    int disappeared = 0;

protected:
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
};

// The home tree's shape: a container with a menu on the left and a centre
// stack, in a phone window.
struct Tree
{
    // Builds the container, a counting menu on the left and a navigation stack rooted at a
    // counting home screen in the centre, and then shows it in a window. Each
    // TQSideMenuShowViewType post appends its object as an int to shown: the tests read 1 as
    // opened and 0 as closed.
    Tree()
    {
        container = new TQSideMenuViewController;
        menu = new CountingScreen;
        menu->view()->setObjectName(QStringLiteral("menuView"));
        home = new CountingScreen;
        centre = new NavigationController(home);
        container->setLeftViewController(menu);
        container->setCenterViewController(centre);
        window = showWindow(container);
        NotificationCenter::defaultCenter().addObserver(
            &owner, TQSideMenuShowViewType, QVariant(),
            [this](const Notification &n) { shown.append(n.object.toInt()); });
    }
    QWidget *centreView() const { return centre->view(); }
    // Uses the animated centre and transform rather than widget geometry, so these read the live
    // position while a drag or animation is running.
    double centreX() const { return Animation::center(centreView()).x(); }
    double scale() const { return Animation::transform(centreView()).scale; }
    // The menu view is parented into the container's view only while the menu is open or being
    // dragged open; closed, it is taken out.
    bool menuInContainer() const { return menu->view()->parentWidget() == container->view(); }
    // Centre x of the open centre: shifted by leftWidth and scaled to 0.8 of the width. For a
    // 320-point-wide container with a 250 leftWidth this is 250 + 320 * 0.8 / 2 = 378, against a
    // rest of 160.
    double openX() const { return container->leftWidth() + container->view()->width() * 0.8 / 2; }
    double restX() const { return container->view()->width() / 2.0; }
    // A point on the part of the open centre that stays on screen.
    QPoint visibleCentrePoint() const
    {
        const QRectF frame = Animation::frame(centreView());
        // The midpoint between the shrunken centre's left edge and the container's right edge, so
        // the tap or drag lands on centre content that is still inside the window.
        return QPoint(int((frame.left() + container->view()->width()) / 2), int(frame.center().y()));
    }
    bool settled(int posts) const
    {
        // Both conditions are needed: a post alone can come before the animation ends, and a
        // cleared transparent-for-mouse flag alone is already true before any post.
        return shown.size() == posts && !container->view()->testAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QObject owner;
    TQSideMenuViewController *container = nullptr;
    CountingScreen *menu = nullptr;
    CountingScreen *home = nullptr;
    NavigationController *centre = nullptr;
    std::unique_ptr<Window> window;
    QList<int> shown;
};

} // namespace

class TestSideMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constantsFollowTheScreenWidth()
    {
        TQSideMenuViewController container;
        // leftWidth scales with the screen width, at 250 points per 320; the other three values
        // are fixed.
        QCOMPARE(container.leftWidth(), Window::mainScreenSize().width() * 250.0 / 320.0);
        QCOMPARE(container.rightWidth(), 100.0);
        QCOMPARE(container.minification(), 0.8);
        QCOMPARE(container.animationDuration(), 0.25);
    }

    void menuButtonOpensAndTapOnCentreCloses()
    {
        Tree tree;
        QVERIFY(!tree.menuInContainer());
        // At rest the centre fills the container exactly and the menu is not attached.
        QCOMPARE(tree.centreView()->geometry(), tree.container->view()->rect());

        tree.container->showLeft();
        QTRY_VERIFY(tree.settled(1));
        QCOMPARE(tree.shown, QList<int>{1});
        QVERIFY(qAbs(tree.centreX() - tree.openX()) < 0.5);
        QCOMPARE(tree.scale(), 0.8);
        QVERIFY(tree.menuInContainer());
        QTRY_COMPARE(tree.menu->appeared, 1);
        // The mask covers the whole (shrunken) centre, its bar included.
        QWidget *mask = tree.container->centerMask();
        QVERIFY(mask->isVisible());
        // The mask sits on the centre's animation surface and fills it, so it shrinks with the
        // centre and covers its bar too.
        QCOMPARE(mask->parentWidget(), Animation::surface(tree.centreView()));
        QCOMPARE(mask->rect(), mask->parentWidget()->rect());
        QVERIFY(tree.container->isOpen());
        grabScreenshot(tree.window.get(), QStringLiteral("side_menu_open_plain"));

        Finger(tree.window.get()).tap(tree.visibleCentrePoint());
        QTRY_VERIFY(tree.settled(2));
        // Closing posts 0 after the earlier 1, and resets the centre to its rest x with an
        // identity transform.
        QCOMPARE(tree.shown, (QList<int>{1, 0}));
        QCOMPARE(tree.centreX(), tree.restX());
        QVERIFY(Animation::transform(tree.centreView()).isIdentity());
        QVERIFY(!tree.menuInContainer());
        QVERIFY(!mask->isVisible());
        QTRY_COMPARE(tree.menu->disappeared, 1);
        QVERIFY(tree.centreView()->isVisible());
    }

    void dragFromRest_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("opens");
        // Per these rows, a 100-point drag settles closed whether slow or flicked, and a 200-point
        // slow drag or a 220-point quick flick settles open.
        QTest::newRow("short drag closes") << 100 << 150 << false;
        QTest::newRow("quick short flick closes too") << 100 << 0 << false;
        QTest::newRow("past half opens") << 200 << 150 << true;
        QTest::newRow("quick long flick opens") << 220 << 0 << true;
    }
    void dragFromRest()
    {
        QFETCH(int, distance);
        QFETCH(int, holdMs);
        QFETCH(bool, opens);
        Tree tree;
        Finger finger(tree.window.get());
        finger.press({60, 300});
        // Ten 12 ms steps starting at x = 60, so the pan starts inside the closed centre.
        for (int i = 1; i <= 10; ++i)
            finger.move({60 + distance * i / 10, 300}, 12);
        // Live: the centre follows the finger, shrinking, with the menu below.
        QVERIFY(tree.centreX() > tree.restX() + distance - 15);
        // During the drag the centre stays within 15 points of the finger's travel, and its scale
        // lies between 0.75 and 1.
        QVERIFY(tree.scale() < 1 && tree.scale() >= 0.75);
        QVERIFY(tree.menuInContainer());
        // A hold at the end point lets the release carry little speed; without it the release
        // follows the last step directly.
        if (holdMs > 0)
            finger.move({60 + distance, 300}, holdMs);
        finger.release(12);
        QTRY_VERIFY(tree.settled(1));
        QCOMPARE(tree.shown, QList<int>{opens ? 1 : 0});
        QVERIFY(qAbs(tree.centreX() - (opens ? tree.openX() : tree.restX())) < 0.5);
        QCOMPARE(tree.menuInContainer(), opens);
        QCOMPARE(tree.container->centerMask()->isVisible(), opens);
    }

    void leftwardPanOnClosedMovesNothingButStillCloses()
    {
        Tree tree;
        // A leftward pan on the closed centre leaves it at rest and never attaches the menu, yet
        // it still posts one 0 when it ends.
        Finger(tree.window.get()).drag({300, 300}, {150, 300});
        QTRY_VERIFY(tree.settled(1));
        QCOMPARE(tree.shown, QList<int>{0});
        QCOMPARE(tree.centreX(), tree.restX());
        QVERIFY(!tree.menuInContainer());
        QCOMPARE(tree.menu->appeared, 0);
    }

    void dragOnOpenCentre_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("staysOpen");
        // A 200-point leftward drag closes the menu, while a 40-point drag lets it spring back
        // open; either way a second post follows.
        QTest::newRow("past half closes") << -200 << false;
        QTest::newRow("a little re-opens") << -40 << true;
    }
    void dragOnOpenCentre()
    {
        QFETCH(int, distance);
        QFETCH(bool, staysOpen);
        Tree tree;
        tree.container->showLeft();
        QTRY_VERIFY(tree.settled(1));
        const QPoint from = tree.visibleCentrePoint();
        Finger finger(tree.window.get());
        // The last arguments give the step count, the step time and a 150 ms hold before release.
        finger.drag(from, from + QPoint(distance, 0), 8, 12, 150);
        QTRY_VERIFY(tree.settled(2));
        QCOMPARE(tree.shown.last(), staysOpen ? 1 : 0);
        QCOMPARE(tree.container->isOpen(), staysOpen);
        QCOMPARE(tree.menuInContainer(), staysOpen);
    }

    void pullingTheOpenCentreRightIsDamped()
    {
        Tree tree;
        tree.container->showLeft();
        QTRY_VERIFY(tree.settled(1));
        const QPoint from = tree.visibleCentrePoint();
        Finger finger(tree.window.get());
        finger.press(from);
        for (int i = 1; i <= 5; ++i)
            finger.move(from + QPoint(10 * i, 0), 12);
        // 50 points of finger travel move the centre 5.
        QVERIFY(qAbs(tree.centreX() - (tree.openX() + 5)) < 0.6);
        for (int i = 1; i <= 10; ++i)
            finger.move(from + QPoint(50 + 100 * i, 0), 12);
        // After 1050 points of total travel the shift is capped at 20 and the scale at 0.75.
        QCOMPARE(tree.centreX(), tree.openX() + 20);
        QCOMPARE(tree.scale(), 0.75);
        finger.release(150);
        QTRY_VERIFY(tree.settled(2));
        // Released after a 150 ms hold, the over-pulled centre settles back open and posts a
        // second 1.
        QVERIFY(tree.container->isOpen());
    }
};

LANYU_TEST(TestSideMenu)
#include "tst_side_menu.moc"
