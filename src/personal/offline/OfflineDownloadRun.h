#pragma once

#include <QList>

class DownloadState;

// The run of the offline download, kept in the app's DownloadState so that
// it outlives the page that controls it: one serial queue
// ("com.corvant.offlinedownload") with one job per channel. Main thread.
//
// A pause suspends the queue and clears the running flag: the job under way
// stops at its next check and waits, its entry left as it stood, until the
// run resumes (it then goes on with that channel) or ends. A run ends after
// its last job whatever that job's outcome.
namespace OfflineDownloadRun {

inline constexpr const char *kQueueLabel = "com.corvant.offlinedownload";

// Queues one job per channel id, in order; the run's flag goes on.
void start(DownloadState *state, const QList<int> &channelIds);
void pause(DownloadState *state);
void resume(DownloadState *state);
// Drops the jobs not started and clears the flag and the queue; a job under
// way stops at its next check.
void end(DownloadState *state);

} // namespace OfflineDownloadRun
