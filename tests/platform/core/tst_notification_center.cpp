/*
 * Checks that observers registered with an owner, a name and an object filter get only the posts
 * whose name and object match, where an empty name or an invalid object matches any post. The rows
 * compare objects held in QVariant: text, numbers, bools, records and QObject pointers. Each test
 * then covers one part of the observer's lifetime: removal by owner deletion, by token or by owner
 * and name. It also covers changes made from inside a post, delivery on the posting thread before
 * post returns, and concurrent adding and posting.
 */
#include "platform/core/NotificationCenter.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
// A record posted as a notification's object.
struct SampleRecord
{
    qint64 id = 0;
    QString name;
    // Equality on both fields lets two QVariant-held records be compared by value, so "same
    // record" matches and "other record" (id 4 against 5) does not.
    bool operator==(const SampleRecord &other) const { return id == other.id && name == other.name; }
};
} // namespace
// Registers the record so QVariant::fromValue can hold it as a notification object.
Q_DECLARE_METATYPE(SampleRecord)

class TestNotificationCenter : public QObject
{
    Q_OBJECT

    QObject sender, otherSender; // senders that outlive the table of cases

private Q_SLOTS:
    void observersFilterByNameAndObject_data()
    {
        QTest::addColumn<QVariant>("observed");
        QTest::addColumn<QVariant>("posted");
        QTest::addColumn<bool>("delivered");
        const QVariant senderVariant = QVariant::fromValue(static_cast<QObject *>(&sender));
        QTest::newRow("any object") << QVariant() << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("any object, none posted") << QVariant() << QVariant() << true;
        // The filter does not convert between types: the int 1 and the text "1" do not match.
        QTest::newRow("number is not text") << QVariant(1) << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("same text") << QVariant(QStringLiteral("12")) << QVariant(QStringLiteral("12")) << true;
        QTest::newRow("other text") << QVariant(QStringLiteral("12")) << QVariant(QStringLiteral("13")) << false;
        QTest::newRow("text is not number") << QVariant(QStringLiteral("1")) << QVariant(1) << false;
        // Numbers match across widths: an int 7 filter accepts a qint64 7 post.
        QTest::newRow("same number") << QVariant(7) << QVariant(qint64(7)) << true;
        QTest::newRow("same bool") << QVariant(true) << QVariant(true) << true;
        QTest::newRow("other bool") << QVariant(true) << QVariant(false) << false;
        // A filter object with no posted object is a mismatch, while an invalid filter with no
        // posted object (the row above) matches.
        QTest::newRow("object given, none posted") << QVariant(1) << QVariant() << false;
        QTest::newRow("same record") << QVariant::fromValue(SampleRecord{4, QStringLiteral("a")})
                                     << QVariant::fromValue(SampleRecord{4, QStringLiteral("a")}) << true;
        QTest::newRow("other record") << QVariant::fromValue(SampleRecord{4, QStringLiteral("a")})
                                      << QVariant::fromValue(SampleRecord{5, QStringLiteral("a")}) << false;
        // The rows hold raw pointers, which is why sender and otherSender are members rather than
        // locals here.
        QTest::newRow("same sender") << senderVariant << senderVariant << true;
        QTest::newRow("other sender") << senderVariant << QVariant::fromValue(static_cast<QObject *>(&otherSender))
                                      << false;
    }

    void observersFilterByNameAndObject()
    {
        QFETCH(QVariant, observed);
        QFETCH(QVariant, posted);
        QFETCH(bool, delivered);
        NotificationCenter center;
        QObject owner;
        int calls = 0, anyName = 0;
        QVariant received;
        // The check inside the observer shows that userInfo reaches it unchanged.
        center.addObserver(&owner, QStringLiteral("changed"), observed, [&](const Notification &n) {
            ++calls;
            received = n.object;
            QCOMPARE(n.userInfo.value(QStringLiteral("k")).toInt(), 3);
        });
        // An empty name with an invalid object observes every post, so it counts both posts below,
        // whatever the row.
        center.addObserver(&owner, QString(), QVariant(), [&](const Notification &) { ++anyName; });
        // A different name must block the named observer even when the object would match.
        center.post(QStringLiteral("other"), posted, {{QStringLiteral("k"), 3}});
        QCOMPARE(calls, 0);
        center.post(QStringLiteral("changed"), posted, {{QStringLiteral("k"), 3}});
        QCOMPARE(calls, delivered ? 1 : 0);
        QCOMPARE(anyName, 2);
        // The object arrives as it was posted, not as the filter's value.
        if (delivered)
            QCOMPARE(received, posted);
    }

    void objectHelpersTakeQObjectSenders()
    {
        NotificationCenter center;
        QObject owner, sender;
        QObject *seen = nullptr;
        // The QObject-pointer overload filters on that sender, and objectAs<QObject> reads it back
        // in the observer.
        center.addObserver(&owner, QStringLiteral("n"), &sender,
                           [&](const Notification &n) { seen = n.objectAs<QObject>(); });
        // Posting another QObject leaves seen at nullptr, because the filter compares the objects'
        // identities.
        center.post(QStringLiteral("n"), &owner);
        QCOMPARE(seen, nullptr);
        center.post(QStringLiteral("n"), &sender);
        QCOMPARE(seen, &sender);
    }

    // Each observer adds a different power of ten, so every digit of calls records how many times
    // one observer ran.
    void observersGoAwayWithTheirOwnerOrWhenRemoved()
    {
        NotificationCenter center;
        int calls = 0;
        auto *owner = new QObject;
        QObject keeper;
        center.addObserver(owner, QStringLiteral("n"), QVariant(), [&](const Notification &) { ++calls; });
        // A null owner ties the observer to no object, so only its token can remove it.
        const NotificationCenter::Token byToken =
            center.addObserver(nullptr, QStringLiteral("n"), QVariant(), [&](const Notification &) { calls += 10; });
        center.addObserver(&keeper, QStringLiteral("n"), QVariant(1), [&](const Notification &) { calls += 100; });
        center.addObserver(&keeper, QStringLiteral("m"), QVariant(), [&](const Notification &) { calls += 1000; });
        // Object 1 matches the owner's (1), the token's (10) and keeper's filtered one (100), but
        // the "m" observer does not run: 111.
        center.post(QStringLiteral("n"), 1);
        QCOMPARE(calls, 111);
        delete owner;
        center.removeObserver(byToken);
        center.post(QStringLiteral("n"), 1);
        // Only keeper's filtered observer is left for "n": 111 + 100 = 211.
        QCOMPARE(calls, 211);
        // Removing by owner and name drops keeper's "n" observer but leaves its "m" one, so the
        // two posts add just 1000: 1211.
        center.removeObserver(&keeper, QStringLiteral("n"));
        center.post(QStringLiteral("n"), 1);
        center.post(QStringLiteral("m"));
        QCOMPARE(calls, 1211);
        center.removeObserver(&keeper);
        center.post(QStringLiteral("m"));
        QCOMPARE(calls, 1211);
    }

    void observerRemovedDuringAPostIsNotCalledAfterwards()
    {
        NotificationCenter center;
        QObject first;
        auto *second = new QObject;
        int secondCalls = 0, added = 0;
        center.addObserver(&first, QStringLiteral("n"), QVariant(), [&](const Notification &) {
            // The second observer was still registered when this post began, yet it must not run
            // after its owner is gone.
            delete second; // an observer that destroys another observer's owner
            center.addObserver(&first, QStringLiteral("n"), QVariant(), [&](const Notification &) { ++added; });
            center.post(QStringLiteral("inner")); // and posts again: no lock is held
        });
        center.addObserver(second, QStringLiteral("n"), QVariant(), [&](const Notification &) { ++secondCalls; });
        center.post(QStringLiteral("n"));
        QCOMPARE(secondCalls, 0);
        QCOMPARE(added, 0); // added during the post: from the next post on
    }

    void postCallsObserversOnThePostingThreadBeforeReturning()
    {
        // The shared center is used here; the local owner's destruction at the end of the test
        // removes its observer from it.
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject owner;
        // Atomics, because the observer writes these values on the poster thread and the test
        // thread reads them.
        std::atomic<QThread *> observerThread{nullptr};
        std::atomic<int> calls{0};
        center.addObserver(&owner, QStringLiteral("fromThread"), QVariant(), [&](const Notification &) {
            observerThread = QThread::currentThread();
            ++calls;
        });
        std::atomic<bool> sawCallBeforeReturn{false};
        QThread *poster = QThread::create([&] {
            center.post(QStringLiteral("fromThread"));
            // This is read right after post returns on the same thread, so a value of 1 means
            // delivery was synchronous.
            sawCallBeforeReturn = calls == 1;
        });
        poster->start();
        QVERIFY(poster->wait(5000));
        QVERIFY(sawCallBeforeReturn);
        // The observer ran on the poster thread, not on the thread that registered it.
        QCOMPARE(observerThread.load(), poster);
        delete poster;
    }

    void addingRemovingAndPostingFromManyThreadsAtOnce()
    {
        NotificationCenter center;
        std::atomic<int> delivered{0};
        QList<QThread *> threads;
        // Four threads each add and post 300 times: 1200 posts.
        for (int t = 0; t < 4; ++t) {
            threads.append(QThread::create([&center, &delivered] {
                for (int i = 0; i < 300; ++i) {
                    // The unique_ptr deletes the owner at the end of each iteration, which must
                    // remove its observer while other threads are posting.
                    auto owner = std::make_unique<QObject>();
                    center.addObserver(owner.get(), QStringLiteral("busy"), QVariant(),
                                       [&delivered](const Notification &) { ++delivered; });
                    center.post(QStringLiteral("busy"));
                }
            }));
        }
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(20000));
            delete t;
        }
        // Observers that other threads still hold at that moment can also count, hence at least
        // 1200 rather than exactly.
        QVERIFY(delivered >= 1200); // each post reaches at least its own observer
        delivered = 0;
        center.post(QStringLiteral("busy"));
        QCOMPARE(delivered.load(), 0); // every owner is gone, so is every observer
    }
};

LANYU_TEST(TestNotificationCenter)
#include "tst_notification_center.moc"
