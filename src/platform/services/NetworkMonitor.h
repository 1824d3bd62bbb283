#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;
class QTimer;

// Network status as the app reads it: 0 no network, 1 cellular, 2 WiFi (a
// wired or unknown medium counts as WiFi). The status comes from
// QNetworkInformation where a backend loads and knows the reachability, and
// otherwise from a probe: a TCP connection to the configured host, repeated
// every probe interval. With neither (no backend and no host configured) the
// network is assumed to be there, so the app never claims to be offline on a
// guess. Every change emits statusChanged(monitor) and posts
// changedNotification with the monitor as object on the default notification
// centre; tests can set the status themselves.
class NetworkMonitor : public QObject
{
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaCellular = 1, ReachableViaWiFi = 2 };
    Q_ENUM(Status)
    enum class Source { None, System, Probe, Assumed };

    static QString changedNotification() { return QStringLiteral("NetworkMonitorStatusChangedNotification"); }

    // host is "HOST[:PORT]" (port 80 when none is given).
    explicit NetworkMonitor(const QString &host, QObject *parent = nullptr);
    ~NetworkMonitor() override;

    QString host() const { return m_host; }
    int probeIntervalMs() const { return m_probeIntervalMs; }
    void setProbeIntervalMs(int ms);
    int probeTimeoutMs() const { return m_probeTimeoutMs; }
    void setProbeTimeoutMs(int ms) { m_probeTimeoutMs = ms; }
    // When false the monitor always probes (tests, and systems whose backend misleads).
    void setSystemBackendAllowed(bool allowed) { m_systemAllowed = allowed; }

    // Starts watching; the first probe runs at once. Until a first result the
    // status reads as WiFi, so that nothing is refused on a guess.
    void startNotifier();
    void stopNotifier();
    Source source() const { return m_source; }

    Status currentStatus() const { return m_status; }
    // Sets the status as if the network had reported it; a change is announced.
    void setStatus(Status status);

Q_SIGNALS:
    void statusChanged(NetworkMonitor *monitor);

private:
    bool startSystem();
    void updateFromSystem();
    void probe();
    void finishProbe(bool reachable);

    QString m_host;
    int m_probeIntervalMs = 5000;
    int m_probeTimeoutMs = 3000;
    bool m_systemAllowed = true;
    Source m_source = Source::None;
    Status m_status = ReachableViaWiFi;
    QTimer *m_timer;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_probeDeadline;
};
