/*
 * Checks the navigation stack and view controllers in a shown window. It covers the order of load
 * and appearance callbacks across pushes, pops, popping to the root, modal presentation and child
 * containment. It also covers how the navigation bar places content, items, tint, its slide and
 * its cross-fade, along with values set by key, finding the screen that owns a widget, and the
 * storyboard's scene registry. RecordingScreen appends "name:event" strings to a shared list, so
 * tests clear it after setup and compare the exact sequence that follows. Animations are awaited
 * by polling with QTRY, or stepped with TestTime where positions partway through a slide matter.
 */
#include "ScreenFixtures.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace lanyu::test;

namespace {

// Takes a value handed over by key through a declared property.
class KeyedScreen : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName)
public:
    QString channelName() const { return m_channel; }
    // Adds a "set:" prefix, so the test can tell that setValue went through this setter:
    // setValue("channelName", "要闻") leaves "set:要闻".
    void setChannelName(const QString &name) { m_channel = QStringLiteral("set:") + name; }

private:
    QString m_channel;
};

// An empty subclass used only for its type, so qobject_cast can tell a scene made from the
// registry apart from a plain ViewController.
class SceneFromRegistry : public ViewController
{
    Q_OBJECT
};

// Where a widget has been moved to, in order.
class MoveLog : public QObject
{
public:
    // Installs itself as the event filter of the watched widget. Moves are recorded from then on.
    explicit MoveLog(QWidget *watched) { watched->installEventFilter(this); }
    // The widget's y after each Move event, oldest first. Tests clear it between slides.
    QList<int> ys;
    // True when any recorded y lies strictly between a and b, in either order. With 0 and -64 only
    // -63..-1 count, so a jump straight from start to end fails it and proves the widget slid.
    bool passedBetween(int a, int b) const
    {
        return std::any_of(ys.cbegin(), ys.cend(), [=](int y) { return y > std::min(a, b) && y < std::max(a, b); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            ys << static_cast<QWidget *>(watched)->y();
        // Returning false lets every event, the Move included, reach the widget as usual.
        return false;
    }
};

// A widget with no effect, or with an effect other than a QGraphicsOpacityEffect, counts as fully
// opaque (1.0).
double opacityOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace

// Registers the scene under its class name in the storyboard. storyboardMakesRegisteredScenesOnly
// relies on this registration being the first.
LANYU_REGISTER_SCENE(SceneFromRegistry)

class TestNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pushAndPopGiveAppearanceInOrder_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("immediate") << false;
    }
    void pushAndPopGiveAppearanceInOrder()
    {
        QFETCH(bool, animated);
        QStringList log;
        auto *nav = new NavigationController(new RecordingScreen("A", &log));
        auto window = showWindow(nav);
        // Showing the window loads and shows the root once, before any push.
        QCOMPARE(log, QStringList({"A:load", "A:willAppear", "A:didAppear"}));
        log.clear();

        QSignalSpy finished(nav, &NavigationController::transitionFinished);
        QPointer<ViewController> b = new RecordingScreen("B", &log);
        nav->pushViewController(b, animated);
        // The stack changes at once, before any animation, in both rows.
        QCOMPARE(nav->viewControllers(), QList<ViewController *>({nav->viewControllers().first(), b.data()}));
        QCOMPARE(nav->isInTransition(), animated);
        if (animated) // the did-callbacks wait for the slide
            QCOMPARE(log, QStringList({"B:load", "A:willDisappear", "B:willAppear"}));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(log, QStringList({"B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
        QCOMPARE(b->navigationController(), nav);
        // The pushed screen's view fills the whole window.
        QCOMPARE(b->view()->geometry(), window->rect());
        QVERIFY(nav->navigationBar()->backButton());
        QCOMPARE(nav->navigationBar()->titleLabel()->text(), QStringLiteral("B"));
        log.clear();

        // popViewController returns the screen it removed.
        QCOMPARE(nav->popViewController(animated), b.data());
        QCOMPARE(nav->viewControllers().size(), 1); // out of the stack at once
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(log.mid(0, 4), QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
        // The popped screen is deleted after its transition, which sets the QPointer to null.
        QTRY_VERIFY(!b);
        QVERIFY(!nav->navigationBar()->backButton());
        QCOMPARE(nav->navigationBar()->titleLabel()->text(), QStringLiteral("A"));
    }

    void popToRootSkipsTheScreensBetween()
    {
        QStringList log;
        auto *nav = new NavigationController(new RecordingScreen("A", &log));
        auto window = showWindow(nav);
        QPointer<ViewController> b = new RecordingScreen("B", &log);
        QPointer<ViewController> c = new RecordingScreen("C", &log);
        nav->pushViewController(b, false);
        nav->pushViewController(c, true);
        nav->pushViewController(new RecordingScreen("D", &log), true); // finishes the running push first
        QCOMPARE(nav->viewControllers().size(), 4);
        QTRY_VERIFY(!nav->isInTransition());
        log.clear();

        // Removes B, C and D, bottom first. Only D, the visible top, gets disappear callbacks; B
        // and C are only deleted.
        const auto removed = nav->popToRootViewController(true);
        QCOMPARE(removed.size(), 3);
        QCOMPARE(removed.first(), b.data());
        QTRY_VERIFY(!b && !c);
        // The deletions are logged after the did-callbacks, in stack order.
        QCOMPARE(log, QStringList({"D:willDisappear", "A:willAppear", "D:didDisappear", "A:didAppear", "B:deleted",
                                   "C:deleted", "D:deleted"}));
        // At the root both pops do nothing: they return an empty list and a null pointer.
        QVERIFY(nav->popToRootViewController(true).isEmpty());
        QVERIFY(!nav->popViewController(true));
    }

    void screensOffScreenGetNoCallbacksUntilShown()
    {
        QStringList log;
        auto *nav = new NavigationController(new RecordingScreen("A", &log));
        nav->pushViewController(new RecordingScreen("B", &log), true);
        // With no view on screen, an animated push completes at once without a transition.
        QVERIFY(!nav->isInTransition());
        QVERIFY(log.isEmpty()); // nothing loads before the stack's view does
        auto window = showWindow(nav);
        // Only the top screen, B, loads and appears; A, under it, logs nothing.
        QCOMPARE(log, QStringList({"B:load", "B:willAppear", "B:didAppear"}));
    }

    void childrenFollowTheirContainer()
    {
        QStringList log;
        auto *parent = new RecordingScreen("P", &log);
        auto window = showWindow(parent);
        auto *child = new RecordingScreen("C", &log);
        parent->addChildViewController(child);
        QCOMPARE(child->parentViewController(), parent);
        log.clear();

        // A child view put into an on-screen parent appears; taken out, it disappears.
        child->view()->setParent(parent->view());
        // Putting the child's view into the visible parent's view is what loads the child and
        // drives its appearance callbacks.
        QCOMPARE(log, QStringList({"C:load", "C:willAppear", "C:didAppear"}));
        log.clear();
        window->hide();
        // On hiding the window, every will-disappear comes, parent first, before any
        // did-disappear.
        QCOMPARE(log, QStringList({"P:willDisappear", "C:willDisappear", "P:didDisappear", "C:didDisappear"}));
        window->show();
        log.clear();
        child->view()->setParent(nullptr);
        // Taking the child's view out of the visible parent gives only the child disappear
        // callbacks.
        QCOMPARE(log, QStringList({"C:willDisappear", "C:didDisappear"}));
        child->removeFromParentViewController();
        QVERIFY(parent->childViewControllers().isEmpty());
        delete child;
    }

    // A child shrunk beside its container's side panel shows as a snapshot,
    // its live view hidden: it still comes back on screen with the container,
    // while a child hidden of its own does not.
    void childShownAsASnapshotAppearsWithItsContainer()
    {
        QStringList log;
        auto *parent = new RecordingScreen("P", &log);
        auto window = showWindow(parent);
        auto *shrunk = new RecordingScreen("S", &log);
        auto *hidden = new RecordingScreen("H", &log);
        for (RecordingScreen *child : {shrunk, hidden}) {
            parent->addChildViewController(child);
            child->view()->setParent(parent->view());
            child->view()->show();
        }
        // H is hidden by the test itself before the window goes away.
        hidden->view()->hide();
        // Scaling S to 80% makes it show a snapshot while its live view is hidden.
        Animation::setTransform(shrunk->view(), Animation::Transform::scaled(0.8));
        QVERIFY(Animation::showsSnapshot(shrunk->view()));
        QVERIFY(!Animation::showsSnapshot(hidden->view()));
        window->hide();
        log.clear();
        window->show();
        // H gets no callbacks when the window comes back, although S does.
        QCOMPARE(log, QStringList({"P:willAppear", "S:willAppear", "P:didAppear", "S:didAppear"}));
    }

    void modalPresentAndDismiss()
    {
        QStringList log;
        auto *nav = new NavigationController(new RecordingScreen("A", &log));
        auto window = showWindow(nav);
        log.clear();
        auto *x = new RecordingScreen("X", &log);
        QPointer<NavigationController> modal = new NavigationController(x);
        bool presented = false;
        // present is called on the top screen; the completion runs once the slide up has finished.
        nav->topViewController()->present(modal, true, [&] { presented = true; });
        // The callbacks up to willAppear come at once; the did-callbacks wait for the animation.
        QCOMPARE(log, QStringList({"X:load", "A:willDisappear", "X:willAppear"}));
        QVERIFY(modal->view()->y() > 0); // still sliding up
        QTRY_VERIFY(presented);
        QCOMPARE(log.mid(3), QStringList({"A:didDisappear", "X:didAppear"}));
        QCOMPARE(modal->view()->geometry(), window->rect());
        QCOMPARE(nav->presentedViewController(), modal.data());
        QCOMPARE(x->presentingViewController(), nav);
        // The status bar stays at the top of the window and visible over the presented stack.
        QVERIFY(window->statusBar()->geometry().top() == 0 && window->statusBar()->isVisible());
        grabScreenshot(window.get(), "widgets-modal-over-stack");
        log.clear();

        // The only screen of a presented stack dismisses the presentation.
        bool dismissed = false;
        x->dismiss(true, [&] { dismissed = true; });
        // As with presenting, the will-callbacks come at once and the did-callbacks after the
        // slide.
        QCOMPARE(log, QStringList({"X:willDisappear", "A:willAppear"}));
        QTRY_VERIFY(dismissed);
        QCOMPARE(log.mid(2, 2), QStringList({"X:didDisappear", "A:didAppear"}));
        QVERIFY(!nav->presentedViewController());
        // The dismissed stack is deleted once its transition is over.
        QTRY_VERIFY(!modal);
        // Nothing left to dismiss: no completion, no crash.
        nav->dismiss(true, [&] { QFAIL("nothing was presented"); });
    }

    // Rows give bar translucency, whether the screen extends under the top bars, whether the bar
    // is hidden, the expected y of the screen's view and the expected top layout guide. With the
    // 20-point status bar and the 44-point bar, 64 is the bar's bottom. Content either starts
    // there with guide 0, or starts at 0 under a translucent bar with guide 64.
    void contentLiesUnderTranslucentBarsOnly_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<bool>("extendTop");
        QTest::addColumn<bool>("barHidden");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("guide");
        QTest::newRow("translucent bar") << true << true << false << 0 << 64;
        QTest::newRow("opaque bar") << false << true << false << 64 << 0;
        QTest::newRow("no extended layout") << true << false << false << 64 << 0;
        // With the bar hidden, content starts at 0 and the guide keeps only the status bar's 20
        // points.
        QTest::newRow("bar hidden") << false << false << true << 0 << 20;
    }
    void contentLiesUnderTranslucentBarsOnly()
    {
        QFETCH(bool, translucent);
        QFETCH(bool, extendTop);
        QFETCH(bool, barHidden);
        QFETCH(int, top);
        QFETCH(int, guide);
        auto *screen = new ViewController;
        auto *nav = new NavigationController(screen);
        auto window = showWindow(nav);
        nav->navigationBar()->setTranslucent(translucent);
        screen->setEdgesForExtendedLayout(extendTop ? ViewController::RectEdgeAll : ViewController::RectEdgeNone);
        nav->setNavigationBarHidden(barHidden);
        QCOMPARE(screen->view()->y(), top);
        QCOMPARE(screen->view()->height(), window->height() - top);
        QCOMPARE(screen->topLayoutGuide(), guide);
        QCOMPARE(nav->navigationBar()->isVisible(), !barHidden);
        // The bar's frame is 375×44 at y 20 in every row, whether it is translucent or hidden.
        QCOMPARE(nav->navigationBar()->barFrame(), QRect(0, 20, 375, 44));
    }

    void barShowsItemsTitleAttributesAndImage()
    {
        auto *screen = new ViewController;
        screen->setTitle(QStringLiteral("澜屿晨报"));
        auto *nav = new NavigationController(new ViewController);
        auto window = showWindow(nav);
        NavigationBar *bar = nav->navigationBar();
        QPixmap background(375, 64);
        background.fill(QColor(200, 30, 30));
        bar->setBackgroundImage(background);
        QFont font;
        font.setPixelSize(18);
        bar->setTitleTextAttributes({QColor(Qt::white), font});

        auto *menu = new QPushButton(QStringLiteral("菜单"));
        menu->setObjectName("menuButton");
        menu->resize(60, 44);
        int rightTaps = 0;
        // With a left item set, the bar shows that item instead of a back button, even though the
        // screen is pushed over a root.
        screen->navigationItem()->setLeftBarButtonItem(new BarButtonItem(menu));
        screen->navigationItem()->setRightBarButtonItem(
            new BarButtonItem(QStringLiteral("分享"), [&] { ++rightTaps; }));
        nav->pushViewController(screen, false);

        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("澜屿晨报"));
        QCOMPARE(bar->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(bar->titleLabel()->font().pixelSize(), 18);
        QVERIFY(!bar->backButton()); // a left item takes the back button's place
        QCOMPARE(bar->leftView(), menu);
        // The custom view is placed 16 points from the left at the bar's y of 20, and keeps the
        // size set on it.
        QCOMPARE(menu->geometry(), QRect(16, 20, 60, 44));
        QVERIFY(click(bar->rightView()));
        QCOMPARE(rightTaps, 1);
        // Text items take the bar's tint; a custom view keeps its colours.
        const QColor menuText = menu->palette().color(QPalette::ButtonText);
        // Changing the tint after layout recolours the text item at once.
        bar->setTintColor(QColor(255, 240, 200));
        QCOMPARE(bar->rightView()->palette().color(QPalette::ButtonText), QColor(255, 240, 200));
        QCOMPARE(menu->palette().color(QPalette::ButtonText), menuText);
        // Pixel (5,5) lies within the background image's 375×64 area, so it shows the image's
        // colour.
        QCOMPARE(bar->grab().toImage().pixelColor(5, 5), QColor(200, 30, 30));
        grabScreenshot(window.get(), "widgets-navigation-bar");

        // Popping the screen deletes its items and their widgets.
        QPointer<QPushButton> menuGuard(menu);
        nav->popViewController(false);
        QTRY_VERIFY(!menuGuard);
        // The title goes empty because the root screen left under the popped one has no title set.
        QCOMPARE(bar->titleLabel()->text(), QString());
    }

    // Hidden or shown with animation, the bar slides up out of the screen
    // or down into it, and a screen below an opaque bar grows or shrinks
    // along; a change while it slides goes on from where it is.
    void barSlidesWhenHiddenOrShownAnimated()
    {
        auto *screen = new ViewController;
        auto *nav = new NavigationController(screen);
        auto window = showWindow(nav);
        NavigationBar *bar = nav->navigationBar();
        bar->setTranslucent(false);
        // Under an opaque bar, content starts at the bar's bottom, 64.
        QCOMPARE(screen->view()->y(), 64);
        MoveLog barMoves(bar);
        MoveLog contentMoves(screen->view());

        nav->setNavigationBarHidden(true, true);
        QVERIFY(nav->isNavigationBarHidden());
        // The bar stays visible while it slides up, and the content has not moved yet.
        QVERIFY(bar->isVisible());
        QCOMPARE(screen->view()->y(), 64);
        // Once the bar is gone, content fills the window and the guide keeps only the status bar's
        // 20 points.
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(screen->view()->geometry(), window->rect());
        QCOMPARE(screen->topLayoutGuide(), 20);
        // Both widgets passed through positions between their start and end points, so they slid
        // rather than jumped.
        QVERIFY(barMoves.passedBetween(0, -64));
        QVERIFY(contentMoves.passedBetween(0, 64));

        barMoves.ys.clear();
        nav->setNavigationBarHidden(false, true);
        QVERIFY(bar->isVisible());
        // Showing starts the bar fully above the window, at -64.
        QCOMPARE(bar->y(), -64);
        QTRY_VERIFY(bar->y() == 0 && screen->view()->y() == 64);
        QVERIFY(barMoves.passedBetween(-64, 0));
        QCOMPARE(bar->barFrame(), QRect(0, 20, 375, 44));

        // Hidden and at once shown again: it ends where it began, on screen.
        lanyu::test::TestTime time;
        // From here the test moves the clock itself: it hides the bar, then shows it again 60 ms
        // later, partway through the slide.
        nav->setNavigationBarHidden(true, true);
        time.advance(60);
        nav->setNavigationBarHidden(false, true);
        // The slide back begins from where the bar was caught, not from -64.
        QVERIFY(bar->y() <= 0 && bar->y() > -64);
        // The bar settles back at 0, with the content at 64.
        ADVANCE_VERIFY(bar->y() == 0 && screen->view()->y() == 64);
        time.advance(300); // past where the first slide would have ended
        // No late end of the first slide hides the bar again.
        QVERIFY(bar->isVisible());
        QCOMPARE(screen->view()->y(), 64);
    }

    // During a push or a pop the items of the leaving screen fade out over
    // the bar while those of the arriving one fade in, following a swipe
    // back as it goes.
    void barItemsCrossFadeDuringTransitions()
    {
        auto *root = new ViewController;
        root->setTitle(QStringLiteral("要闻"));
        auto *nav = new NavigationController(root);
        auto window = showWindow(nav);
        NavigationBar *bar = nav->navigationBar();
        auto *detail = new ViewController;
        detail->setTitle(QStringLiteral("正文"));
        detail->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("分享"), [] {}));

        nav->pushViewController(detail, true);
        // The cross-fade picture is a child of the bar named navigationBarFade, which exists only
        // during a transition.
        auto *fading = bar->findChild<QWidget *>(QStringLiteral("navigationBarFade"));
        QVERIFY(fading && fading->isVisible());
        // The picture fading out holds the old title in the middle of the bar.
        const QImage old = fading->grab().toImage();
        const QRect titleArea = bar->titleLabel()->geometry();
        bool inked = false;
        // Scans along the title's vertical centre for any pixel with alpha above 0, which shows
        // the old title was drawn into the fading picture.
        for (int x = titleArea.left(); x <= titleArea.right() && !inked; ++x)
            inked = old.pixelColor(x, titleArea.center().y()).alpha() > 0;
        QVERIFY(inked);
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("正文"));
        // The new title, right item and back button start at opacity 0.
        QCOMPARE(opacityOf(bar->titleLabel()), 0.0);
        QCOMPARE(opacityOf(bar->rightView()), 0.0);
        QCOMPARE(opacityOf(bar->backButton()), 0.0);
        QTRY_VERIFY(!nav->isInTransition());
        QVERIFY(!bar->findChild<QWidget *>(QStringLiteral("navigationBarFade")));
        // After the transition, the opacity effects are taken off rather than left at 1.
        for (QWidget *item : {static_cast<QWidget *>(bar->titleLabel()), bar->rightView(), bar->backButton()})
            QVERIFY(!item->graphicsEffect());

        Finger finger(window.get());
        // Starts at x=5, within the edge, and moves 20 points at a time to x=190, which begins an
        // interactive pop.
        finger.press({5, 300});
        for (int x = 30; x <= 190; x += 20)
            finger.move({x, 300});
        QVERIFY(nav->isInTransition());
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("要闻"));
        // At x=190 of a 375-wide window, the old title's opacity should be near half.
        const double halfway = opacityOf(bar->titleLabel());
        QVERIFY2(halfway > 0.25 && halfway < 0.75, qPrintable(QString::number(halfway)));
        QVERIFY(bar->findChild<QWidget *>(QStringLiteral("navigationBarFade")));
        grabScreenshot(window.get(), "widgets-navigation-swipe-back-halfway");
        // Given up: the detail's items are back, whole.
        finger.move({60, 300}, 20);
        // Moving slowly back toward the edge before release makes the pop give up.
        finger.move({20, 300}, 150);
        finger.release();
        QTRY_VERIFY(!nav->isInTransition());
        QCOMPARE(nav->topViewController(), detail);
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("正文"));
        QVERIFY(bar->rightView() && bar->rightView()->isVisible());
        QVERIFY(!bar->findChild<QWidget *>(QStringLiteral("navigationBarFade")));
        for (QWidget *item : {static_cast<QWidget *>(bar->titleLabel()), bar->rightView(), bar->backButton()})
            QVERIFY(!item->graphicsEffect());
    }

    void valuesByKeyAndOwningScreen()
    {
        KeyedScreen screen;
        // channelName is a declared property, so setValue goes through setChannelName. articleId
        // is not one, so it is kept as a value and read back with value().
        screen.setValue("channelName", QStringLiteral("要闻"));
        screen.setValue("articleId", 42);
        QCOMPARE(screen.channelName(), QStringLiteral("set:要闻"));
        QCOMPARE(screen.value("articleId").toInt(), 42);
        // An unknown key gives an invalid QVariant.
        QVERIFY(!screen.value("missing").isValid());

        auto *child = new ViewController;
        screen.addChildViewController(child);
        auto *label = new QLabel(child->view());
        child->view()->setParent(screen.view());
        // The label sits in child's view, which sits in screen's view; the innermost screen,
        // child, is the one that owns it.
        QCOMPARE(ViewController::owning(label), child);
        QCOMPARE(ViewController::owning(screen.view()), &screen);
        // A null widget has no owning screen.
        QVERIFY(!ViewController::owning(nullptr));
    }

    void storyboardMakesRegisteredScenesOnly()
    {
        ViewController *scene = Storyboard::instantiate("SceneFromRegistry");
        QVERIFY(qobject_cast<SceneFromRegistry *>(scene));
        delete scene;
        // ignoreMessage both expects and silences the critical message. An unknown name returns
        // null.
        QTest::ignoreMessage(QtCriticalMsg, "storyboard iPhone has no scene NoSuchScene");
        QVERIFY(!Storyboard::instantiate("NoSuchScene"));
        // Registered scenes go into the iPhone storyboard; the iPad storyboard does not contain
        // this one.
        QVERIFY(!Storyboard::storyboardWithName("iPad").contains("SceneFromRegistry"));
        QTest::ignoreMessage(QtWarningMsg, "scene SceneFromRegistry is registered twice in storyboard iPhone");
        // A second registration under the same name is refused with a warning and returns false.
        QVERIFY(!Storyboard::registerScene("SceneFromRegistry", [] { return nullptr; }));
        std::unique_ptr<ViewController> first(Storyboard::instantiate("SceneFromRegistry"));
        QVERIFY(qobject_cast<SceneFromRegistry *>(first.get())); // the first factory stays

        // A stand-in replaces the scene until the original is put back.
        Storyboard::Factory original = Storyboard::replaceScene("SceneFromRegistry", [] { return new ViewController; });
        // replaceScene returns the factory it replaced, which the test later puts back.
        QVERIFY(original);
        std::unique_ptr<ViewController> standIn(Storyboard::instantiate("SceneFromRegistry"));
        QVERIFY(standIn && !qobject_cast<SceneFromRegistry *>(standIn.get()));
        // Replacing a name that was never registered returns an empty factory.
        QVERIFY(!Storyboard::replaceScene("NoSuchScene", {}));
        // Putting the saved factory back makes instantiate build SceneFromRegistry again.
        Storyboard::replaceScene("SceneFromRegistry", original);
        std::unique_ptr<ViewController> again(Storyboard::instantiate("SceneFromRegistry"));
        QVERIFY(qobject_cast<SceneFromRegistry *>(again.get()));
    }
};

LANYU_TEST(TestNavigation)
#include "tst_navigation.moc"
