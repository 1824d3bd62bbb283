#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Deferred calls onto the main thread, after a delay, or onto Qt's thread pool.
//
// Every call that runs later takes a context object: when the context has been
// destroyed before the call starts, the call is dropped. A null context means
// "no owner": the call always runs.
namespace Dispatch {

using Block = std::function<void()>;

// A handle on one call scheduled with after(). Copies share the call; an empty
// handle cancels nothing. Safe to use from any thread.
class Work
{
public:
    Work() = default;
    void cancel() const;
    bool isCancelled() const;
    bool isValid() const { return bool(m_state); }

    struct State;
    explicit Work(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {}

private:
    std::shared_ptr<State> m_state;
};

// True on the thread of the QCoreApplication (the GUI thread).
bool isMainThread();

// Runs block on the main thread on a later turn of its event loop, also when
// called from the main thread.
void main(const QObject *context, Block block);

// Runs block on the main thread and waits until it has run (or was dropped).
// Runs it at once when already on the main thread.
void mainSync(const QObject *context, Block block);

// Runs block on the main thread once `seconds` have passed on TimeSource's
// time (the real clock, unless a test holds it). The returned handle cancels
// it; so does cancelAfter(context).
Work after(double seconds, const QObject *context, Block block);

// Cancels every after() call still pending for context.
void cancelAfter(const QObject *context);

// Runs block on Qt's global thread pool.
void global(Block block);
// The same, dropped when context has died before the block starts.
void global(const QObject *context, Block block);

} // namespace Dispatch
