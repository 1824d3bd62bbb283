#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

namespace lanyu::test {

// A D-Bus session bus of the test's own: a dbus-daemon with the session
// configuration, named to the process by DBUS_SESSION_BUS_ADDRESS for as long
// as the bus lives (the earlier value put back after). Connections made while
// it lives reach it; the daemon ends with it.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // The bus's address; empty when the daemon did not come up (check with
    // QVERIFY2 and error()).
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    std::optional<QByteArray> m_saved;
};

} // namespace lanyu::test
