/*
 * Reruns one test function of this test program in a child process that shows its windows on an X
 * server of its own, and reports whether it passed along with what the child printed. isShown()
 * and canStart() let the macro decide between going on, skipping and delegating; run() builds the
 * child's environment, starts this same executable with the test file's base name and the test
 * name, and waits for it.
 */
#include "support/OwnDisplay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {
constexpr int kChildMs = 240000; // within the test runner's five minutes
} // namespace

bool lanyu::test::OwnDisplay::isShown()
{
    // "xcb" is Qt's X11 platform; any other platform, offscreen among them, counts as not shown.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool lanyu::test::OwnDisplay::canStart()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

lanyu::test::OwnDisplay::Outcome lanyu::test::OwnDisplay::run(const QString &sourceFile, const QString &function,
                                                              const QString &dataTag)
{
    Outcome outcome;
    // The child starts its own X server before its application exists.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANYU_TEST_DISPLAY"), QStringLiteral("xvfb"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A function "loads" with the data row "empty" becomes "loads:empty"; with no row it stays
    // "loads".
    const QString test = dataTag.isEmpty() ? function : function + QLatin1Char(':') + dataTag;
    child.start(QCoreApplication::applicationFilePath(), {QFileInfo(sourceFile).completeBaseName(), test});
    const bool finished = child.waitForFinished(kChildMs);
    // On time-out the child is killed and given five seconds to end, so its output can still be
    // read; passed stays false.
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    outcome.output = QString::fromLocal8Bit(child.readAll());
    // Passes only when the child ended on its own, did not crash and exited with 0.
    outcome.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return outcome;
}
