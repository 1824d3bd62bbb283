/*
 * Gathers the helpers the benchmarks share: percentiles of sample lists printed as fixed-width
 * result lines and TARGET lines, wall and thread-CPU clocks for frames, event-loop runners that
 * wait for a condition or watch the main thread for stalls, and Linux /proc readers that total the
 * memory of this process tree. FrameTimes pairs start() with stop(), so each frame adds one wall
 * sample and one CPU sample. treeMemoryKiB finds the tree through /proc and counts its distinct
 * physical frames. settledTreeMemoryKiB repeats that between one-second runs of the event loop
 * until three looks agree.
 */
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <unistd.h>

double bench::median(QList<double> values)
{
    // With an even count this is the mean of the two middle values: {1, 2, 3, 4} gives rank 1.5,
    // so 2 + (3 - 2) * 0.5 = 2.5.
    return percentile(std::move(values), 50.0);
}

double bench::percentile(QList<double> values, double p)
{
    // An empty list yields 0 instead of indexing past the end.
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Interpolates linearly between the closest ranks of the sorted copy. With 5 values and p = 99
    // the rank is 3.96, so the result is values[3] plus 0.96 of the gap to values[4]. p = 100
    // lands exactly on the largest value, which reportFrames uses as its max.
    const double rank = p / 100.0 * double(values.size() - 1);
    const auto lo = qsizetype(std::floor(rank));
    const auto hi = qsizetype(std::ceil(rank));
    return values[lo] + (values[hi] - values[lo]) * (rank - double(lo));
}

void bench::report(const QString &name, double value, const QString &unit)
{
    // The name is left-aligned in 48 columns and the value right-aligned in 12 with three
    // decimals. The flush makes each line appear at once even when stdout is a pipe.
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
    // The line is tab-separated, and a value equal to the limit counts as met.
    std::printf("TARGET\t%s\t%.3f %s\t<= %g\t%s\n", qPrintable(figure), value, qPrintable(unit), limit,
                value <= limit ? "met" : "MISSED");
    std::fflush(stdout);
}

namespace {
qint64 benchWallNs()
{
    // The static clock starts on the first call, so its readings only mean something as
    // differences, which is how start and stop use them.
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
    // Only stop appends, and it appends to both lists, so m_wall and m_cpu keep the same length
    // and count() can read either.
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
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's processor time, here converted to
    // ms.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void bench::offscreenWithoutDisplay()
{
    // Offscreen is chosen only when neither an X11 nor a Wayland display is named.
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
    // Merged channels let the listening line be found whether the server prints it to stdout or
    // stderr.
    server.start(path, {"--host", "127.0.0.1", "--port", "0"});
    QString output;
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:\\s]+:(\\d+)"));
    // Output builds up across reads, so a line split over two reads still matches. Each wait lasts
    // up to 10 s, and the result is 0 when the server stays quiet that long or exits without the
    // line.
    while (server.waitForReadyRead(10000)) {
        output += QString::fromUtf8(server.readAll());
        const QRegularExpressionMatch match = listening.match(output);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

namespace {

qint64 proportionalKiBOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Adds the physical pages resident in a process's mappings to `frames`.
// Only mappings with resident pages are read (the engine reserves far more
// address space than it uses).
void addResidentFrames(qint64 pid, QSet<quint64> &frames)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile pagemap(QStringLiteral("/proc/%1/pagemap").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
    quint64 start = 0;
    quint64 end = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        const QByteArray first = line.left(space);
        // A header such as "7f00-7f10 r-xp ..." has a dash before its first space and no colon in
        // its first field, while a field line such as "Rss: 8 kB" has a colon. The header's range
        // is kept for the Rss line that follows it.
        if (dash > 0 && space > dash && !first.contains(':')) {
            start = line.left(dash).toULongLong(nullptr, 16);
            end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            continue;
        }
        // "Rss: N kB" follows its mapping's header line.
        if (!line.startsWith("Rss:") || line.mid(4).trimmed().split(' ').value(0).toLongLong() == 0)
            continue;
        const qint64 pages = qint64(end - start) / pageSize;
        // pagemap holds one 8-byte entry per virtual page. A mapping at 0x7f0000 with 4096-byte
        // pages is page 0x7f0, so its entries start at byte 0x3f80.
        if (!pagemap.seek(qint64(start / quint64(pageSize)) * 8))
            continue;
        const QByteArray entries = pagemap.read(pages * 8);
        const auto *entry = reinterpret_cast<const quint64 *>(entries.constData());
        // A short read just covers fewer pages.
        for (qint64 i = 0; i < qint64(entries.size() / 8); ++i) {
            // Bit 63: present; bits 0-54: the frame number.
            if (entry[i] >> 63)
                frames.insert(entry[i] & ((quint64(1) << 55) - 1));
        }
    }
}

// The processes of this process's tree, less the subtree of `leftOut`.
QList<qint64> treeProcesses(qint64 leftOut)
{
    QMultiHash<qint64, qint64> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name in parentheses (which may hold anything): state, parent.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children.insert(fields.value(1).toLongLong(), id);
    }
    QList<qint64> tree;
    // Walks depth-first from this process. The subtree of leftOut is never entered, because the
    // children of a pid are only queued once that pid is taken.
    QList<qint64> pending{qint64(getpid())};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        if (pid == leftOut)
            continue;
        tree << pid;
        pending += children.values(pid);
    }
    // Sorting makes two looks compare equal by content whatever order /proc listed them in, which
    // settledTreeMemoryKiB relies on.
    std::sort(tree.begin(), tree.end());
    return tree;
}

void runEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside a running event loop deferred deletions wait for one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

bool bench::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A condition that already holds returns true without running events. The timeout is checked
    // only between slices of up to 5 ms.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bench::MainThreadSpan bench::runMainThread(const std::function<void()> &start, const std::function<bool()> &finished,
                                           int timeoutMs)
{
    MainThreadSpan span;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    // A precise 1 ms ticker measures stalls: each tick records the gap since the previous one.
    // last starts at 0, matching the clock's start, so the first gap runs from the start.
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
        // finished and the timeout are looked at only on ticks, so a single step longer than
        // timeoutMs ends the loop late.
        if (finished()) {
            span.finished = true;
            loop.quit();
        } else if (now > qint64(timeoutMs) * 1000000) {
            loop.quit();
        }
    });
    const double cpuStart = threadCpuMs();
    clock.start();
    // The clock and ticker start before start() runs, so time spent inside start itself counts as
    // a stall.
    ticker.start();
    start();
    loop.exec();
    span.wallMs = double(clock.nsecsElapsed()) / 1e6;
    span.cpuMs = threadCpuMs() - cpuStart;
    // The gap after the last tick until now is counted too.
    span.longestStallMs = double(qMax(longest, clock.nsecsElapsed() - last)) / 1e6;
    return span;
}

qint64 bench::treeMemoryKiB(qint64 leftOut)
{
    QSet<quint64> frames;
    const QList<qint64> tree = treeProcesses(leftOut);
    for (qint64 pid : tree)
        addResidentFrames(pid, frames);
    // Hidden frame numbers all read as 0, which leaves a set of at most one element. Otherwise,
    // 25,000 distinct 4096-byte frames give 100,000 KiB.
    if (frames.size() > 1)
        return qint64(frames.size()) * sysconf(_SC_PAGESIZE) / 1024;
    // Without the right to see frame numbers (not root) they all read as
    // 0: the proportional set sizes then, which other programs sharing the
    // same libraries make smaller.
    qint64 total = 0;
    for (qint64 pid : tree)
        total += proportionalKiBOf(pid);
    return total;
}

qint64 bench::settledTreeMemoryKiB(qint64 leftOut, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QList<qint64> processes;
    qint64 memory = -1;
    int steady = 0;
    // Each round runs events for a second, then looks again. A look is steady when the process
    // list is unchanged, an earlier reading exists, and |kib - memory| * 200 < memory; at 200,000
    // KiB that means a change under 1,000 KiB. Any unsteady look resets the count, and the first
    // look is never steady because memory starts at -1. A timeoutMs of 0 or less returns -1.
    while (steady < 3 && timer.elapsed() < timeoutMs) {
        runEventsFor(1000);
        const QList<qint64> now = treeProcesses(leftOut);
        const qint64 kib = treeMemoryKiB(leftOut);
        const bool same = now == processes && memory > 0 && std::abs(kib - memory) * 200 < memory;
        steady = same ? steady + 1 : 0;
        processes = now;
        memory = kib;
    }
    return memory;
}
