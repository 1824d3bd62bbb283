#pragma once

#include <QString>
#include <QTcpServer>

namespace lanyu::test {

// A loopback web address where nothing answers: a port that was free a
// moment ago.
inline QString deadAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/gone.html").arg(port);
}

} // namespace lanyu::test
