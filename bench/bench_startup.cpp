// Start-up: process start to the first painted frame of the app's window,
// against a bare Qt Widgets window built by the same project, in one run;
// then, against the sample server, process start to the first painted news
// row of the home's first channel. Times come from the probe in the started
// process (steady clock from the moment it was launched to its paint), so the
// process's shutdown is not counted. Runs are interleaved so that each kind
// sees the same machine state.
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// The clock the probe reads (LANYU_PROBE_T0), in nanoseconds.
qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Sample
{
    double ms = -1;
    double peakKb = -1;
};

struct Launch
{
    QString program;
    QStringList arguments;
    QString home;            // empty: a fresh one for this run
    QByteArray firstPaintOf; // empty: the window's first frame
    // Arguments of an untimed launch into the same home first, up to its
    // first frame (the start screen has then created the store's tables).
    std::optional<QStringList> prepare;
};

Sample runIn(const Launch &launch, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (launch.firstPaintOf.isEmpty())
        env.insert("LANYU_REPORT_FIRST_FRAME", "1");
    else
        env.insert("LANYU_REPORT_FIRST_PAINT_OF", QString::fromLatin1(launch.firstPaintOf));
    env.insert("LANYU_HOME", home);
    if (geteuid() == 0) // Chromium's sandbox refuses root, and the app warms the web engine after its first frame
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANYU_PROBE_T0", QString::number(steadyNanoseconds()));
    process.setProcessEnvironment(env);
    process.start(launch.program, launch.arguments);
    Sample sample;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return sample;
    }
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray tag = launch.firstPaintOf.isEmpty() ? QByteArrayLiteral("first-frame ") : "first-paint ";
    const qsizetype at = out.indexOf(tag);
    if (at < 0)
        return sample;
    const QList<QByteArray> fields = out.mid(at + tag.size()).split('\n').value(0).trimmed().split(' ');
    if (fields.size() < 2)
        return sample;
    sample.peakKb = fields.at(0).toDouble();
    sample.ms = fields.at(1).toDouble();
    return sample;
}

Sample runOnce(const Launch &launch)
{
    QTemporaryDir fresh;
    const QString home = launch.home.isEmpty() ? fresh.path() : launch.home;
    if (launch.prepare && runIn({launch.program, *launch.prepare, home, {}, {}}, home).ms < 0)
        return {};
    return runIn(launch, home);
}

// Runs each launch once as a warm-up and then `runs` times, interleaved.
bool measure(const QList<Launch> &launches, int runs, QList<QList<Sample>> &samples)
{
    samples = QList<QList<Sample>>(launches.size());
    for (const Launch &launch : launches)
        runOnce(launch);
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < launches.size(); ++k) {
            const Sample s = runOnce(launches.at(k));
            if (s.ms < 0) {
                std::fprintf(stderr, "bench_startup: %s %s did not report its paint\n",
                             qPrintable(launches.at(k).program), qPrintable(launches.at(k).arguments.join(' ')));
                return false;
            }
            samples[k] << s;
        }
    }
    return true;
}

QList<double> msOf(const QList<Sample> &samples)
{
    QList<double> values;
    for (const Sample &s : samples)
        values << s.ms;
    return values;
}

QList<double> kbOf(const QList<Sample> &samples)
{
    QList<double> values;
    for (const Sample &s : samples)
        values << s.peakKb;
    return values;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 15;
    std::printf("start-up, %d runs each (QT_QPA_PLATFORM=%s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData());

    // First frame: the app's start screen against a bare window, each in a
    // home kept from run to run (a returning reader); then the app's very
    // first launch, whose start screen also creates the store.
    QTemporaryDir appHome;
    QTemporaryDir bareHome;
    QList<QList<Sample>> frames;
    if (!measure({{LANYU_READER_PATH, {}, appHome.path(), {}, {}},
                  {BARE_WINDOW_PATH, {}, bareHome.path(), {}, {}},
                  {LANYU_READER_PATH, {}, {}, {}, {}}},
                 runs, frames))
        return 1;
    const double appMs = bench::median(msOf(frames.at(0)));
    const double bareMs = bench::median(msOf(frames.at(1)));
    bench::report("app: median first frame", appMs, "ms");
    bench::report("bare Qt window: median first frame", bareMs, "ms");
    bench::reportTarget("first frame: ratio app / bare window (medians)", appMs / bareMs, 1.3, "x");
    bench::report("app, first launch (store created): first frame", bench::median(msOf(frames.at(2))), "ms");
    bench::report("app: peak resident memory (median)", bench::median(kbOf(frames.at(0))) / 1024.0, "MiB");
    bench::report("bare Qt window: peak resident memory (median)", bench::median(kbOf(frames.at(1))) / 1024.0, "MiB");

    // First news row. A launch by a message (one the app ignores) builds the
    // home at once, in a home where an earlier launch's start screen has
    // created the store: with no rows stored they come from the server, with
    // the rows of that earlier launch from the store first. Without a message
    // the start screen holds the home back for its fixed two seconds
    // (reported apart, for what a reader sees at a plain start).
    QProcess server;
    const int port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
    if (port == 0) {
        std::fprintf(stderr, "bench_startup: the sample server did not start\n");
        return 1;
    }
    QTemporaryDir files;
    const QString payload = files.filePath(QStringLiteral("ignored.json"));
    {
        QFile out(payload);
        if (!out.open(QIODevice::WriteOnly) || out.write(R"({"msg_type":"2"})") < 0)
            return 1;
    }
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList hosts{QStringLiteral("--app-host"), host, QStringLiteral("--data-host"), host};
    const QByteArray row = QByteArrayLiteral("HPNewsContentCell");
    const QStringList push = QStringList{QStringLiteral("--push"), payload} + hosts;
    QTemporaryDir keptHome; // rows stored by a plain launch that reached them
    if (runIn({LANYU_READER_PATH, hosts, keptHome.path(), row, {}}, keptHome.path()).ms < 0) {
        std::fprintf(stderr, "bench_startup: the plain launch showed no news row\n");
        return 1;
    }
    QList<QList<Sample>> rows;
    const bool measured = measure(
        {{LANYU_READER_PATH, push, {}, row, hosts}, {LANYU_READER_PATH, push, keptHome.path(), row, {}}}, runs, rows);
    QList<QList<Sample>> throughStart;
    const bool measuredStart =
        measured && measure({{LANYU_READER_PATH, hosts, {}, row, {}}}, qMax(3, runs / 5), throughStart);
    server.terminate();
    server.waitForFinished(5000);
    if (!measured || !measuredStart)
        return 1;
    bench::report("first row, home at once, rows from the server", bench::median(msOf(rows.at(0))), "ms");
    bench::report("first row, home at once, rows from the store", bench::median(msOf(rows.at(1))), "ms");
    bench::report("first row, home at once, rows from the server: p90", bench::percentile(msOf(rows.at(0)), 90), "ms");
    bench::report("first row through the start screen (2 s hold)", bench::median(msOf(throughStart.at(0))), "ms");
    return 0;
}
