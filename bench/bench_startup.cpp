// Start-up: process start to the first painted frame of the app's window,
// against a bare Qt Widgets window built by the same project, in one run.
// Runs are interleaved so that both see the same machine state.
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
struct Sample
{
    double ms = -1;
    double peakKb = -1;
};

Sample runOnce(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANYU_REPORT_FIRST_FRAME", "1");
    env.insert("LANYU_HOME", home);
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    Sample sample;
    if (!process.waitForFinished(60000))
        return sample;
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.indexOf("first-frame ");
    if (at < 0)
        return sample;
    sample.ms = double(timer.nsecsElapsed()) / 1e6;
    sample.peakKb = out.mid(at + 12).trimmed().split('\n').value(0).toDouble();
    return sample;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 15;
    QTemporaryDir home;
    QList<double> appMs, bareMs, appKb, bareKb;
    // One warm-up of each so the page cache holds the libraries.
    runOnce(LANYU_READER_PATH, {}, home.path());
    runOnce(BARE_WINDOW_PATH, {}, home.path());
    for (int i = 0; i < runs; ++i) {
        const Sample a = runOnce(LANYU_READER_PATH, {}, home.path());
        const Sample b = runOnce(BARE_WINDOW_PATH, {}, home.path());
        if (a.ms < 0 || b.ms < 0) {
            std::fprintf(stderr, "bench_startup: a run did not report its first frame\n");
            return 1;
        }
        appMs << a.ms;
        bareMs << b.ms;
        appKb << a.peakKb;
        bareKb << b.peakKb;
    }
    std::printf("start-up to first frame, %d runs each (QT_QPA_PLATFORM=%s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData());
    bench::report("app: median first frame", bench::median(appMs), "ms");
    bench::report("bare Qt window: median first frame", bench::median(bareMs), "ms");
    bench::report("ratio app / bare (medians)", bench::median(appMs) / bench::median(bareMs), "x");
    bench::report("app: peak resident memory (median)", bench::median(appKb) / 1024.0, "MiB");
    bench::report("bare Qt window: peak resident memory (median)", bench::median(bareKb) / 1024.0, "MiB");
    return 0;
}
