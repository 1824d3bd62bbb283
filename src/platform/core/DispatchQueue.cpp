/*
 * Runs queued blocks one at a time on a dedicated QThread. The queue and its thread share a
 * Private that holds the task deque, the suspend count and a stopping flag under one mutex. async
 * and sync append tasks, and run pops the front whenever the queue is not suspended. sync callers
 * wait on a promise that run or dropPending sets. The destructor sets stopping and joins the
 * thread, or lets the thread delete itself when called from one of its own blocks.
 */
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <utility>

namespace {
struct Task
{
    bool guarded = false;
    QPointer<const QObject> context;
    std::function<void()> block;
    std::shared_ptr<std::promise<void>> done; // set for sync() callers
};
} // namespace

struct DispatchQueue::Private
{
    QString label;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    int suspendCount = 0;
    bool stopping = false;
    QThread *thread = nullptr;

    void run()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                // Stopping ends the wait even while suspended or with tasks left, so a suspended
                // queue can still be destroyed.
                wake.wait(lock, [this] { return stopping || (suspendCount == 0 && !tasks.empty()); });
                if (stopping)
                    return; // the tasks left are dropped; their waiters are released by ~Task
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // An async task whose context has died is skipped; sync tasks carry no context and
            // always run.
            if (!task.guarded || !task.context.isNull())
                task.block();
            if (task.done)
                task.done->set_value();
            // Objects made by a block may have posted events; deleteLater() waits
            // for an event loop that this thread never runs, so deliver it here.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void enqueue(Task task)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }
};

DispatchQueue::DispatchQueue(const QString &label)
    : d(std::make_shared<Private>())
{
    d->label = label;
    // The thread shares the state, so that a queue destroyed from its own block
    // leaves its thread something to finish on.
    d->thread = QThread::create([p = d] { p->run(); });
    d->thread->setObjectName(label);
    d->thread->start();
}

DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    // A thread cannot wait for itself, so it finishes the current block and is deleted once
    // finished fires.
    if (isCurrent()) {
        QObject::connect(d->thread, &QThread::finished, d->thread, &QObject::deleteLater);
    } else {
        d->thread->wait();
        delete d->thread;
    }
    // Destroying an unset promise makes its future ready with broken_promise, so any sync() waiter
    // still queued returns.
    std::lock_guard lock(d->mutex);
    d->tasks.clear();
}

QString DispatchQueue::label() const
{
    return d->label;
}

void DispatchQueue::async(const QObject *context, std::function<void()> block)
{
    if (!block)
        return;
    Task task;
    task.guarded = context != nullptr;
    task.context = context;
    task.block = std::move(block);
    d->enqueue(std::move(task));
}

void DispatchQueue::sync(const std::function<void()> &block)
{
    if (!block)
        return;
    if (isCurrent()) {
        block();
        return;
    }
    Task task;
    task.block = block;
    task.done = std::make_shared<std::promise<void>>();
    std::future<void> finished = task.done->get_future();
    d->enqueue(std::move(task));
    finished.wait(); // also returns when the queue dropped the block
}

void DispatchQueue::suspend()
{
    std::lock_guard lock(d->mutex);
    // Only the count changes; run's wait predicate reads it, and a block already running is
    // unaffected.
    ++d->suspendCount;
}

void DispatchQueue::resume()
{
    {
        std::lock_guard lock(d->mutex);
        if (d->suspendCount == 0) {
            qWarning("DispatchQueue %s resumed more often than suspended", qPrintable(d->label));
            return;
        }
        --d->suspendCount;
    }
    // Every waiter re-checks the predicate, and the next block starts only once the count is back
    // at 0.
    d->wake.notify_all();
}

bool DispatchQueue::isSuspended() const
{
    std::lock_guard lock(d->mutex);
    return d->suspendCount > 0;
}

void DispatchQueue::dropPending()
{
    std::deque<Task> dropped;
    {
        std::lock_guard lock(d->mutex);
        dropped.swap(d->tasks);
    }
    // Outside the lock: a dropped block's captures may queue more work here.
    for (Task &task : dropped) {
        if (task.done)
            task.done->set_value();
    }
}

int DispatchQueue::pendingCount() const
{
    std::lock_guard lock(d->mutex);
    return int(d->tasks.size());
}

bool DispatchQueue::isCurrent() const
{
    return QThread::currentThread() == d->thread;
}

namespace {
QHash<QString, DispatchQueue *> &applicationQueues()
{
    static QHash<QString, DispatchQueue *> queues;
    return queues;
}

void endApplicationQueues()
{
    // Swapping the hash out first means a call to untilApplicationEnds during teardown starts from
    // an empty map.
    const QHash<QString, DispatchQueue *> queues = std::exchange(applicationQueues(), {});
    qDeleteAll(queues);
}
} // namespace

DispatchQueue &DispatchQueue::untilApplicationEnds(const QString &label)
{
    QHash<QString, DispatchQueue *> &queues = applicationQueues();
    DispatchQueue *&queue = queues[label];
    if (!queue) {
        // queues[label] has already inserted an entry, so a size of 1 means this is the first
        // queue since the last teardown, and the post routine is registered once.
        if (queues.size() == 1)
            qAddPostRoutine(endApplicationQueues);
        queue = new DispatchQueue(label);
    }
    return *queue;
}
