#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A named serial queue on a thread of its own: blocks run one at a time, in the
// order they were queued. suspend() stops blocks from starting (the running one
// finishes); resume() lets them start again. Tasks may run local event loops
// (a synchronous HTTP post, for example): the next block never starts before
// the running one returns.
class DispatchQueue
{
public:
    explicit DispatchQueue(const QString &label);
    // Lets the running block finish and drops the blocks that have not started.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

    QString label() const;

    // Queues block; it is dropped when context (if not null) has died before it starts.
    void async(const QObject *context, std::function<void()> block);
    // Queues block and waits until it has run. Called from the queue's own
    // thread it runs the block at once instead of waiting for itself.
    void sync(const std::function<void()> &block);

    // Calls nest: each suspend() needs its resume().
    void suspend();
    void resume();
    bool isSuspended() const;
    // Drops the blocks that have not started (the running one finishes);
    // sync() callers waiting for a dropped block return. The queue stays usable.
    void dropPending();
    // Blocks queued and not yet started.
    int pendingCount() const;

    // True when called from a block that this queue is running.
    bool isCurrent() const;

    // The queue of that label for work that needs the application: made on
    // first use (which may come before the application object exists) and
    // ended before that object goes, the running block finishing and the
    // rest dropped. Main thread only.
    static DispatchQueue &untilApplicationEnds(const QString &label);

private:
    struct Private;
    std::shared_ptr<Private> d;
};
