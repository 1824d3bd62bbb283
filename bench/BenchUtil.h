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

// Starts the sample server at path on a free loopback port; its port, or 0
// when it did not report one.
int startSampleServer(QProcess &server, const QString &path);

} // namespace bench
