/*
 * Starts a dbus-daemon session bus private to the object's lifetime and points
 * DBUS_SESSION_BUS_ADDRESS at it, putting the earlier value back on destruction. The constructor
 * takes the address from the first line the daemon prints; m_error tells why when it has none.
 */
#include "support/PrivateSessionBus.h"

namespace {

const char *const kBusAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr int kBusStartTimeoutMs = 10000;

} // namespace

lanyu::test::PrivateSessionBus::PrivateSessionBus()
{
    // Kept only when set, so the destructor can tell an unset variable from an empty one and unset
    // it again.
    if (qEnvironmentVariableIsSet(kBusAddressVariable))
        m_saved = qgetenv(kBusAddressVariable);
    // It says it cannot raise its file limit when not allowed to: not our affair.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(kBusStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // Each wait lasts up to ten seconds; a wait that runs out leaves no line, so the address is
    // empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(kBusStartTimeoutMs)) {
    }
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address");
        return;
    }
    qputenv(kBusAddressVariable, m_address.toLocal8Bit());
}

lanyu::test::PrivateSessionBus::~PrivateSessionBus()
{
    // The variable is put back first, even when the daemon never started.
    if (m_saved)
        qputenv(kBusAddressVariable, *m_saved);
    else
        qunsetenv(kBusAddressVariable);
    // Nothing to stop when the daemon failed to start or has already ended.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(kBusStartTimeoutMs))
        m_daemon.kill();
}
