#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The time of day and the date the app reads: the system's, unless a test has
// set the clock. Every read of "now" goes through here, so that a test moves
// time on instead of waiting for it. Timers and animations measure spans, not
// times of day, and do not use it.
namespace Clock {

// Local time.
QDateTime now();
qint64 currentMSecsSinceEpoch();
QDate today();
QTime currentTime();

// For tests, and safe from any thread. The clock stands still at `time`
// until moved on or reset.
void setNow(const QDateTime &time);
// Moves a set clock on (an unset one is first set at the system's time).
void advance(qint64 msecs);
// Back to the system's clock.
void reset();

} // namespace Clock
