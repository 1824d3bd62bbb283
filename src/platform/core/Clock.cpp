/*
 * Keeps one atomic set time and compares every read with a sentinel: the sentinel means the system
 * clock, and any other value is the fixed time a test set.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <limits>

namespace {
// The lowest qint64 marks an unset clock, so a set time equal to it would read as unset.
constexpr qint64 kSystem = std::numeric_limits<qint64>::min();
// Milliseconds since the epoch of a set clock, or kSystem.
std::atomic<qint64> s_setTime{kSystem};
} // namespace

qint64 Clock::currentMSecsSinceEpoch()
{
    const qint64 set = s_setTime.load();
    return set == kSystem ? QDateTime::currentMSecsSinceEpoch() : set;
}

QDateTime Clock::now()
{
    const qint64 set = s_setTime.load();
    return set == kSystem ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(set);
}

QDate Clock::today()
{
    return now().date();
}

QTime Clock::currentTime()
{
    return now().time();
}

void Clock::setNow(const QDateTime &time)
{
    s_setTime.store(time.toMSecsSinceEpoch());
}

void Clock::advance(qint64 msecs)
{
    // An unset clock starts from the system time, so advance(5000) on it gives the system time
    // plus five seconds.
    qint64 set = s_setTime.load();
    if (set == kSystem)
        set = QDateTime::currentMSecsSinceEpoch();
    s_setTime.store(set + msecs);
}

void Clock::reset()
{
    s_setTime.store(kSystem);
}
