/*
 * Keeps m_status up to date from the one source that startNotifier() picks: QNetworkInformation
 * signals, a repeating TCP probe, or nothing, in which case the status stays as it is. When
 * probing, m_timer calls probe() on every interval, and probe() opens one socket with
 * m_probeDeadline as its time limit. A connection, an error or the deadline each end in
 * finishProbe(), which destroys the socket and sets the status. Every change goes through
 * setStatus(), which announces it only when the value differs.
 */
#include "platform/services/NetworkMonitor.h"

#include "platform/core/NotificationCenter.h"

#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcNetworkMonitor, "lanyu.network")

NetworkMonitor::NetworkMonitor(const QString &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_timer(new QTimer(this))
    , m_probeDeadline(new QTimer(this))
{
    m_timer->setInterval(m_probeIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &NetworkMonitor::probe);
    m_probeDeadline->setSingleShot(true);
    // A probe still unanswered at the deadline counts as unreachable.
    connect(m_probeDeadline, &QTimer::timeout, this, [this] { finishProbe(false); });
}

NetworkMonitor::~NetworkMonitor()
{
    stopNotifier();
}

void NetworkMonitor::setProbeIntervalMs(int ms)
{
    m_probeIntervalMs = ms;
    // This also retimes a timer that is already running.
    m_timer->setInterval(ms);
}

void NetworkMonitor::startNotifier()
{
    // When a source is already running, this does nothing, so stopNotifier() must be called first
    // to choose a source again.
    if (m_source != Source::None)
        return;
    // The system backend wins whenever it loads and knows the reachability, and then the host is
    // never probed.
    if (m_systemAllowed && startSystem()) {
        m_source = Source::System;
        return;
    }
    if (m_host.trimmed().isEmpty()) {
        // The status is left as it was, which is WiFi unless it has been set otherwise.
        m_source = Source::Assumed;
        qCInfo(lcNetworkMonitor) << "no network status source and no probe host: the network is assumed";
        return;
    }
    m_source = Source::Probe;
    qCInfo(lcNetworkMonitor) << "probing" << m_host << "for the network status";
    m_timer->start();
    // The timer's first tick comes only after one interval, so the first probe is run here.
    probe();
}

void NetworkMonitor::stopNotifier()
{
    // Only this monitor's connections are cut, and the shared QNetworkInformation instance stays
    // loaded.
    if (auto *info = QNetworkInformation::instance())
        info->disconnect(this);
    m_timer->stop();
    m_probeDeadline->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    // The last status is kept, and only the source is reset.
    m_source = Source::None;
}

void NetworkMonitor::setStatus(Status status)
{
    // An unchanged status sends neither the signal nor the notification.
    if (status == m_status)
        return;
    m_status = status;
    qCInfo(lcNetworkMonitor) << "network status" << int(status);
    Q_EMIT statusChanged(this);
    NotificationCenter::defaultCenter().post(changedNotification(), this);
}

bool NetworkMonitor::startSystem()
{
    // The default backend is loaded only when no instance exists yet.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    QNetworkInformation *info = QNetworkInformation::instance();
    // An Unknown reachability means the backend cannot tell, so the probe is used instead.
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return false;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkMonitor::updateFromSystem);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkMonitor::updateFromSystem);
    qCInfo(lcNetworkMonitor) << "network status from" << info->backendName();
    updateFromSystem();
    return true;
}

void NetworkMonitor::updateFromSystem()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return;
    // Disconnected, local-only and site-only reachability all count as no network.
    if (info->reachability() != QNetworkInformation::Reachability::Online) {
        setStatus(NotReachable);
        return;
    }
    setStatus(info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaCellular
                                                                                        : ReachableViaWiFi);
}

void NetworkMonitor::probe()
{
    // With the defaults, the 3000 ms deadline ends a probe before the 5000 ms interval brings the
    // next one.
    if (m_socket) // the previous probe is still waiting
        return;
    const int colon = m_host.lastIndexOf(QLatin1Char(':'));
    const QString name = colon > 0 ? m_host.left(colon) : m_host;
    // For "host:8443" the name is host and the port 8443. "host:" or a non-numeric port gives port
    // 0, which fails at once.
    const quint16 port = colon > 0 ? m_host.mid(colon + 1).toUShort() : 80;
    if (name.isEmpty() || port == 0) {
        finishProbe(false);
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] { finishProbe(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finishProbe(false); });
    m_probeDeadline->start(m_probeTimeoutMs);
    m_socket->connectToHost(name, port);
}

void NetworkMonitor::finishProbe(bool reachable)
{
    m_probeDeadline->stop();
    if (m_socket) {
        QTcpSocket *socket = m_socket;
        // The pointer is cleared first so that the next probe() may start, and the socket is
        // disconnected so that abort() cannot call back into finishProbe().
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (m_source == Source::Probe)
        setStatus(reachable ? ReachableViaWiFi : NotReachable);
}
