/*
 * Tests for DispatchQueue and the Dispatch helpers, all within one process. They check that a
 * queue runs its blocks one at a time and in order on its own thread, and that suspend and resume
 * are counted. They check that destroying a queue or calling dropPending() drops waiting blocks
 * and releases the threads blocked in sync(). They also cover calls dropped once their context
 * object is destroyed, delivery to the main thread, pool work that waits for the main thread, and
 * delayed calls with cancellation. The only state shared between tests is the global QThreadPool,
 * whose thread limit some tests change and then set back.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchQueue.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

class TestDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each of the 200 blocks bumps running on entry, so a value above 1 means two blocks
    // overlapped. Every 50th block sleeps to widen that window. seen is appended without a lock
    // because a serial queue lets only one block touch it at a time.
    void queueRunsBlocksInOrderOneAtATime()
    {
        DispatchQueue queue(QStringLiteral("order"));
        QCOMPARE(queue.label(), QStringLiteral("order"));
        QList<int> seen;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        for (int i = 0; i < 200; ++i) {
            // i is captured by value so each block records its own index, and a null context ties
            // the block to no object.
            queue.async(nullptr, [&, i] {
                if (++running > 1)
                    overlapped = true;
                if (i % 50 == 0)
                    QThread::msleep(5); // a long block: a second worker would overlap it
                seen.append(i);
                --running;
            });
        }
        int last = -1;
        queue.sync([&] { last = seen.size(); }); // a sync block comes after every earlier block
        QCOMPARE(last, 200);
        QVERIFY(!overlapped);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(seen.at(i), i);
    }

    // A sync() issued from the queue's own thread has to run its block inline, because waiting
    // would make the queue wait on itself. nested becoming true shows that it did.
    void queueRunsOnItsOwnThreadAndSyncFromInsideDoesNotWait()
    {
        DispatchQueue queue(QStringLiteral("own-thread"));
        QThread *blockThread = nullptr;
        bool nested = false;
        queue.sync([&] {
            blockThread = QThread::currentThread();
            QVERIFY(queue.isCurrent());
            queue.sync([&] { nested = true; });
        });
        QVERIFY(nested);
        // deleteLater() inside a block takes effect once the block has returned.
        std::atomic<bool> deleted{false};
        // The deferred delete is posted to the queue thread's event loop. The empty sync() after
        // this gives that loop a chance to process it before deleted is checked.
        queue.sync([&] {
            auto *helper = new QObject;
            QObject::connect(helper, &QObject::destroyed, [&] { deleted = true; });
            helper->deleteLater();
        });
        queue.sync([] {});
        QVERIFY(deleted);
        QVERIFY(blockThread != QThread::currentThread());
        // The queue's thread carries the queue's label as its object name.
        QCOMPARE(blockThread->objectName(), QStringLiteral("own-thread"));
        QVERIFY(!queue.isCurrent());
    }

    // Two suspend() calls need two resume() calls. A block that is already running when the queue
    // is suspended still finishes, and blocks added meanwhile wait. release.wait(false) blocks
    // that thread until release stops being false.
    void suspendHoldsBlocksUntilEveryResume()
    {
        DispatchQueue queue(QStringLiteral("suspend"));
        QMutex mutex;
        QList<int> seen;
        std::atomic<bool> release{false}, started{false};
        // The running block finishes even though the queue is suspended meanwhile.
        queue.async(nullptr, [&] {
            started = true;
            release.wait(false);
            QMutexLocker l(&mutex);
            seen.append(0);
        });
        // Waiting until the first block has started guarantees that the suspend() calls land while
        // a block is running, not before it has been taken.
        QTRY_VERIFY(started);
        queue.suspend();
        queue.suspend();
        for (int i = 1; i <= 3; ++i)
            queue.async(nullptr, [&, i] {
                QMutexLocker l(&mutex);
                seen.append(i);
            });
        release = true;
        release.notify_all();
        // The lambda copies seen under the mutex, so QTRY_COMPARE can poll it while the queue's
        // thread may still append.
        QTRY_COMPARE(([&] {
                         QMutexLocker l(&mutex);
                         return seen;
                     }()),
                     QList<int>{0});
        QVERIFY(queue.isSuspended());
        queue.resume();
        QVERIFY(queue.isSuspended());
        QCOMPARE(queue.pendingCount(), 3); // still suspended: nothing taken
        QCOMPARE(([&] {
                     QMutexLocker l(&mutex);
                     return seen;
                 }()),
                 QList<int>{0});
        queue.resume();
        QVERIFY(!queue.isSuspended());
        QTRY_COMPARE(([&] {
                         QMutexLocker l(&mutex);
                         return seen;
                     }()),
                     (QList<int>{0, 1, 2, 3}));
        queue.resume(); // an extra resume is ignored, not an underflow
        // After the ignored extra resume, a single suspend() suspends the queue again. This shows
        // the count stayed at zero instead of going to -1.
        queue.suspend();
        QVERIFY(queue.isSuspended());
    }

    // The queue is suspended, so neither block can start. The async block and the waiter thread's
    // sync block make a pending count of 2. Leaving the scope destroys the queue, which must drop
    // both blocks and let sync() return. waiter is declared outside the scope so its thread
    // outlives the queue and can be joined.
    void destroyingAQueueDropsWhatHasNotStartedAndReleasesWaiters()
    {
        std::atomic<int> ran{0};
        std::atomic<bool> syncReturned{false};
        std::unique_ptr<QThread> waiter;
        {
            DispatchQueue queue(QStringLiteral("dropped"));
            queue.suspend();
            queue.async(nullptr, [&] { ++ran; });
            std::atomic<bool> syncing{false};
            waiter.reset(QThread::create([&] {
                syncing = true;
                queue.sync([&] { ++ran; });
                syncReturned = true;
            }));
            waiter->start();
            QTRY_VERIFY(syncing);
            QTRY_COMPARE(queue.pendingCount(), 2); // its block queued, it waits

            QVERIFY(!syncReturned);
        }
        QVERIFY(waiter->wait(5000));
        QVERIFY(syncReturned);
        QCOMPARE(ran.load(), 0);
    }

    // The amounts added to ran tell each source apart. The running block adds 1, each dropped
    // async block would add 10, the dropped sync block would add 100, and the block added later
    // adds 1000. The totals 1 and then 1001 prove that nothing dropped ever ran.
    void dropPendingDropsWhatWaitsAndKeepsTheQueueUsable()
    {
        DispatchQueue queue(QStringLiteral("drop"));
        std::atomic<int> ran{0};
        std::atomic<bool> release{false}, started{false};
        queue.async(nullptr, [&] {
            started = true;
            release.wait(false);
            ++ran;
        });
        QTRY_VERIFY(started);
        queue.suspend();
        for (int i = 0; i < 3; ++i)
            queue.async(nullptr, [&] { ran += 10; });
        std::atomic<bool> syncReturned{false};
        std::unique_ptr<QThread> waiter(QThread::create([&] {
            queue.sync([&] { ran += 100; });
            syncReturned = true;
        }));
        waiter->start();
        // The 4 pending entries are the three async blocks plus the waiter's sync block, which the
        // suspended queue does not take.
        QTRY_COMPARE(queue.pendingCount(), 4);

        queue.dropPending();
        QCOMPARE(queue.pendingCount(), 0);
        QVERIFY(waiter->wait(5000)); // a dropped sync() returns
        QVERIFY(syncReturned);
        release = true;
        release.notify_all();
        QTRY_COMPARE(ran.load(), 1); // the running block finished, nothing dropped ran

        // Still suspended, then usable again.
        queue.async(nullptr, [&] { ran += 1000; });
        QCOMPARE(queue.pendingCount(), 1); // suspended: not taken
        QCOMPARE(ran.load(), 1);
        queue.resume();
        QTRY_COMPARE(ran.load(), 1001);
    }

    void deferredCallIsDroppedWhenItsContextDies_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("main") << "main";
        QTest::newRow("after") << "after";
        QTest::newRow("queue") << "queue";
        QTest::newRow("global") << "global";
    }

    // For each way of scheduling, one block is tied to an object that is deleted before the block
    // can start, and one to an object that stays alive. The queue is suspended in every row but
    // only matters to the "queue" row. The main and after rows cannot run before the event loop
    // turns, and that happens only in QTRY_COMPARE.
    void deferredCallIsDroppedWhenItsContextDies()
    {
        QFETCH(QString, way);
        DispatchQueue queue(QStringLiteral("context"));
        queue.suspend();
        auto ranDead = std::make_shared<std::atomic<int>>(0);
        auto ranAlive = std::make_shared<std::atomic<int>>(0);
        // The counters are shared_ptrs captured by value, so a block still held after this
        // function returns never touches a destroyed counter.
        auto schedule = [&](QObject *context, std::shared_ptr<std::atomic<int>> counter) {
            auto block = [counter] { ++*counter; };
            if (way == QLatin1String("main"))
                Dispatch::main(context, block);
            else if (way == QLatin1String("after"))
                Dispatch::after(0.01, context, block);
            else if (way == QLatin1String("queue"))
                queue.async(context, block);
            else
                Dispatch::global(context, block); // the pool may not start it at once; below we wait
        };
        QObject alive;
        if (way == QLatin1String("global")) {
            // Make the pool busy so that the context dies before the block starts.
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            std::atomic<bool> release{false};
            Dispatch::global([&] { release.wait(false); });
            auto *dying = new QObject;
            schedule(dying, ranDead);
            schedule(&alive, ranAlive);
            delete dying;
            release = true;
            release.notify_all();
            // waitForDone() lets both blocks finish first. The thread limit is then set to the
            // ideal count for this machine.
            QThreadPool::globalInstance()->waitForDone();
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        } else {
            auto *dying = new QObject;
            schedule(dying, ranDead);
            schedule(&alive, ranAlive);
            delete dying;
            queue.resume();
        }
        // The dying context's call was made first: it was dropped before the live one ran.
        QTRY_COMPARE(ranAlive->load(), 1);
        QCOMPARE(ranDead->load(), 0);
    }

    // Dispatch::main never runs its block inline, even when called on the main thread. From the
    // queue's thread, main(), after() and mainSync() all run their blocks on the main thread, and
    // mainSync() returns only after its block has run.
    void mainAndAfterRunOnTheMainThreadFromAnyThread()
    {
        DispatchQueue queue(QStringLiteral("to-main"));
        QThread *mainThread = QThread::currentThread();
        std::atomic<bool> syncRanOnMain{false}, asyncRanOnMain{false}, afterRanOnMain{false};
        std::atomic<bool> laterThanSync{false};
        // The flag starts true and only the block clears it, so reading it straight after the call
        // shows the block has not run yet.
        bool asyncRanBeforeReturn = true;
        Dispatch::main(this, [&] { asyncRanBeforeReturn = false; });
        QVERIFY(asyncRanBeforeReturn); // never inline, even on the main thread
        queue.async(this, [&] {
            Dispatch::main(this, [&] { asyncRanOnMain = QThread::currentThread() == mainThread; });
            Dispatch::after(0.02, this, [&] { afterRanOnMain = QThread::currentThread() == mainThread; });
            Dispatch::mainSync(this, [&] { syncRanOnMain = QThread::currentThread() == mainThread; });
            laterThanSync = syncRanOnMain.load(); // mainSync returned after its block
        });
        // QTRY_VERIFY turns the main event loop, which is what lets the posted blocks run.
        QTRY_VERIFY(laterThanSync);
        QTRY_VERIFY(asyncRanOnMain);
        QTRY_VERIFY(afterRanOnMain);
        QVERIFY(!asyncRanBeforeReturn);
    }

    // Pool work that waits for the main thread must not starve pool work the
    // main thread waits for (as Qt's own image scaling does), even on a
    // single-core machine where the pool has one thread.
    void poolWorkWaitingForTheMainThreadLeavesThePoolFree()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        // Earlier pool work is drained first so that it cannot hold the single thread. The old
        // limit is saved to restore afterwards.
        pool->waitForDone();
        const int maxThreads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        std::atomic<bool> entered{false}, synced{false};
        QSemaphore enteredPool;
        // This job takes the pool's only thread and then blocks in mainSync(), and the main thread
        // does not turn its event loop until QTRY_VERIFY. The second job can run in that time only
        // if the waiting mainSync() leaves the pool able to start more work.
        Dispatch::global(this, [&] {
            entered = true;
            enteredPool.release();
            Dispatch::mainSync(this, [&] { synced = true; });
        });
        (void)enteredPool.tryAcquire(1, 5000); // without turning the event loop
        // The main thread blocks on pool work without turning its event loop.
        QSemaphore done;
        pool->start([&] { done.release(); });
        // The result is kept rather than verified at once, so a failure cannot return before the
        // pool's thread limit is restored.
        const bool ranWhileMainWaited = done.tryAcquire(1, 5000);
        QTRY_VERIFY(synced);
        pool->waitForDone();
        pool->setMaxThreadCount(maxThreads);
        QVERIFY(entered);
        QVERIFY(ranWhileMainWaited);
    }

    // An application that quits while pool work waits for it still ends.
    void quittingWhilePoolWorkWaitsForTheMainThreadEnds()
    {
        // The child program is started from the path in LANYU_QUIT_WHILE_WAITING_PATH, and the
        // test passes only if it ends on its own with a normal exit and code 0.
        QProcess child;
        child.start(QStringLiteral(LANYU_QUIT_WHILE_WAITING_PATH));
        QVERIFY(child.waitForStarted());
        // If the child does not end within 30 seconds it is killed and reaped before the test
        // fails.
        const bool ended = child.waitForFinished(30000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // Delays are given in seconds. The 0.1 s call must fire at least 95 ms after the clock
    // started, which leaves a 5 ms margin for timer precision. Work::cancel() stops a single call,
    // and cancelAfter() stops every pending after() call for its context.
    void afterWaitsItsDelayAndCanBeCancelled()
    {
        QElapsedTimer clock;
        clock.start();
        qint64 firedAt = -1;
        int cancelledRuns = 0;
        Dispatch::after(0.1, this, [&] { firedAt = clock.elapsed(); });
        Dispatch::Work work = Dispatch::after(0.05, this, [&] { ++cancelledRuns; });
        work.cancel();
        QVERIFY(work.isCancelled());
        QObject target;
        Dispatch::after(0.05, &target, [&] { ++cancelledRuns; });
        Dispatch::after(0.06, &target, [&] { ++cancelledRuns; });
        Dispatch::cancelAfter(&target);
        QTRY_VERIFY(firedAt >= 0);
        QVERIFY2(firedAt >= 95, qPrintable(QString::number(firedAt)));
        QCOMPARE(cancelledRuns, 0); // they were due before it

        // After cancelAfter, new calls for the same context run again.
        bool ranAgain = false;
        // Even a zero delay is delivered through the event loop, so QTRY_VERIFY has to turn the
        // loop.
        Dispatch::after(0, &target, [&] { ranAgain = true; });
        QTRY_VERIFY(ranAgain);
    }
};

LANYU_TEST(TestDispatch)
#include "tst_dispatch.moc"
