#pragma once

#include "common/DownloadState.h"
#include "platform/services/HttpClient.h"
#include "store/Articles.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class DispatchQueue;
class ImageCacheHelper;

// The offline download of one channel, run synchronously on the offline
// queue: the channel's first page (command 1021) is stored, the bodies not
// stored yet (1023) are fetched and stored, and in the text-and-images mode
// every picture of those bodies goes into the image folder with its
// image_cache row: fetched a few at a time ahead of the one being stored,
// the bodies and rows a page reached stored in one transaction each when
// the page ends (also when it stops or fails on the way). Progress goes into the shared entry at the job's index
// and out as "notificationOfflinedownload_schedule" on the main thread.
//
// The engine sends its own envelope (no "clientVersion", "userId" with 1021
// only); a login record without a session first takes one through the
// sign-in gate. A reply that is an error, carries a "ret" other than 0 or
// lacks its list fails the channel: its entry goes back to status 0.
class OfflineDownloadHelper
{
public:
    // How the last call of download() or resumeDownload() ended.
    enum class Outcome { NotRun, Completed, Failed, Stopped, Outside };

    // appDelegate: the app's shared download state, or the one given.
    OfflineDownloadHelper();
    explicit OfflineDownloadHelper(DownloadState *appDelegate);
    ~OfflineDownloadHelper();
    OfflineDownloadHelper(const OfflineDownloadHelper &) = delete;
    OfflineDownloadHelper &operator=(const OfflineDownloadHelper &) = delete;

    // The entries of a new run: one per subscribed channel with offline
    // download on, in channel order, at status 0 and percent 0.
    static OfflineDownloadListPtr createDownloadValue();

    // The whole job of one channel (index: its entry's position). Returns
    // when the channel is done, has failed, or stopped because the running
    // flag was cleared.
    void download(int channelId, int index);
    // The second half: the bodies of `ids`, then completion.
    void downloadDetail(int channelId, int index, const OfflineDownloadListPtr &listData);
    // After a pause stopped this job: continues where it stopped (the page
    // again when it was not stored yet, else the bodies still missing).
    void resumeDownload(int channelId, int index);
    // Fetches one picture into the image folder and adds its image_cache row.
    // Only http and https; only a 2xx image answer of at most kMaxImageBytes.
    void addImage(const QString &url);

    Outcome outcome() const { return m_outcome; }

    // Ends the run of `queue` when it still runs: queue released, flag
    // cleared, {"allComplete": 3} posted. False when it had ended already.
    static bool endRun(DownloadState *state, const DispatchQueue *queue, int failedChannels);

    static constexpr int kPageSize = 20;
    static constexpr qint64 kMaxImageBytes = 10LL * 1024 * 1024;
    static constexpr int kImageTimeoutMs = 30 * 1000;
    // Pictures of a page on the wire at once, ahead of the one being stored.
    static constexpr int kPicturesInFlight = 4;

    // Article ids of the page whose body must still be fetched.
    QSet<qint64> ids;
    DownloadState *appDelegate() const { return m_appDelegate; }

private:
    struct Reply
    {
        std::optional<QJsonObject> body; // none: the request failed
        QString error;                   // why, for the log
        bool noData = false;             // answered, but without its list
    };
    Reply send(int msgCode, const QJsonObject &fields, const char *listKey) const;
    bool running() const;
    bool setEntry(const OfflineDownloadListPtr &list, int index, int status, int percent);
    // Logs why the command failed; the entry goes back to not started.
    void fail(const OfflineDownloadListPtr &list, int index, const char *command, const Reply &reply);
    void post(const QVariantMap &userInfo) const;
    // What a picture fetch may take, and which addresses are fetched at all.
    static HttpLimits pictureLimits();
    static bool isWebAddress(const QString &url);
    // Writes a picture answer into the image folder; its file name, or an
    // empty text when the answer is no picture or the write failed.
    static QString writePicture(const QString &url, const HttpReply &reply);
    // Stores the picture rows and then the bodies of a page, each set in one
    // transaction, and empties both.
    void storePage(ArticlesList &bodies, QList<QVariantMap> &pictureRows);

    DownloadState *m_appDelegate = nullptr;
    std::unique_ptr<ImageCacheHelper> m_imageCache; // one connection for the job's pictures
    const DispatchQueue *m_queue = nullptr;         // the run's queue, when the job runs on it
    OfflineDownloadListPtr m_listData;              // the entry list as the job found it
    Outcome m_outcome = Outcome::NotRun;
    bool m_pageStored = false;
    int m_total = 0; // bodies the page needed when the job started them
};
