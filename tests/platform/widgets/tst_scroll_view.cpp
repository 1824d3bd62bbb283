/*
 * Tests ScrollView's touch-like scrolling, driven by synthetic mouse drags and wheel events:
 * pulling past an end and springing back, momentum after a flick, paging snaps, animated offsets,
 * offsets pulled back when content shrinks, taps versus drags on a button, and which of two nested
 * views takes a drag. Each test shows a view through scrolltest::showView with a content size,
 * attaches a Recorder where the order of delegate calls matters, then checks offsets and recorded
 * calls, waiting with QTRY for animations to settle. The numbers imply a 320 by 480 viewport:
 * content 6000 high ends at offset 5520, and pages are 320 wide.
 */
#include "ScrollTestSupport.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableView.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// Logs delegate calls as strings in arrival order. didScroll fires on every step, so it is only
// counted, which keeps `calls` short enough to compare whole.
struct Recorder : ScrollViewDelegate
{
    QStringList calls;
    void scrollViewWillBeginDragging(ScrollView *) override { calls << "willBegin"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        calls << (decelerate ? "endDrag:decelerate" : "endDrag:stop");
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { calls << "endDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { calls << "endAnimation"; }
    void scrollViewDidScroll(ScrollView *) override { ++scrolls; }
    int scrolls = 0;
};

// Sends one wheel event straight to the widget, synchronously, with no scroll phase and no
// inversion, so the offset can be read on the next line. The angle is in eighths of a degree, 120
// per notch.
void sendWheel(QWidget *w, QPoint pos, QPoint angle)
{
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class TestScrollView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pullPastTopStretchesAndSpringsBack()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        // With a 64-point top inset, the resting top offset is -64 rather than 0.
        view->setContentInset({64, 0, 0, 0});
        view->setContentOffset({0, -64});
        Recorder rec;
        view->setDelegate(&rec);

        scrolltest::drag(view, {160, 100}, {160, 300}, 8, 12, false);
        // The content follows with resistance: pulled, but less than the finger.
        const qreal pulled = -64 - view->contentOffset().y();
        QVERIFY2(pulled > 40 && pulled < 190, qPrintable(QString::number(pulled)));
        QVERIFY(view->isDragging());
        QTest::mouseRelease(view, Qt::LeftButton, {}, {160, 300}, 150);

        QTRY_COMPARE_WITH_TIMEOUT(view->contentOffset(), QPointF(0, -64), 3000);
        // A pull past the end reports the drag's end with decelerate true, because springing back
        // counts as decelerating, and endDecelerating once it is back at -64.
        QCOMPARE(rec.calls, (QStringList{"willBegin", "endDrag:decelerate", "endDecelerating"}));
        QVERIFY(!view->isDecelerating());
    }

    void flickKeepsMovingAndStopsInBounds()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 5000});
        QVERIFY(view);
        Recorder rec;
        view->setDelegate(&rec);
        // Dragging up 200 points moves the offset down the content; the view must still be
        // decelerating once the drag returns.
        scrolltest::drag(view, {160, 400}, {160, 200}, 5, 10);
        const qreal atRelease = view->contentOffset().y();
        QVERIFY(view->isDecelerating());
        QTRY_VERIFY_WITH_TIMEOUT(!view->isDecelerating(), 5000);
        // After release, momentum must carry the offset more than 100 points further, yet never
        // past the maximum.
        QVERIFY2(view->contentOffset().y() > atRelease + 100, "momentum carries the content on");
        QVERIFY(view->contentOffset().y() <= view->maximumContentOffset().y());
        QCOMPARE(rec.calls.last(), QStringLiteral("endDecelerating"));

        // A flick past the end bounces back to the last resting offset. It starts
        // close enough to the end that even a slow drag (a loaded machine) crosses it.
        view->setContentOffset({0, 4500});
        // 4500 is 20 points short of the end (5000 - 480 = 4520), so the 300-point drag passes the
        // end and the bounce must settle exactly on it.
        scrolltest::drag(view, {160, 400}, {160, 100}, 5, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isDecelerating(), 5000);
        QCOMPARE(view->contentOffset().y(), view->maximumContentOffset().y());
    }

    void withoutBounceTheContentStopsAtItsEnds()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 1000});
        QVERIFY(view);
        view->setBounces(false);
        // Pulling down at the top with bounces off leaves the offset at 0; the release afterwards
        // only ends the gesture.
        scrolltest::drag(view, {160, 100}, {160, 400}, 8, 12, false);
        QCOMPARE(view->contentOffset().y(), 0.0);
        QTest::mouseRelease(view, Qt::LeftButton, {}, {160, 400});
    }

    // Four pages 320 wide. A slow drag of 100, under half a page, falls back to page 0; one of
    // 200, past 160, goes on to page 1; a flick of only 60 still goes on; a flick of 300 still
    // moves a single page; dragging right on page 0 stays on page 0.
    void pagingSnaps_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("rest");
        QTest::addColumn<qreal>("page");
        QTest::newRow("short slow drag falls back") << -100 << true << 0.0;
        QTest::newRow("past half goes on") << -200 << true << 1.0;
        QTest::newRow("short flick goes on") << -60 << false << 1.0;
        QTest::newRow("long flick goes one page only") << -300 << false << 1.0;
        QTest::newRow("no page before the first") << 200 << false << 0.0;
    }
    void pagingSnaps()
    {
        QFETCH(int, dx);
        QFETCH(bool, rest);
        QFETCH(qreal, page);
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320 * 4, 480});
        QVERIFY(view);
        view->setPagingEnabled(true);
        QSignalSpy ended(view, &ScrollView::didEndDecelerating);
        // The drag starts at the edge it moves away from, so even 300 points of travel stay inside
        // the 320-wide view.
        const QPoint from(dx < 0 ? 310 : 10, 240);
        if (rest)
            scrolltest::slowDrag(view, from, from + QPoint(dx, 0));
        else
            scrolltest::drag(view, from, from + QPoint(dx, 0), 3, 10);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
        QCOMPARE(view->contentOffset(), QPointF(320 * page, 0));
    }

    void wheelScrollsAndAWheelPullSpringsBack()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        Recorder rec;
        view->setDelegate(&rec);
        // A delta of -240 is two notches down and moves the offset by 120, 60 points per notch.
        // Scrolling inside the bounds ends as a drag with no deceleration.
        sendWheel(view, {160, 240}, {0, -240}); // two notches down
        QCOMPARE(view->contentOffset(), QPointF(0, 120));
        QTRY_VERIFY(rec.calls.contains("endDrag:stop"));

        rec.calls.clear();
        view->setContentOffset({0, 0});
        // Two notches up at the top pull past it by more than 30 points, then spring back with the
        // same call sequence as a finger pull.
        sendWheel(view, {160, 240}, {0, 120});
        sendWheel(view, {160, 240}, {0, 120});
        QVERIFY2(view->contentOffset().y() < -30, "a wheel pull at the top over-scrolls");
        QTRY_COMPARE_WITH_TIMEOUT(view->contentOffset(), QPointF(0, 0), 3000);
        QCOMPARE(rec.calls, (QStringList{"willBegin", "endDrag:decelerate", "endDecelerating"}));
    }

    void animatedOffsetReportsItsEnd()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        Recorder rec;
        view->setDelegate(&rec);
        // An animated offset leaves the offset unchanged at first; the animation then steps there
        // with several didScroll calls and ends with exactly one endAnimation.
        view->setContentOffset({0, 500}, true);
        QCOMPARE(view->contentOffset(), QPointF(0, 0));
        QTRY_COMPARE(rec.calls, QStringList{"endAnimation"});
        QCOMPARE(view->contentOffset(), QPointF(0, 500));
        QVERIFY(rec.scrolls > 2);
    }

    // Content that shrinks below the visible end brings the offset back to
    // the new end, on either axis; one that still reaches past it, or an
    // offset above it, keeps the offset.
    void shrunkContentBringsTheOffsetToItsNewEnd_data()
    {
        QTest::addColumn<QSizeF>("before");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("after");
        QTest::addColumn<QPointF>("expected");
        // Worked: at 5520, the end of 6000, content shrunk to 3000 moves to its new end 3000 - 480
        // = 2520; content 200 high, shorter than the view, clamps to 0; an offset of 1000 lies
        // within the new range and stays; five pages viewed at page 4 shrink to two, whose end is
        // 320.
        QTest::newRow("shorter text at its end")
            << QSizeF(320, 6000) << QPointF(0, 5520) << QSizeF(320, 3000) << QPointF(0, 2520);
        QTest::newRow("shorter than the view")
            << QSizeF(320, 6000) << QPointF(0, 5520) << QSizeF(320, 200) << QPointF(0, 0);
        QTest::newRow("still past the visible end")
            << QSizeF(320, 6000) << QPointF(0, 1000) << QSizeF(320, 3000) << QPointF(0, 1000);
        QTest::newRow("fewer pages") << QSizeF(320 * 5, 480) << QPointF(320 * 4, 0) << QSizeF(320 * 2, 480)
                                     << QPointF(320, 0);
        QTest::newRow("grown content") << QSizeF(320, 3000) << QPointF(0, 2520) << QSizeF(320, 6000)
                                       << QPointF(0, 2520);
    }
    void shrunkContentBringsTheOffsetToItsNewEnd()
    {
        QFETCH(QSizeF, before);
        QFETCH(QPointF, offset);
        QFETCH(QSizeF, after);
        QFETCH(QPointF, expected);
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, before);
        QVERIFY(view);
        view->setContentOffset(offset);
        Recorder rec;
        view->setDelegate(&rec);
        view->setContentSize(after);
        QCOMPARE(view->contentOffset(), expected);
        // The content view sits at the negated offset, rounded to whole points.
        QCOMPARE(view->contentView()->y(), -int(expected.y()));
        // didScroll fires exactly once, and only when shrinking actually moved the offset.
        QCOMPARE(rec.scrolls, expected == offset ? 0 : 1);
    }

    // An inset (a refresh header held open) counts as content: the offset it
    // holds stays, and an animation under way ends at the new end.
    void shrunkContentKeepsARefreshAndRetargetsAnAnimation()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 6000});
        QVERIFY(view);
        view->setContentInset({60, 0, 0, 0});
        view->setContentOffset({0, -60});
        // The inset's -60 lies inside the range of the 100-high content plus its inset, so the
        // held refresh offset is kept.
        view->setContentSize({320, 100});
        QCOMPARE(view->contentOffset(), QPointF(0, -60));

        view->setContentSize({320, 6000});
        Recorder rec;
        view->setDelegate(&rec);
        view->setContentOffset({0, 5000}, true);
        // The animation was heading for 5000; content shrunk to 1000 has its end at 1000 - 480 =
        // 520, and the animation ends there, still with a single endAnimation.
        view->setContentSize({320, 1000});
        QTRY_COMPARE(rec.calls, QStringList{"endAnimation"});
        QCOMPARE(view->contentOffset(), QPointF(0, 520));
    }

    void buttonsClickUnlessTheContentIsDragged()
    {
        QWidget window;
        ScrollView *view = scrolltest::showView(&window, {320, 2000});
        QVERIFY(view);
        auto *button = new QPushButton("go", view->contentView());
        button->setGeometry(60, 100, 200, 200);
        button->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        // A plain click on the button inside the content clicks it.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // The drag starts on the button and moves 100 points up, so the content scrolls instead,
        // the button is not clicked and does not stay pressed.
        scrolltest::slowDrag(view, {160, 250}, {160, 150});
        QCOMPARE(clicks, 1);
        // The first few points of the move only start the drag.
        QVERIFY(view->contentOffset().y() > 80 && view->contentOffset().y() < 100);
        QVERIFY(!button->isDown());
    }

    void nestedDragGoesToTheViewThatScrollsThatWay()
    {
        QWidget window;
        ScrollView *pager = scrolltest::showView(&window, {320 * 2, 480});
        QVERIFY(pager);
        pager->setPagingEnabled(true);
        pager->setBounces(false);
        auto *inner = new ScrollView(pager->contentView());
        inner->setGeometry(0, 0, 320, 480);
        inner->setContentSize({320, 3000});
        inner->show();
        QList<GestureRecognizer::State> pans;
        pager->panGestureRecognizer()->addTarget([&](GestureRecognizer *g) { pans << g->state(); });

        // A vertical drag on the inner list scrolls only the list; the pager's pan recognizer
        // never reports a state.
        scrolltest::slowDrag(inner, {160, 400}, {160, 200});
        QVERIFY(inner->contentOffset().y() > 150);
        QCOMPARE(pager->contentOffset().x(), 0.0);
        QCOMPARE(pans.size(), 0);

        QSignalSpy paged(pager, &ScrollView::didEndDecelerating);
        // A sideways drag over the inner list goes to the pager, which pages to 320, and its pan
        // runs from Began to Ended.
        scrolltest::drag(inner, {300, 240}, {100, 240}, 4, 10);
        QTRY_COMPARE(paged.size(), 1);
        QCOMPARE(pager->contentOffset().x(), 320.0);
        QVERIFY(pans.size() >= 3);
        QCOMPARE(pans.first(), GestureRecognizer::State::Began);
        QCOMPARE(pans.last(), GestureRecognizer::State::Ended);
    }

    // A tab strip of a single page: it cannot move sideways, so it hears a
    // sideways drag only when it always bounces horizontally, and with
    // bounces off it then stays put.
    void aSinglePageHearsSidewaysDragsOnlyWhenItAlwaysBounces_data()
    {
        // By default a strip of one page hears no sideways drag; always bouncing lets it hear one
        // and move; with bounces off it hears the drag but never leaves 0.
        QTest::addColumn<bool>("alwaysBounce");
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<bool>("moved");
        QTest::newRow("default") << false << true << false << false;
        QTest::newRow("always bounce") << true << true << true << true;
        QTest::newRow("always bounce, no bounces") << true << false << true << false;
    }
    void aSinglePageHearsSidewaysDragsOnlyWhenItAlwaysBounces()
    {
        QFETCH(bool, alwaysBounce);
        QFETCH(bool, bounces);
        QFETCH(bool, heard);
        QFETCH(bool, moved);
        QWidget window;
        ScrollView *strip = scrolltest::showView(&window, {320, 480});
        QVERIFY(strip);
        strip->setAlwaysBounceHorizontal(alwaysBounce);
        strip->setBounces(bounces);
        QList<GestureRecognizer::State> pans;
        qreal furthest = 0;
        strip->panGestureRecognizer()->addTarget([&](GestureRecognizer *g) {
            pans << g->state();
            // Keeps the largest sideways distance seen during pan callbacks, so a bounce that
            // springs back before the end still counts as a move.
            furthest = std::max(furthest, std::abs(strip->contentOffset().x()));
        });
        scrolltest::slowDrag(strip, {20, 240}, {220, 240});
        QCOMPARE(!pans.isEmpty(), heard);
        if (heard)
            QCOMPARE(pans.last(), GestureRecognizer::State::Ended);
        QCOMPARE(furthest > 0, moved);
        // Whatever it heard, the strip must come to rest at the origin.
        QTRY_COMPARE(strip->contentOffset(), QPointF(0, 0));
        QCOMPARE(strip->contentOffset().y(), 0.0);
    }
};

LANYU_TEST(TestScrollView)
#include "tst_scroll_view.moc"
