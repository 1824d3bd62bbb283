#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPointer>
#include <QVariantMap>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class DispatchQueue;
class FileDownload;

// The entries of an offline run, one per channel in channel order: "id",
// "name", "status" (0 not started, 1 running, 2 done) and "percent" (0 to
// 100). The download queue changes them while the main thread shows them, so
// every access goes through the one lock; the same list object travels in the
// progress notifications.
class OfflineDownloadList
{
public:
    explicit OfflineDownloadList(QList<QVariantMap> entries = {});

    QList<QVariantMap> entries() const;
    int count() const;
    // Empty when the index lies outside the list.
    QVariantMap entry(int index) const;
    // Sets the given keys of one entry; false (and nothing changed) when the
    // index lies outside the list.
    bool update(int index, const QVariantMap &changes);
    void clear();
    int countWithStatus(int status) const;

private:
    mutable QMutex m_mutex;
    QList<QVariantMap> m_entries;
};
using OfflineDownloadListPtr = std::shared_ptr<OfflineDownloadList>;
Q_DECLARE_METATYPE(OfflineDownloadListPtr)

// What the offline download and the reading page's video downloads share for
// the life of the app. The application delegate holds the one of the running
// app; the features reach it through shared(), without knowing the delegate.
class DownloadState
{
public:
    // The new state is shared() until it is destroyed.
    DownloadState();
    ~DownloadState();
    DownloadState(const DownloadState &) = delete;
    DownloadState &operator=(const DownloadState &) = delete;

    // The state of the running app; null while none exists.
    static DownloadState *shared();

    // The offline run: its entries (none until the offline page builds them),
    // its running flag and its serial queue (none without a run). Any thread.
    OfflineDownloadListPtr offlineDownloadList() const;
    void setOfflineDownloadList(const OfflineDownloadListPtr &list);
    bool isDownload() const { return m_isDownload.load(); }
    void setIsDownload(bool running);
    std::shared_ptr<DispatchQueue> downloadQueue() const;
    void setDownloadQueue(const std::shared_ptr<DispatchQueue> &queue);
    // Clears the queue and the running flag when `queue` is still the run's
    // queue; false when that run has ended already.
    bool endRun(const DispatchQueue *queue);
    // On the run's queue, while its job is held by a pause: waits until the
    // run goes on (true) or has ended (false).
    bool waitWhilePaused(const DispatchQueue *queue);
    // Whether a job of the run waits in waitWhilePaused: the job under way
    // has stopped at its check and nothing of the run moves until it goes on.
    bool holdsPausedJob() const;
    // A job of the run uses the state between these: enterJob() is false
    // once the state is going, and the state waits for the jobs inside to
    // leave (each stops at its next check) before it goes.
    static bool enterJob(DownloadState *state);
    void leaveJob();

    // Video downloads of the reading page: the last flag a page set, and the
    // downloads by article id (the state deletes those left at its end).
    bool isDownloadVideo = false;
    QHash<qint64, QPointer<FileDownload>> downloadVideoOperationDic;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_runChanged;
    OfflineDownloadListPtr m_offlineDownloadList;
    std::atomic<bool> m_isDownload{false};
    std::shared_ptr<DispatchQueue> m_downloadQueue;
    int m_jobs = 0;       // guarded by the lock of the live states
    int m_pausedJobs = 0; // guarded by m_mutex
};
