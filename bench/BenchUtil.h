#pragma once

#include <QList>
#include <QString>

#include <functional>

class QProcess;

namespace bench {

double median(QList<double> values);
double percentile(QList<double> values, double p); // p in [0, 100]

// Prints one result line in the common format:
// "<name>: <value> <unit>" so bench/run's output reads the same for all.
void report(const QString &name, double value, const QString &unit);
// Reports frame times in ms as "<what> p50", "<what> p99" and "<what> max".
void reportFrames(const QString &what, const QList<double> &frames);

// Times frames twice: by the wall clock and by the main thread's own processor
// time, so a loaded machine neither hides a slow frame nor fakes one.
class FrameTimes
{
public:
    void start(); // before the frame's work
    void stop();  // after it: one frame counted
    const QList<double> &wall() const { return m_wall; }
    const QList<double> &cpu() const { return m_cpu; }
    qsizetype count() const { return m_wall.size(); }
    // "<what> p50/p99/max" (wall) and "<what> cpu p50/p99/max".
    void report(const QString &what) const;

private:
    QList<double> m_wall;
    QList<double> m_cpu;
    qint64 m_wallStartNs = 0;
    double m_cpuStartMs = 0;
};

// Reports a figure that has a target, as report() does, plus one line
// "TARGET\t<figure>\t<value> <unit>\t<= <limit>\tmet|MISSED" that bench/run
// gathers into its closing table. A target is always an upper bound.
void reportTarget(const QString &figure, double value, double limit, const QString &unit);

// The calling thread's own processor time in ms: what work costs even when
// other programs keep the processor busy and stretch wall-clock times.
double threadCpuMs();

// Without a display the benchmark draws offscreen; call before the application.
void offscreenWithoutDisplay();

// For benchmarks of the reading page: offscreen unless a platform is set,
// the web engine's sandbox off for root, and the app's home in `home`.
void readingEnvironment(const QString &home);

// Runs the event loop until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

// What the main thread went through while some work ran: its wall time, its
// own processor time (the event loop sleeps while it waits, so this is the
// work done on it) and its longest stall (the longest gap between the ticks
// of a 1 ms timer on it, which any longer step delays).
struct MainThreadSpan
{
    bool finished = false; // false: the time ran out first
    double wallMs = 0;
    double cpuMs = 0;
    double longestStallMs = 0;
};
// Starts the work, then runs the event loop until `finished` holds (looked
// at every millisecond) or `timeoutMs` have passed.
MainThreadSpan runMainThread(const std::function<void()> &start, const std::function<bool()> &finished, int timeoutMs);

// The resident memory of this process and all its descendants (a web
// engine's processes and their page renderers) in KiB, each physical page
// once however many of them map it: what the tree holds in memory, whatever
// else runs. (Proportional set sizes would shrink as other programs map the
// same libraries.) Needs root to see the pages' frame numbers; without, the
// sum of proportional set sizes. The subtree of `leftOut` (a helper such as
// the sample server, standing for a remote machine) is not counted.
qint64 treeMemoryKiB(qint64 leftOut = 0);
// treeMemoryKiB() once the tree has settled, with the event loop running
// and deferred deletions delivered meanwhile: the same processes and a sum
// that moved less than 0.5 % over three looks a second apart (at most
// `timeoutMs`, after which the last look counts). The engine frees memory
// of closed pages a second or two after they went quiet.
qint64 settledTreeMemoryKiB(qint64 leftOut = 0, int timeoutMs = 30000);

// Starts the sample server at path on a free loopback port; its port, or 0
// when it did not report one.
int startSampleServer(QProcess &server, const QString &path);

} // namespace bench
