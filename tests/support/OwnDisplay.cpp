#include "support/OwnDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {
constexpr int kStartMs = 20000;
constexpr int kChildMs = 240000; // within the test runner's five minutes
} // namespace

lanyu::test::OwnDisplay::OwnDisplay() = default;

lanyu::test::OwnDisplay::~OwnDisplay()
{
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(5000))
            m_server->kill();
        m_server->waitForFinished(5000);
    }
}

bool lanyu::test::OwnDisplay::isShown()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool lanyu::test::OwnDisplay::canStart()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool lanyu::test::OwnDisplay::start()
{
    if (m_server && m_server->state() == QProcess::Running)
        return true;
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // The server picks a free display number and writes it to the descriptor
    // given: its standard output.
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(kStartMs))
        return false;
    QByteArray out;
    const QDeadlineTimer deadline(kStartMs);
    while (!out.contains('\n') && !deadline.hasExpired() && m_server->state() == QProcess::Running) {
        m_server->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_server->readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return false;
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

lanyu::test::OwnDisplay::Outcome lanyu::test::OwnDisplay::run(const QString &sourceFile, const QString &function,
                                                              const QString &dataTag)
{
    Outcome outcome;
    if (!start()) {
        outcome.output = QStringLiteral("Xvfb did not start: ") +
                         QString::fromLocal8Bit(m_server ? m_server->readAllStandardError() : QByteArray());
        return outcome;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Drawn as the app draws it, with the display's own graphics.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-background-networking"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString test = dataTag.isEmpty() ? function : function + QLatin1Char(':') + dataTag;
    child.start(QCoreApplication::applicationFilePath(), {QFileInfo(sourceFile).completeBaseName(), test});
    const bool finished = child.waitForFinished(kChildMs);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    outcome.output = QString::fromLocal8Bit(child.readAll());
    outcome.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!outcome.passed)
        outcome.output.prepend(QStringLiteral("on display %1:\n").arg(m_display));
    return outcome;
}
