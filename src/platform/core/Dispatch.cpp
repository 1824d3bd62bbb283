#include "platform/core/Dispatch.h"

#include "platform/core/TimeSource.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <cmath>

struct Dispatch::Work::State
{
    std::atomic<bool> cancelled{false};
    bool guarded = false;
    QPointer<const QObject> context;
    const QObject *key = nullptr;
    Block block;
};

namespace {

// Pending after() calls by context, so that cancelAfter() finds them.
struct PendingAfter
{
    QMutex mutex;
    QMultiHash<const QObject *, std::weak_ptr<Dispatch::Work::State>> byContext;
};

PendingAfter &pendingAfter()
{
    static PendingAfter pending;
    return pending;
}

void forget(const std::shared_ptr<Dispatch::Work::State> &state)
{
    if (!state->key)
        return;
    PendingAfter &pending = pendingAfter();
    QMutexLocker lock(&pending.mutex);
    auto it = pending.byContext.find(state->key);
    while (it != pending.byContext.end() && it.key() == state->key) {
        if (it.value().expired() || it.value().lock() == state)
            it = pending.byContext.erase(it);
        else
            ++it;
    }
}

// A block guarded by its context, checked where and when it starts.
struct Guarded
{
    bool guarded;
    QPointer<const QObject> context;
    Dispatch::Block block;

    Guarded(const QObject *ctx, Dispatch::Block b)
        : guarded(ctx != nullptr)
        , context(ctx)
        , block(std::move(b))
    {}
    bool alive() const { return !guarded || !context.isNull(); }
    void operator()() const
    {
        if (alive() && block)
            block();
    }
};

QCoreApplication *app()
{
    QCoreApplication *instance = QCoreApplication::instance();
    if (!instance)
        qWarning("Dispatch: no application object; the call is dropped");
    return instance;
}

// The waits of mainSync(). A wait ends when its call has run or has been
// dropped unrun, and every wait ends once the application is going away: its
// event loop runs no more calls, and it waits for the pool threads to finish.
struct SyncGate
{
    QMutex mutex;
    QWaitCondition changed;
    bool closed = false;
};

SyncGate &syncGate()
{
    // Never destroyed: a call dropped late in the exit still reports here.
    static SyncGate *gate = new SyncGate;
    return *gate;
}

// Travels with a mainSync() call and marks it done when the call is gone.
class SyncDone
{
public:
    explicit SyncDone(std::shared_ptr<bool> done)
        : m_done(std::move(done))
    {}
    SyncDone(const SyncDone &) = delete;
    SyncDone &operator=(const SyncDone &) = delete;
    ~SyncDone()
    {
        SyncGate &gate = syncGate();
        QMutexLocker lock(&gate.mutex);
        *m_done = true;
        gate.changed.wakeAll();
    }

private:
    std::shared_ptr<bool> m_done;
};

void closeSyncGate()
{
    SyncGate &gate = syncGate();
    QMutexLocker lock(&gate.mutex);
    gate.closed = true;
    gate.changed.wakeAll();
}

// Each application object opens the gate and closes it as it is destroyed,
// before it waits for the global pool.
void openSyncGate()
{
    {
        SyncGate &gate = syncGate();
        QMutexLocker lock(&gate.mutex);
        gate.closed = false;
    }
    qAddPostRoutine(closeSyncGate);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(openSyncGate)

void Dispatch::Work::cancel() const
{
    if (!m_state)
        return;
    m_state->cancelled = true;
}

bool Dispatch::Work::isCancelled() const
{
    return m_state && m_state->cancelled;
}

bool Dispatch::isMainThread()
{
    QCoreApplication *instance = QCoreApplication::instance();
    return instance && QThread::currentThread() == instance->thread();
}

void Dispatch::main(const QObject *context, Block block)
{
    if (QCoreApplication *instance = app())
        QMetaObject::invokeMethod(instance, Guarded(context, std::move(block)), Qt::QueuedConnection);
}

void Dispatch::mainSync(const QObject *context, Block block)
{
    Guarded call(context, std::move(block));
    if (isMainThread()) {
        call();
        return;
    }
    QCoreApplication *instance = app();
    if (!instance)
        return;
    SyncGate &gate = syncGate();
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        instance, [call = std::move(call), marker = std::make_shared<SyncDone>(done)] { call(); },
        Qt::QueuedConnection);
    // A pool thread that waits for the main thread gives up its place in the
    // pool while it waits: the main thread may itself be waiting for pool work
    // (Qt scales and converts images on the global pool), which would
    // otherwise never start once every pool thread waits here.
    QThreadPool *pool = QThreadPool::globalInstance();
    const bool inPool = pool->contains(QThread::currentThread());
    if (inPool)
        pool->releaseThread();
    {
        QMutexLocker lock(&gate.mutex);
        while (!*done && !gate.closed)
            gate.changed.wait(&gate.mutex);
    }
    if (inPool)
        pool->reserveThread();
}

Dispatch::Work Dispatch::after(double seconds, const QObject *context, Block block)
{
    QCoreApplication *instance = app();
    if (!instance)
        return {};
    auto state = std::make_shared<Work::State>();
    state->guarded = context != nullptr;
    state->context = context;
    state->key = context;
    state->block = std::move(block);
    if (context) {
        PendingAfter &pending = pendingAfter();
        QMutexLocker lock(&pending.mutex);
        pending.byContext.insert(context, state);
    }

    const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::lround(std::min(seconds, 2.0e6) * 1000.0)) : 0;
    auto schedule = [state, ms] {
        TimeSource::singleShot(ms, nullptr, [state] {
            forget(state);
            if (state->cancelled || (state->guarded && state->context.isNull()))
                return;
            Block run = std::move(state->block);
            state->block = nullptr;
            if (run)
                run();
        });
    };
    if (isMainThread())
        schedule();
    else
        QMetaObject::invokeMethod(instance, schedule, Qt::QueuedConnection);
    return Work(state);
}

void Dispatch::cancelAfter(const QObject *context)
{
    if (!context)
        return;
    PendingAfter &pending = pendingAfter();
    QMutexLocker lock(&pending.mutex);
    for (auto it = pending.byContext.find(context); it != pending.byContext.end() && it.key() == context;) {
        if (auto state = it.value().lock())
            state->cancelled = true;
        it = pending.byContext.erase(it);
    }
}

void Dispatch::global(Block block)
{
    global(nullptr, std::move(block));
}

void Dispatch::global(const QObject *context, Block block)
{
    QThreadPool::globalInstance()->start(Guarded(context, std::move(block)));
}
