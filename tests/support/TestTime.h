#pragma once

#include "platform/core/Dispatch.h"
#include "platform/core/TimeSource.h"

#include <QTest>

#include <memory>

namespace lanyu::test {

// Time stands still for as long as this lives: Dispatch::after calls, the HUD
// timers and every animation move only when the test advances it. Take it
// before building the screen the test looks at (timers started earlier keep
// the real clock).
class TestTime
{
public:
    TestTime() { TimeSource::hold(); }
    ~TestTime() { TimeSource::release(); }
    TestTime(const TestTime &) = delete;
    TestTime &operator=(const TestTime &) = delete;

    static void advance(qint64 ms) { TimeSource::advance(ms); }
    static bool advanceUntil(const std::function<bool()> &condition, qint64 maxMs = 5000)
    {
        return TimeSource::advanceUntil(condition, maxMs);
    }
    static qint64 elapsed() { return TimeSource::elapsed(); }
};

// Waits until every call already posted to the main thread has run: a call
// posted now comes after them. Proves that something answered "a turn later"
// did not come.
inline bool passTurn()
{
    auto done = std::make_shared<bool>(false);
    Dispatch::main(nullptr, [done] { *done = true; });
    return QTest::qWaitFor([&] { return *done; }, 10000);
}

} // namespace lanyu::test

// Moves held time on until the expression holds (at most 5 s of held time),
// the held-time form of QTRY_VERIFY.
#define ADVANCE_VERIFY(expr)                                                                                           \
    QVERIFY2(::TimeSource::advanceUntil([&] { return bool(expr); }), #expr " never held while time moved on")

#define ADVANCE_COMPARE(actual, expected)                                                                              \
    do {                                                                                                               \
        (void)::TimeSource::advanceUntil([&] { return (actual) == (expected); });                                      \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
