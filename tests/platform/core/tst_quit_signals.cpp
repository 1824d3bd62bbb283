#include "platform/core/QuitSignals.h"
#include "support/TestRegistry.h"

#include <QList>
#include <QTest>

#include <csignal>

namespace {

bool ignored(int signal)
{
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

bool byDefault(int signal)
{
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

} // namespace

// The signals that ask the app to end reach its main loop instead of ending
// it on the spot.
class TestQuitSignals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
    }

    // Each one is received on the main thread. Its handler acts once: the
    // same signal again, while the quit it asked for is under way, has its
    // default action (a second Ctrl-C ends a quit that hangs); the others
    // are still watched. Once the watch ends, each has its default.
    void eachReachesTheMainLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void eachReachesTheMainLoop()
    {
        QFETCH(int, signal);
        QList<int> received;
        {
            QuitSignals watch;
            connect(&watch, &QuitSignals::received, this, [&](int got) { received.append(got); });
            QCOMPARE(std::raise(signal), 0);
            QVERIFY(received.isEmpty()); // not in the handler: on a later turn of the loop
            QTRY_COMPARE(received, QList<int>({signal}));
            QCOMPARE(QuitSignals::nameOf(signal), QLatin1String(QTest::currentDataTag()));
            QVERIFY(byDefault(signal));
            for (int other : {SIGTERM, SIGINT, SIGHUP})
                QVERIFY(other == signal || !byDefault(other));
        }
        for (int other : {SIGTERM, SIGINT, SIGHUP})
            QVERIFY(byDefault(other));
    }

    // Taken before any watch (a program's first step, with no application
    // object yet), a signal is kept, and the watch made later receives it.
    void aSignalBeforeTheWatchIsKept()
    {
        QuitSignals::install();
        QCOMPARE(QuitSignals::firstReceived(), 0);
        QCOMPARE(std::raise(SIGTERM), 0);
        QCOMPARE(std::raise(SIGINT), 0);
        QCOMPARE(QuitSignals::firstReceived(), int(SIGTERM));
        QList<int> received;
        {
            QuitSignals watch;
            connect(&watch, &QuitSignals::received, this, [&](int got) { received.append(got); });
            QTRY_COMPARE(received, QList<int>({SIGTERM, SIGINT}));
        }
        QCOMPARE(QuitSignals::firstReceived(), 0);
        QVERIFY(byDefault(SIGTERM) && byDefault(SIGINT) && byDefault(SIGHUP));
    }

    // A launch under nohup (SIGHUP ignored) or in the background of a script
    // (SIGINT ignored) keeps them ignored.
    void anIgnoredSignalStaysIgnored()
    {
        std::signal(SIGHUP, SIG_IGN);
        {
            QuitSignals watch;
            QVERIFY(ignored(SIGHUP));
            QVERIFY(!ignored(SIGTERM) && !byDefault(SIGTERM));
        }
        QVERIFY(ignored(SIGHUP));
        QVERIFY(byDefault(SIGTERM));
        std::signal(SIGHUP, SIG_DFL);
    }
};

LANYU_TEST(TestQuitSignals)
#include "tst_quit_signals.moc"
