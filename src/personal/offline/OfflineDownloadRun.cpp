/*
 * Starts, pauses, resumes and ends a run of offline download jobs on one queue kept in
 * DownloadState. start() queues one runJob per channel. Each job takes the next entry index and
 * runs an OfflineDownloadHelper; whenever a pause stopped the helper, the job waits and then
 * resumes it. The jobs share a Jobs record holding the index counter, the failure count and the
 * job total, and the job with the last index ends the run.
 */
#include "personal/offline/OfflineDownloadRun.h"

#include "common/DownloadState.h"
#include "personal/offline/OfflineDownloadHelper.h"
#include "platform/core/DispatchQueue.h"

#include <atomic>

namespace OfflineDownloadRun {

namespace {

// What the jobs of one run share.
struct Jobs
{
    // next hands out entry indexes in the order jobs start; failed counts the jobs whose outcome
    // was Failed. count is set before any job is queued.
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    int count = 0;
};

void runJob(DownloadState *state, const DispatchQueue *queue, const std::shared_ptr<Jobs> &jobs, int channelId)
{
    // When enterJob() refuses, the job returns without taking an index or touching any entry.
    if (!DownloadState::enterJob(state))
        return;
    const int index = jobs->next++;
    OfflineDownloadHelper helper(state);
    helper.download(channelId, index);
    // When waitWhilePaused() returns false, the job gives up with outcome Stopped, which is not
    // counted as failed.
    while (helper.outcome() == OfflineDownloadHelper::Outcome::Stopped && state->waitWhilePaused(queue))
        helper.resumeDownload(channelId, index);
    if (helper.outcome() == OfflineDownloadHelper::Outcome::Failed)
        ++jobs->failed;
    // The last index ends the run whatever its outcome, passing the number of failed jobs.
    if (index + 1 == jobs->count)
        OfflineDownloadHelper::endRun(state, queue, jobs->failed);
    state->leaveJob();
}

} // namespace

void start(DownloadState *state, const QList<int> &channelIds)
{
    if (!state)
        return;
    auto queue = std::make_shared<DispatchQueue>(QLatin1String(kQueueLabel));
    state->setDownloadQueue(queue);
    state->setIsDownload(true);
    auto jobs = std::make_shared<Jobs>();
    jobs->count = int(channelIds.size());
    // Tasks get only the raw pointer, which serves as the run's identity for endRun() and
    // waitWhilePaused(); ownership of the queue stays with DownloadState.
    const DispatchQueue *key = queue.get();
    for (int channelId : channelIds)
        queue->async(nullptr, [state, key, jobs, channelId] { runJob(state, key, jobs, channelId); });
}

void pause(DownloadState *state)
{
    const std::shared_ptr<DispatchQueue> queue = state ? state->downloadQueue() : nullptr;
    if (!queue)
        return;
    if (!queue->isSuspended())
        queue->suspend();
    state->setIsDownload(false);
}

void resume(DownloadState *state)
{
    const std::shared_ptr<DispatchQueue> queue = state ? state->downloadQueue() : nullptr;
    if (!queue)
        return;
    if (queue->isSuspended())
        queue->resume();
    state->setIsDownload(true);
}

void end(DownloadState *state)
{
    // The local shared_ptr keeps the queue alive after the state lets go of it below.
    std::shared_ptr<DispatchQueue> queue = state ? state->downloadQueue() : nullptr;
    if (!state)
        return;
    state->setIsDownload(false);
    state->setDownloadQueue(nullptr);
    if (!queue)
        return;
    queue->dropPending();
    // A suspended queue is resumed so that its job under way and the release task below can run.
    if (queue->isSuspended())
        queue->resume();
    // The queue goes on its own thread once its job under way has stopped,
    // so that the main thread never waits for a request to end.
    DispatchQueue *raw = queue.get();
    raw->async(nullptr, [keep = std::move(queue)]() mutable { keep.reset(); });
}

} // namespace OfflineDownloadRun
