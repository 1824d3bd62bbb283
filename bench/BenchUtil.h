#pragma once

#include <QList>
#include <QString>

class QProcess;

namespace bench {

double median(QList<double> values);
double percentile(QList<double> values, double p); // p in [0, 100]

// Prints one result line in the common format:
// "<name>: <value> <unit>" so bench/run's output reads the same for all.
void report(const QString &name, double value, const QString &unit);
// Reports frame times in ms as "<what> p50", "<what> p99" and "<what> max".
void reportFrames(const QString &what, const QList<double> &frames);

// Without a display the benchmark draws offscreen; call before the application.
void offscreenWithoutDisplay();

// For benchmarks of the reading page: offscreen unless a platform is set,
// the web engine's sandbox off for root, and the app's home in `home`.
void readingEnvironment(const QString &home);

// Starts the sample server at path on a free loopback port; its port, or 0
// when it did not report one.
int startSampleServer(QProcess &server, const QString &path);

} // namespace bench
