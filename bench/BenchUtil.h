#pragma once

#include <QList>
#include <QString>

namespace bench {

double median(QList<double> values);
double percentile(QList<double> values, double p); // p in [0, 100]

// Prints one result line in the common format:
// "<name>: <value> <unit>" so bench/run's output reads the same for all.
void report(const QString &name, double value, const QString &unit);

} // namespace bench
