#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace lanyu::test {

// Runs the sample server on a free loopback port for the life of the object.
class SampleServer
{
public:
    SampleServer() = default;
    ~SampleServer();
    SampleServer(const SampleServer &) = delete;
    SampleServer &operator=(const SampleServer &) = delete;

    // Starts the server with extra arguments; false (and a warning) when it
    // did not report its port within the time-out (generous: a sanitizer build
    // on a loaded machine draws its data set slowly).
    bool start(const QStringList &extraArguments = {}, int timeoutMs = 60000);
    void stop();

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString hostAndPort() const { return QStringLiteral("%1:%2").arg(host()).arg(m_port); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://%1/").arg(hostAndPort())); }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

} // namespace lanyu::test
