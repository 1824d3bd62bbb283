/*
 * Drives the widget gesture recognisers with synthetic touches and mouse events, and checks what
 * they report and what they leave to the widgets under them. The touches cover a swipe back from
 * the edge of a navigation stack, one recogniser waiting for another to fail, taps beside a
 * button, a long press, a pan's translation and velocity, a slider inside a panned view, and a
 * swipe's direction and speed. Each data-driven slot reads its *_data table through QFETCH by
 * column name, so names and types must match the addColumn calls. StateLog adds one more target to
 * a recogniser and records the name of every state its actions are called with.
 */
#include "ScreenFixtures.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/NavigationController.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace lanyu::test;
using State = GestureRecognizer::State;

namespace {

// Every state a recogniser reported to its actions, in order.
struct StateLog
{
    // Adds a target that appends the recogniser's current state name each time its actions run.
    // The target captures this, so the log must stay alive for as long as the recogniser can still
    // call it.
    explicit StateLog(GestureRecognizer *r)
    {
        r->addTarget([this](GestureRecognizer *g) { states.append(GestureRecognizer::stateName(g->state())); });
    }
    // Names as given by GestureRecognizer::stateName, such as "began", "changed" and "ended",
    // oldest first. It stays empty if the actions never ran.
    QStringList states;
};

} // namespace

class TestGestures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives where a drag along y=300 starts and ends, how long the finger rests before
    // lifting, and how many screens are left. The flick and the held rows differ only in holdMs:
    // the same 115 points released at once pops, but resting 200 ms first gives the pop up.
    void swipeBackFromTheLeftEdge_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("screensAfter");
        QTest::newRow("full drag pops") << 5 << 300 << 0 << 1;
        QTest::newRow("quick flick pops") << 5 << 120 << 0 << 1;
        QTest::newRow("short drag held returns") << 5 << 120 << 200 << 2;
        // Starting at x=100 must lie beyond NavigationController::EdgeWidth, so that the test
        // takes its first branch and expects no callbacks at all.
        QTest::newRow("away from the edge does nothing") << 100 << 360 << 0 << 2;
    }
    void swipeBackFromTheLeftEdge()
    {
        QFETCH(int, startX);
        QFETCH(int, endX);
        QFETCH(int, holdMs);
        QFETCH(int, screensAfter);
        QStringList events;
        // A is the root, and B is pushed without animation, so the stack is settled before any
        // drag starts.
        auto *nav = new NavigationController(new RecordingScreen("A", &events));
        auto window = showWindow(nav);
        auto *b = new RecordingScreen("B", &events);
        nav->pushViewController(b, false);
        // A button right at the edge must not be clicked by a swipe that starts on it.
        auto *edgeButton = new QPushButton("edge", b->view());
        // The button covers x 0..60 and y 280..320, so an edge drag along y=300 from x=5 starts on
        // it.
        edgeButton->setGeometry(0, 280, 60, 40);
        edgeButton->show();
        QSignalSpy clicked(edgeButton, &QPushButton::clicked);
        QSignalSpy finished(nav, &NavigationController::transitionFinished);
        // Drops the load and appear entries from showing A and pushing B, so only the drag's
        // callbacks are compared.
        events.clear();

        // Eight moves 12 ms apart. For the flick row that is 115 points in about 96 ms, after
        // which the finger rests holdMs before lifting.
        Finger(window.get()).drag({startX, 300}, {endX, 300}, 8, 12, holdMs);
        // Polls until the pop or cancel animation started by the release is over.
        QTRY_VERIFY(!nav->isInTransition());
        QCOMPARE(nav->viewControllers().size(), screensAfter);
        QCOMPARE(clicked.size(), 0);
        // This branch is the row that starts mid-screen: nothing on the stack may react.
        if (startX > NavigationController::EdgeWidth) {
            QVERIFY(events.isEmpty());
            QCOMPARE(finished.size(), 0);
        } else if (screensAfter == 1) {
            // Only the first four entries are fixed. Later ones, such as B's deletion, are left
            // unchecked.
            QCOMPARE(events.mid(0, 4),
                     QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
        } else {
            // A cancelled swipe back undoes its will-callbacks before the did-callbacks.
            QCOMPARE(events, QStringList({"B:willDisappear", "A:willAppear", "B:willAppear", "A:willDisappear",
                                          "A:didDisappear", "B:didAppear"}));
            // After the cancel, B fills the window again and A, under it, is hidden once more.
            QCOMPARE(b->view()->geometry(), window->rect());
            QVERIFY(!nav->viewControllers().first()->view()->isVisible());
        }
    }

    // Rows give whether the pan waits for the stack's edge recogniser to fail, where a 250-point
    // drag starts, whether the page is popped, and whether the pan's first reported state is
    // began.
    void gesturesDeferToSwipeBack_data()
    {
        QTest::addColumn<bool>("defers");
        QTest::addColumn<int>("startX");
        QTest::addColumn<bool>("pops");
        QTest::addColumn<bool>("panBegan");
        QTest::newRow("deferring, from the edge") << true << 5 << true << false;
        QTest::newRow("deferring, mid-screen") << true << 100 << false << true;
        // With no dependency the pan claims the edge drag itself, so nothing is popped even from
        // x=5.
        QTest::newRow("not deferring, from the edge") << false << 5 << false << true;
    }
    void gesturesDeferToSwipeBack()
    {
        QFETCH(bool, defers);
        QFETCH(int, startX);
        QFETCH(bool, pops);
        QFETCH(bool, panBegan);
        auto *nav = new NavigationController(new ViewController);
        auto window = showWindow(nav);
        auto *page = new ViewController;
        nav->pushViewController(page, false);
        QPointer<PanGestureRecognizer> pan = new PanGestureRecognizer(page->view());
        StateLog seen(pan);
        // The pan now begins only once the pop recogniser has failed. A mid-screen start fails the
        // pop, so the pan begins; an edge start lets the pop win, and the pan never begins.
        if (defers)
            pan->requireGestureRecognizerToFail(nav->interactivePopGestureRecognizer());

        Finger(window.get()).drag({startX, 300}, {startX + 250, 300});
        QTRY_VERIFY(!nav->isInTransition());
        QCOMPARE(nav->viewControllers().size(), pops ? 1 : 2);
        // value(0) gives an empty string when nothing was logged, which is what the popping row
        // expects.
        QCOMPARE(seen.states.value(0), panBegan ? QStringLiteral("began") : QString());
        QCOMPARE(!pan, pops); // a popped page goes with its recognisers
        if (pan)
            QCOMPARE(pan->state(), State::Possible); // reset once the touch is over
    }

    // Because single depends on twice failing, one tap fires single only after the double-tap
    // interval has passed. Two quick taps fire twice and never single.
    void tapsSingleDoubleAndButtons()
    {
        QWidget view;
        view.resize(300, 300);
        auto *button = new QPushButton("b", &view);
        button->setGeometry(200, 200, 80, 40);
        QSignalSpy clicked(button, &QPushButton::clicked);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int singles = 0, doubles = 0;
        auto *single = new TapGestureRecognizer(&view, [&](GestureRecognizer *) { ++singles; });
        auto *twice = new TapGestureRecognizer(&view, [&](GestureRecognizer *) { ++doubles; });
        twice->setNumberOfTapsRequired(2);
        single->requireGestureRecognizerToFail(twice);

        Finger finger(&view);
        finger.tap({50, 50});
        QCOMPARE(singles, 0); // waits for the double tap to fail
        QTRY_COMPARE(singles, 1);
        QCOMPARE(doubles, 0);

        finger.tap({50, 50});
        // Two points away from the first tap still counts as the same place for the double tap.
        finger.tap({52, 50});
        QCOMPARE(doubles, 1);
        // Realtime: the tap recogniser's interval runs on the real clock.
        QTest::qWait(TapGestureRecognizer::MaximumTapInterval + 100);
        // The double tap did not also count as a single once the interval passed: singles is still
        // 1.
        QCOMPARE(singles, 1);

        // Moving too far is no tap; a tap on a button is the button's.
        finger.drag({50, 50}, {80, 50}, 3);
        // This tap lands inside the button's rectangle (x 200..280, y 200..240), so the button
        // takes the click and neither tap recogniser fires.
        finger.tap({240, 220});
        // Realtime: the tap recogniser's interval runs on the real clock.
        QTest::qWait(TapGestureRecognizer::MaximumTapInterval + 100);
        QCOMPARE(singles, 1);
        QCOMPARE(clicked.size(), 1);
    }

    // Fed straight to the widget, as QtTest's own mouse functions do.
    void longPressBeginsAfterHolding()
    {
        QWidget view;
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *press = new LongPressGestureRecognizer(&view);
        StateLog seen(press);
        // The press is held without moving. QTRY polls until the hold time has passed and began is
        // reported.
        QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
        QTRY_COMPARE(seen.states, QStringList({"began"}));
        // A 4-point move is still within the allowed movement and reports changed; the release
        // then ends the gesture.
        QTest::mouseMove(&view, {104, 100}, 10);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, {104, 100}, 10);
        QCOMPARE(seen.states, QStringList({"began", "changed", "ended"}));

        // Moving before the time is up fails it.
        QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100}, 100);
        QTest::mouseMove(&view, {130, 100}, 10);
        // Realtime: past the long press's hold time, on the real clock.
        QTest::qWait(700);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, {130, 100});
        // Still three entries: the 30-point move during the second press failed it before the hold
        // time, and nothing was reported for it.
        QCOMPARE(seen.states.size(), 3);
    }

    void panReportsTranslationVelocityAndStates()
    {
        QWidget view;
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<QPointF> translations;
        // The action records the translation at each call, so the last entry is the pan's final
        // translation.
        auto *pan = new PanGestureRecognizer(&view, [&](GestureRecognizer *g) {
            translations.append(static_cast<PanGestureRecognizer *>(g)->translationInView());
        });
        StateLog seen(pan);
        double endVelocity = 0;
        // A second target on the same recogniser. Targets run at every state, so this one keeps
        // the x velocity only when the state is Ended.
        pan->addTarget([&](GestureRecognizer *g) {
            if (g->state() == State::Ended)
                endVelocity = static_cast<PanGestureRecognizer *>(g)->velocityInView().x();
        });
        // Moves 100 points right and 20 down in ten moves, 10 ms apart.
        Finger(&view).drag({50, 100}, {150, 120}, 10, 10);
        const QStringList states = seen.states;
        QCOMPARE(states.first(), QStringLiteral("began"));
        QCOMPARE(states.last(), QStringLiteral("ended"));
        // Not every move has to report changed: seven of the ten is the lowest count accepted.
        QVERIFY(states.count("changed") >= 7);
        // Translation is measured from the press point: (150-50, 120-100) = (100, 20).
        QCOMPARE(translations.last(), QPointF(100, 20));
        // 10 points every 10 ms: a thousand points a second.
        QVERIFY2(endVelocity > 700 && endVelocity < 1300, qPrintable(QString::number(endVelocity)));

        // A press that never moves far enough is no pan.
        Finger(&view).drag({50, 100}, {55, 100}, 2);
        // Five points in two moves starts no pan, so the log gains no entries.
        QCOMPARE(seen.states.size(), states.size());
    }

    // A drag on a slider moves the slider, not a pan of the views around it
    // (the side menu's pan over a reading page's font slider); beside it the pan has it.
    void aSliderKeepsItsDragFromPansAround()
    {
        QWidget view;
        view.resize(300, 300);
        // The slider spans x 20..280 and y 200..230 of the 300×300 view.
        auto *slider = new Slider(&view);
        slider->setGeometry(20, 200, 260, 30);
        slider->setMinimumValue(0);
        slider->setMaximumValue(100);
        slider->setValue(0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *pan = new PanGestureRecognizer(&view, [](GestureRecognizer *) {});
        StateLog seen(pan);

        // y=215 lies on the slider. Dragging from x=35 to past its right end should push it close
        // to its maximum of 100 while the pan logs nothing.
        Finger(&view).drag({35, 215}, {290, 215}, 10, 10);
        QVERIFY(seen.states.isEmpty());
        QVERIFY2(slider->value() > 90, qPrintable(QString::number(slider->value())));

        // y=100 lies above the slider, so the pan begins, and the slider keeps the value it
        // already had, still above 90.
        Finger(&view).drag({35, 100}, {290, 100}, 10, 10);
        QCOMPARE(seen.states.first(), QStringLiteral("began"));
        QVERIFY(slider->value() > 90);
    }

    // All rows start at x=110 and make 8 moves. Right by 90 points at 10 ms a move is a quick
    // stroke; the same distance at 120 ms a move takes about a second and is too slow. Left is not
    // recognised by a recogniser made with no direction set.
    void swipeNeedsAQuickStrokeTheRightWay_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<bool>("recognized");
        QTest::newRow("quick right") << QPoint(200, 100) << 10 << true;
        QTest::newRow("quick left") << QPoint(20, 100) << 10 << false;
        QTest::newRow("slow right") << QPoint(200, 100) << 120 << false;
    }
    void swipeNeedsAQuickStrokeTheRightWay()
    {
        QFETCH(QPoint, to);
        QFETCH(int, stepMs);
        QFETCH(bool, recognized);
        QWidget view;
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int swipes = 0;
        // Only the action's count is checked, so the recogniser is not kept in a variable.
        new SwipeGestureRecognizer(&view, [&](GestureRecognizer *) { ++swipes; });
        Finger(&view).drag({110, 100}, to, 8, stepMs);
        QCOMPARE(swipes, recognized ? 1 : 0);
    }
};

LANYU_TEST(TestGestures)
#include "tst_gestures.moc"
