/*
 * Shares the offline download run between the main thread and the download queue's jobs.
 * OfflineDownloadList guards its entries with its own lock. DownloadState guards the run's list,
 * flag and queue with m_mutex and wakes paused jobs through m_runChanged whenever the flag or
 * queue changes. A process-wide set of live states, under a separate lock, counts the jobs inside
 * each state. A job calls enterJob before using a state and leaveJob after, and the destructor
 * removes the state from that set, then waits until its count reaches zero.
 */
#include "common/DownloadState.h"

#include "platform/core/DispatchQueue.h"
#include "platform/services/FileDownload.h"

#include <QSet>

namespace {
// The most recently constructed state that is still alive.
DownloadState *g_shared = nullptr;

// The states alive, and the jobs inside each.
struct Lives
{
    QMutex mutex;
    QWaitCondition jobLeft;
    QSet<DownloadState *> alive;
};

Lives &lives()
{
    static Lives l;
    return l;
}
} // namespace

OfflineDownloadList::OfflineDownloadList(QList<QVariantMap> entries)
    : m_entries(std::move(entries))
{}

QList<QVariantMap> OfflineDownloadList::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

int OfflineDownloadList::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

QVariantMap OfflineDownloadList::entry(int index) const
{
    QMutexLocker lock(&m_mutex);
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : QVariantMap();
}

bool OfflineDownloadList::update(int index, const QVariantMap &changes)
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= m_entries.size())
        return false;
    QVariantMap &entry = m_entries[index];
    // Merges the changes: given keys overwrite and the rest stay. Example: {status 0, percent 0}
    // updated with {status 1} becomes {status 1, percent 0}.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        entry.insert(it.key(), it.value());
    return true;
}

void OfflineDownloadList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

int OfflineDownloadList::countWithStatus(int status) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QVariantMap &entry : m_entries)
        n += entry.value(QStringLiteral("status")).toInt() == status ? 1 : 0;
    return n;
}

DownloadState::DownloadState()
{
    g_shared = this;
    QMutexLocker lock(&lives().mutex);
    lives().alive.insert(this);
}

DownloadState::~DownloadState()
{
    if (g_shared == this)
        g_shared = nullptr;
    std::shared_ptr<DispatchQueue> queue;
    {
        QMutexLocker lock(&m_mutex);
        // Taking the queue and clearing the flag before wakeAll makes every paused job's
        // waitWhilePaused return false.
        queue = std::move(m_downloadQueue);
        m_isDownload = false;
        m_runChanged.wakeAll();
    }
    if (queue)
        queue->dropPending();
    {
        // The job under way stops at its next check.
        Lives &l = lives();
        QMutexLocker lock(&l.mutex);
        // Removed first, so no new job can enter while the destructor waits for those inside.
        l.alive.remove(this);
        while (m_jobs > 0)
            l.jobLeft.wait(&l.mutex);
    }
    // Entries whose download is already gone hold null, and deleting null does nothing.
    for (const QPointer<FileDownload> &operation : std::as_const(downloadVideoOperationDic))
        delete operation.data();
}

DownloadState *DownloadState::shared()
{
    return g_shared;
}

OfflineDownloadListPtr DownloadState::offlineDownloadList() const
{
    QMutexLocker lock(&m_mutex);
    return m_offlineDownloadList;
}

void DownloadState::setOfflineDownloadList(const OfflineDownloadListPtr &list)
{
    QMutexLocker lock(&m_mutex);
    m_offlineDownloadList = list;
}

void DownloadState::setIsDownload(bool running)
{
    QMutexLocker lock(&m_mutex);
    m_isDownload = running;
    m_runChanged.wakeAll();
}

std::shared_ptr<DispatchQueue> DownloadState::downloadQueue() const
{
    QMutexLocker lock(&m_mutex);
    return m_downloadQueue;
}

void DownloadState::setDownloadQueue(const std::shared_ptr<DispatchQueue> &queue)
{
    std::shared_ptr<DispatchQueue> previous;
    {
        QMutexLocker lock(&m_mutex);
        previous = std::exchange(m_downloadQueue, queue);
        // Jobs paused on the previous queue wake, see a different queue and return false.
        m_runChanged.wakeAll();
    }
    // Released outside the lock: the last reference may end its thread.
}

bool DownloadState::endRun(const DispatchQueue *queue)
{
    std::shared_ptr<DispatchQueue> ended;
    {
        QMutexLocker lock(&m_mutex);
        // A stale queue changes nothing. Example: if run A ended and queue B was set, endRun(A)
        // returns false and leaves B running.
        if (!queue || m_downloadQueue.get() != queue)
            return false;
        ended = std::move(m_downloadQueue);
        m_isDownload = false;
        m_runChanged.wakeAll();
    }
    return true;
}

bool DownloadState::enterJob(DownloadState *state)
{
    Lives &l = lives();
    QMutexLocker lock(&l.mutex);
    if (!state || !l.alive.contains(state))
        return false;
    // m_jobs is guarded by the live-state lock, not m_mutex, so the destructor can wait on it.
    ++state->m_jobs;
    return true;
}

void DownloadState::leaveJob()
{
    Lives &l = lives();
    QMutexLocker lock(&l.mutex);
    --m_jobs;
    // Wakes the destructor's wait so it rechecks the count.
    l.jobLeft.wakeAll();
}

bool DownloadState::waitWhilePaused(const DispatchQueue *queue)
{
    QMutexLocker lock(&m_mutex);
    ++m_pausedJobs;
    // Waits while this is still the run's queue and the run is not running; setIsDownload(true), a
    // new queue or the end of the run releases it.
    while (m_downloadQueue.get() == queue && !m_isDownload)
        m_runChanged.wait(&m_mutex);
    --m_pausedJobs;
    return m_downloadQueue.get() == queue;
}

bool DownloadState::holdsPausedJob() const
{
    QMutexLocker lock(&m_mutex);
    return m_pausedJobs > 0;
}
