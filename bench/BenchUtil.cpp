#include "BenchUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <unistd.h>

double bench::median(QList<double> values)
{
    return percentile(std::move(values), 50.0);
}

double bench::percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = p / 100.0 * double(values.size() - 1);
    const auto lo = qsizetype(std::floor(rank));
    const auto hi = qsizetype(std::ceil(rank));
    return values[lo] + (values[hi] - values[lo]) * (rank - double(lo));
}

void bench::report(const QString &name, double value, const QString &unit)
{
    std::printf("%-48s %12.3f %s\n", qPrintable(name), value, qPrintable(unit));
    std::fflush(stdout);
}

void bench::reportFrames(const QString &what, const QList<double> &frames)
{
    report(what + QStringLiteral(" p50"), percentile(frames, 50), QStringLiteral("ms"));
    report(what + QStringLiteral(" p99"), percentile(frames, 99), QStringLiteral("ms"));
    report(what + QStringLiteral(" max"), percentile(frames, 100), QStringLiteral("ms"));
}

void bench::reportTarget(const QString &figure, double value, double limit, const QString &unit)
{
    report(QStringLiteral("%1 (target <= %2)").arg(figure).arg(limit), value, unit);
    std::printf("TARGET\t%s\t%.3f %s\t<= %g\t%s\n", qPrintable(figure), value, qPrintable(unit), limit,
                value <= limit ? "met" : "MISSED");
    std::fflush(stdout);
}

namespace {
qint64 benchWallNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}
} // namespace

void bench::FrameTimes::start()
{
    m_wallStartNs = benchWallNs();
    m_cpuStartMs = threadCpuMs();
}

void bench::FrameTimes::stop()
{
    m_cpu << threadCpuMs() - m_cpuStartMs;
    m_wall << double(benchWallNs() - m_wallStartNs) / 1e6;
}

void bench::FrameTimes::report(const QString &what) const
{
    reportFrames(what, m_wall);
    reportFrames(what + QStringLiteral(" cpu"), m_cpu);
}

double bench::threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void bench::offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void bench::readingEnvironment(const QString &home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("LANYU_HOME", home.toUtf8());
}

int bench::startSampleServer(QProcess &server, const QString &path)
{
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(path, {"--host", "127.0.0.1", "--port", "0"});
    QString output;
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:\\s]+:(\\d+)"));
    while (server.waitForReadyRead(10000)) {
        output += QString::fromUtf8(server.readAll());
        const QRegularExpressionMatch match = listening.match(output);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}
