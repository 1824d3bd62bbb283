#pragma once

#include <QObject>

#include <functional>

// The time that deferred calls and animations run on. In the app it is the
// real clock: a single shot is a QTimer and Qt's animations run on Qt's own
// driver. A test may take time in hand (hold()): from then on the single shots
// made here and every Qt animation of the main thread stand still until the
// test moves time on with advance(), and then run in the order they fall due.
// Clock (dates and times of day) is separate and set on its own.
//
// Main thread only.
namespace TimeSource {

using Block = std::function<void()>;

// Runs block once ms have passed, unless context has died by then (a null
// context always runs).
void singleShot(int ms, const QObject *context, Block block);

// --- For tests ------------------------------------------------------------------

// Takes time in hand, standing still at 0. Timers started before keep the
// real clock; so take it before building what the test looks at.
void hold();
// Back to the real clock: what is still pending runs after the rest of its
// span, in real time.
void release();
bool isHeld();
// Milliseconds held time has moved on since hold().
qint64 elapsed();

// Moves held time on by ms: single shots run in the order they fall due (in
// the order they were made when due together, also those that a callback
// makes and that fall due within the span), animations step in frames of
// 16 ms, and posted events (queued calls, deferred deletes) are delivered
// after every step.
void advance(qint64 ms);
// Moves held time on frame by frame until condition holds, at most by maxMs.
// Returns whether it holds.
bool advanceUntil(const std::function<bool()> &condition, qint64 maxMs = 5000);

} // namespace TimeSource
