/*
 * Single shots go to a precise QTimer while time is real, or into one process-wide multimap keyed
 * by due time while it is held. hold() installs a HeldDriver that reads the held clock, so
 * main-thread animations move only when advance() steps it; release() drops the driver and hands
 * each pending entry to a real timer for the rest of its span. advance() repeats a cycle: run what
 * is due, step one animation frame, deliver posted events. It then moves time to the nearest of
 * the target, the next due entry, or one frame on while animations run.
 */
#include "platform/core/TimeSource.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Animations move in frames of this length while time is held, as a display
// at 60 Hz moves them.
constexpr qint64 kFrameMs = 16;

// A pending single shot; guarded records that a context was given, so it is skipped once that
// context has died, while a null context always runs.
struct Entry
{
    QPointer<const QObject> context;
    bool guarded = false;
    TimeSource::Block block;
};

// Qt's animations read their time from the driver installed on their thread;
// this one reads held time.
class HeldDriver : public QAnimationDriver
{
public:
    explicit HeldDriver(const qint64 *now)
        : m_now(now)
    {}

    // Counts from the held time at start(): an animation started at held 32 reads 0, and 16 after
    // one frame.
    qint64 elapsed() const override { return isRunning() ? *m_now - m_startedAt : 0; }

protected:
    void start() override
    {
        m_startedAt = *m_now;
        QAnimationDriver::start();
    }

private:
    const qint64 *m_now;
    qint64 m_startedAt = 0;
};

struct Held
{
    bool held = false;
    qint64 now = 0;
    // By due time; entries due together keep the order they were made in.
    std::multimap<qint64, Entry> pending;
    std::unique_ptr<HeldDriver> driver;
};

Held &state()
{
    static Held held;
    return held;
}

// With a context as the timer's receiver, Qt drops the call once that context is destroyed;
// otherwise the application instance is the receiver.
void startReal(int ms, const QObject *context, bool guarded, TimeSource::Block block)
{
    if (guarded && !context)
        return;
    QTimer::singleShot(ms, Qt::PreciseTimer, guarded ? context : QCoreApplication::instance(), std::move(block));
}

// Runs what is due by now, in order. Returns whether anything was due.
bool runDue()
{
    Held &s = state();
    bool ran = false;
    // begin() is read again each round because a block may add entries, and one due by now (ms 0)
    // runs in this same pass.
    while (!s.pending.empty() && s.pending.begin()->first <= s.now) {
        // The entry is moved out and erased before its block runs, so a block that schedules or
        // advances sees pending without it.
        Entry entry = std::move(s.pending.begin()->second);
        s.pending.erase(s.pending.begin());
        ran = true;
        if (entry.guarded && entry.context.isNull())
            continue;
        if (entry.block)
            entry.block();
    }
    return ran;
}

bool hasDue()
{
    const Held &s = state();
    return !s.pending.empty() && s.pending.begin()->first <= s.now;
}

// Deferred deletes are sent separately because processEvents outside an event loop leaves them
// queued.
void deliverPosted()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void TimeSource::singleShot(int ms, const QObject *context, Block block)
{
    // A negative delay counts as 0.
    ms = std::max(ms, 0);
    Held &s = state();
    if (!s.held) {
        startReal(ms, context, context != nullptr, std::move(block));
        return;
    }
    // emplace puts a new entry after those with the same key, so equal due times keep the order
    // they were made in.
    s.pending.emplace(s.now + ms, Entry{context, context != nullptr, std::move(block)});
}

void TimeSource::hold()
{
    Held &s = state();
    if (s.held)
        return;
    s.held = true;
    // now restarts at 0, so elapsed() counts from this hold.
    s.now = 0;
    s.driver = std::make_unique<HeldDriver>(&s.now);
    s.driver->install();
}

void TimeSource::release()
{
    Held &s = state();
    if (!s.held)
        return;
    s.held = false;
    s.driver.reset(); // uninstalls itself: running animations go on in real time
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto &[due, entry] : pending) {
        if (entry.guarded && entry.context.isNull())
            continue;
        // The rest of the span: an entry made at held 100 for 500 ms and released at 300 gets a
        // real timer of 200 ms.
        startReal(int(std::max<qint64>(due - s.now, 0)), entry.context, entry.guarded, std::move(entry.block));
    }
}

bool TimeSource::isHeld()
{
    return state().held;
}

qint64 TimeSource::elapsed()
{
    return state().now;
}

void TimeSource::advance(qint64 ms)
{
    Held &s = state();
    if (!s.held) {
        qWarning("TimeSource::advance: time is not held");
        return;
    }
    const qint64 target = s.now + std::max<qint64>(ms, 0);
    // Work queued before the call is delivered first, at the current time.
    deliverPosted();
    for (;;) {
        runDue();
        if (s.driver->isRunning())
            s.driver->advance();
        deliverPosted();
        // A block or event may have made something due by now, so it runs before time moves.
        if (hasDue())
            continue;
        if (s.now >= target)
            break;
        // Example: now 0, target 100, an entry at 40, an animation running: next is min(100, 40,
        // 16) = 16, then 32, then 40 for the entry.
        qint64 next = target;
        if (!s.pending.empty())
            next = std::min(next, s.pending.begin()->first);
        if (s.driver->isRunning())
            next = std::min(next, s.now + kFrameMs);
        // The max keeps time from going back.
        s.now = std::max(next, s.now);
    }
}

bool TimeSource::advanceUntil(const std::function<bool()> &condition, qint64 maxMs)
{
    Held &s = state();
    if (!s.held) {
        qWarning("TimeSource::advanceUntil: time is not held");
        // Without held time the condition is checked once.
        return condition();
    }
    deliverPosted();
    const qint64 limit = s.now + std::max<qint64>(maxMs, 0);
    while (!condition()) {
        if (s.now >= limit)
            return false;
        // At most one frame per step, so the condition is checked after every frame; the last step
        // is cut short at the limit.
        advance(std::min(kFrameMs, limit - s.now));
    }
    return true;
}
