/*
 * Tests NetworkMonitor with the system backend turned off. Its probe follows a local TCP server
 * closing and reopening on one port, hosts with a bad or closed port end up unreachable, an empty
 * host makes it assume the network without announcing a change, and setStatus announces each real
 * change both through statusChanged and through the default NotificationCenter.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/services/NetworkMonitor.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

class TestNetworkMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The probe follows the host going away and coming back, announcing each change once.
    void probeFollowsHost()
    {
        // Port 0 lets the system choose a free port, which is kept so the server can be reopened
        // on the same one.
        auto server = std::make_unique<QTcpServer>();
        QVERIFY(server->listen(QHostAddress::LocalHost, 0));
        const quint16 port = server->serverPort();

        NetworkMonitor monitor(QStringLiteral("127.0.0.1:%1").arg(port));
        // With the system backend off the monitor must use the probe, as the check of source
        // shows.
        monitor.setSystemBackendAllowed(false);
        monitor.setProbeIntervalMs(100);
        QSignalSpy changes(&monitor, &NetworkMonitor::statusChanged);
        monitor.startNotifier();
        QCOMPARE(monitor.source(), NetworkMonitor::Source::Probe);
        QSignalSpy probes(server.get(), &QTcpServer::newConnection);
        // Each probe arrives as a new connection, so three connections show the probe repeating at
        // its 100 ms interval.
        QTRY_VERIFY(probes.size() >= 3); // several probes answered
        QCOMPARE(monitor.currentStatus(), NetworkMonitor::ReachableViaWiFi);
        QCOMPARE(changes.size(), 0); // reachable from the start: nothing changed

        // Destroying the server closes the port, so the next probes fail.
        server.reset();
        QTRY_COMPARE(monitor.currentStatus(), NetworkMonitor::NotReachable);
        // Realtime: failed probes against a closed port leave no trace but the real clock's span.
        QTest::qWait(400); // further failed probes announce nothing new
        QCOMPARE(changes.size(), 1);
        // The signal carries the monitor itself as its argument.
        QCOMPARE(changes.at(0).at(0).value<NetworkMonitor *>(), &monitor);

        server = std::make_unique<QTcpServer>();
        // Listening again on the saved port makes the host reachable, the second announced change.
        QVERIFY(server->listen(QHostAddress::LocalHost, port));
        QTRY_COMPARE(monitor.currentStatus(), NetworkMonitor::ReachableViaWiFi);
        QCOMPARE(changes.size(), 2);
    }

    void hostWithoutListenerIsUnreachable_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("bad port") << QStringLiteral("127.0.0.1:x");
        QTest::newRow("closed port") << QStringLiteral("127.0.0.1:1");
    }
    void hostWithoutListenerIsUnreachable()
    {
        QFETCH(QString, host);
        NetworkMonitor monitor(host);
        monitor.setSystemBackendAllowed(false);
        monitor.startNotifier();
        QTRY_COMPARE(monitor.currentStatus(), NetworkMonitor::NotReachable);
    }

    void withoutHostTheNetworkIsAssumed()
    {
        // Braces build the monitor from an empty host string.
        NetworkMonitor monitor{QString()};
        monitor.setSystemBackendAllowed(false);
        QSignalSpy changes(&monitor, &NetworkMonitor::statusChanged);
        monitor.startNotifier();
        QCOMPARE(monitor.source(), NetworkMonitor::Source::Assumed);
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(monitor.currentStatus(), NetworkMonitor::ReachableViaWiFi);
        QCOMPARE(changes.size(), 0);
    }

    void statusSetByTests()
    {
        NetworkMonitor monitor(QStringLiteral("127.0.0.1:1"));
        QSignalSpy changes(&monitor, &NetworkMonitor::statusChanged);
        QList<int> posted;
        QObject owner;
        // The observer collects, as an int, the current status of each posted notification whose
        // object is a NetworkMonitor.
        NotificationCenter::defaultCenter().addObserver(&owner, NetworkMonitor::changedNotification(),
                                                        static_cast<const QObject *>(nullptr),
                                                        [&posted](const Notification &n) {
                                                            if (auto *sender = n.objectAs<NetworkMonitor>())
                                                                posted << int(sender->currentStatus());
                                                        });
        monitor.setStatus(NetworkMonitor::ReachableViaCellular);
        // Repeating the same status announces nothing, so the three calls give two signals and the
        // posted list {1, 0}: cellular, then not reachable.
        monitor.setStatus(NetworkMonitor::ReachableViaCellular);
        monitor.setStatus(NetworkMonitor::NotReachable);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(posted, QList<int>({1, 0}));
        QCOMPARE(int(monitor.currentStatus()), 0);
    }
};

LANYU_TEST(TestNetworkMonitor)
#include "tst_network_monitor.moc"
