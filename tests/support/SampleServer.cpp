/*
 * Runs the sample server as a child process on port 0 and reads its merged output until the server
 * prints the port it took; stop ends it and clears the port.
 */
#include "support/SampleServer.h"
#include "support/BuildPaths.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

lanyu::test::SampleServer::~SampleServer()
{
    stop();
}

bool lanyu::test::SampleServer::start(const QStringList &extraArguments, int timeoutMs)
{
    // Stopping first lets start restart a running server and begins the search with the port
    // cleared.
    stop();
    m_output.clear();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(lanyu::test::paths::sampleServer(),
                    QStringList{QStringLiteral("--host"), host(), QStringLiteral("--port"), QStringLiteral("0")} +
                        extraArguments);
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:\\s]+:(\\d+)"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(50);
        m_output += QString::fromUtf8(m_process.readAll());
        const QRegularExpressionMatch match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    qWarning("sample server did not start: %s", qPrintable(m_output));
    stop();
    return false;
}

void lanyu::test::SampleServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asked to end first; killed only when it has not gone within 5 s.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    m_port = 0;
}
