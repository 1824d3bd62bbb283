/*
 * Checks that a held test clock alone decides when scheduled work and animations run. Each test
 * makes a TestTime, which holds time while it lives. The test queues calls with Dispatch::after,
 * giving delays in seconds, then moves the clock with advance, counted in milliseconds. It then
 * checks which calls have run, in what order, and at what elapsed time. The last test checks that
 * when the TestTime goes away, work still pending runs on the real clock.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/TimeSource.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVariantAnimation>

#include <memory>

using lanyu::test::TestTime;

class TestTimeSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Delays of 0.1, 0.2 and 0.3 s fall due at 100, 200 and 300 ms. The two calls due at 200 ms
    // run in the order they were made.
    void dueCallsRunInOrderOfTheirTimeThenOfTheirMaking()
    {
        TestTime time;
        QObject owner;
        QStringList ran;
        Dispatch::after(0.3, &owner, [&] { ran << QStringLiteral("c@300"); });
        Dispatch::after(0.1, &owner, [&] { ran << QStringLiteral("a@100"); });
        Dispatch::after(0.2, &owner, [&] { ran << QStringLiteral("b1@200"); });
        // A call with no context object still runs: "b2@200" appears in the final list.
        Dispatch::after(0.2, nullptr, [&] { ran << QStringLiteral("b2@200"); });
        Dispatch::after(0, &owner, [&] { ran << QStringLiteral("now"); });

        // At 99 ms only the zero-delay call has run; the 100 ms call needs one more millisecond.
        time.advance(99);
        QCOMPARE(ran, QStringList{QStringLiteral("now")});
        time.advance(1);
        QCOMPARE(ran.last(), QStringLiteral("a@100"));
        // One large step runs every call left, in order. The clock still ends at the full 1100 ms,
        // not at the last due time of 300 ms.
        time.advance(1000);
        QCOMPARE(ran, (QStringList{"now", "a@100", "b1@200", "b2@200", "c@300"}));
        QCOMPARE(time.elapsed(), 1100);
    }

    // A nested call is timed from the moment the call that makes it runs: 100 + 50 gives 150, and
    // a zero delay made at 150 also runs at 150 within the same advance. 100 + 500 gives 600,
    // which is past 200, so that call needs the second advance.
    void callsMadeByACallRunWithinTheSameSpanAtTheirOwnTime()
    {
        TestTime time;
        QObject owner;
        QList<qint64> at;
        Dispatch::after(0.1, &owner, [&] {
            at << TimeSource::elapsed();
            Dispatch::after(0.05, &owner, [&] {
                at << TimeSource::elapsed();
                Dispatch::after(0, &owner, [&] { at << TimeSource::elapsed(); });
            });
            Dispatch::after(0.5, &owner, [&] { at << TimeSource::elapsed(); });
        });
        time.advance(200);
        QCOMPARE(at, (QList<qint64>{100, 150, 150}));
        time.advance(400);
        QCOMPARE(at, (QList<qint64>{100, 150, 150, 600}));
    }

    // Five ways of dropping a call are checked: cancelling its Work handle, a call cancelling
    // another, deleting its context, and cancelAfter on its context. A call made after cancelAfter
    // still runs.
    void cancelledCallsAndCallsOfDeadContextsNeverRun()
    {
        TestTime time;
        QStringList ran;
        auto owner = std::make_unique<QObject>();
        QObject other;
        const Dispatch::Work work = Dispatch::after(0.1, &other, [&] { ran << QStringLiteral("cancelled"); });
        Dispatch::after(0.1, owner.get(), [&] { ran << QStringLiteral("dead"); });
        Dispatch::after(0.1, &other, [&] { ran << QStringLiteral("by context"); });
        Dispatch::after(0.2, &other, [&] { ran << QStringLiteral("kept"); });
        // A call cancels a later one of the same span.
        Dispatch::Work later;
        Dispatch::after(0.05, &other, [&] { later.cancel(); });
        later = Dispatch::after(0.15, &other, [&] { ran << QStringLiteral("cancelled by a call"); });
        // Cancelling through a const copy of the handle is enough to drop the call.
        work.cancel();
        // Destroying the context object before the call is due means the call never runs.
        owner.reset();
        // Drops every call still pending for other, including the 0.2 s "kept" one, but leaves
        // later scheduling for other open.
        Dispatch::cancelAfter(&other);
        Dispatch::after(0.2, &other, [&] { ran << QStringLiteral("made after cancelAfter"); });
        time.advance(1000);
        QCOMPARE(ran, QStringList{QStringLiteral("made after cancelAfter")});
    }

    void callsFromAnotherThreadRunOnHeldTime()
    {
        TestTime time;
        QObject owner;
        bool ran = false;
        // Although the call is queued from a worker thread, it is timed on the held clock and runs
        // at 100 ms, not on any real timer.
        QThread *thread = QThread::create([&] { Dispatch::after(0.1, &owner, [&] { ran = true; }); });
        thread->start();
        QVERIFY(thread->wait(10000));
        delete thread;
        time.advance(99);
        QVERIFY(!ran);
        time.advance(1);
        QVERIFY(ran);
    }

    void animationsStandStillUntilTimeMovesOn()
    {
        TestTime time;
        QVariantAnimation animation;
        animation.setStartValue(0.0);
        animation.setEndValue(1.0);
        animation.setDuration(200);
        QSignalSpy finished(&animation, &QAbstractAnimation::finished);
        animation.start();
        // Real time passes (a real timer proves it): a held animation does not move.
        bool realTimePassed = false;
        // A real 50 ms timer shows that wall time has passed while the animation's time stays at
        // 0.
        QTimer::singleShot(50, &animation, [&] { realTimePassed = true; });
        QTRY_VERIFY(realTimePassed);
        QCOMPARE(animation.currentTime(), 0);
        time.advance(100);
        QCOMPARE(animation.currentTime(), 100);
        // Halfway through a 200 ms animation from 0 to 1, with the default linear easing, the
        // value is 0.5.
        QCOMPARE(animation.currentValue().toDouble(), 0.5);
        QVERIFY(finished.isEmpty());
        time.advance(100);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(animation.state(), QAbstractAnimation::Stopped);
    }

    void advanceUntilStopsOnTheFirstFrameTheConditionHolds()
    {
        TestTime time;
        QObject owner;
        bool shown = false;
        Dispatch::after(0.4, &owner, [&] { shown = true; });
        // The clock moves one frame at a time until the call at 400 ms sets shown.
        QVERIFY(time.advanceUntil([&] { return shown; }));
        // Overshoot past 400 ms must stay under one 16 ms frame.
        QVERIFY(time.elapsed() >= 400 && time.elapsed() < 400 + 16);
        // If the condition never holds, the limit of 100 stops the advance and the result is
        // false.
        QVERIFY(!time.advanceUntil([] { return false; }, 100));
        ADVANCE_VERIFY(shown);
    }

    void releasedTimeRunsWhatIsLeftOnTheRealClock()
    {
        QObject owner;
        bool ran = false;
        {
            TestTime time;
            // The call is due 50 ms after it is made; only 20 ms of that passes on the held clock.
            Dispatch::after(0.05, &owner, [&] { ran = true; });
            time.advance(20);
        }
        // Leaving the scope above released the clock, so QTRY_VERIFY waits on real time for the
        // remaining 30 ms.
        QVERIFY(!TimeSource::isHeld());
        QTRY_VERIFY(ran);
    }
};

LANYU_TEST(TestTimeSource)
#include "tst_time_source.moc"
