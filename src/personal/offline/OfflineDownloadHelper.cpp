/*
 * Runs the offline download of one channel synchronously on the calling thread. download() fetches
 * and stores the channel's first page, keeps in ids only the articles whose bodies are not stored
 * yet, and hands on to downloadDetail(), which fetches those bodies, pulls their pictures through
 * a window of requests and stores what it reached. Each step checks running() against the shared
 * DownloadState, so clearing its flag stops the job between rows, bodies or pictures;
 * resumeDownload() then picks up from m_pageStored and ids. Progress goes into the shared entry
 * list through setEntry() and out on the main thread through post(), and m_outcome records how the
 * call ended.
 */
#include "personal/offline/OfflineDownloadHelper.h"

#include "net/ArticleReplies.h"
#include "net/MRVTQHttpClient.h"
#include "net/MRVTQHttpOperation.h"
#include "net/TessioBaseDataController.h"
#include "net/UserInfoHelper.h"
#include "personal/offline/OfflineLog.h"
#include "personal/offline/OfflinePictureWindow.h"
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/HttpClient.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "util/Digest.h"
#include "util/HtmlParser.h"
#include "util/JsonFields.h"
#include "util/TQDocumentManager.h"
#include "util/VqDateTool.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <future>

namespace {

// These are the keys of an entry map; the table cell and the page read the same names.
const QString kId = QStringLiteral("id");
const QString kStatus = QStringLiteral("status");
const QString kPercent = QStringLiteral("percent");
const QString kListData = QStringLiteral("listData");

// The login record's session, taken through the sign-in gate when it has
// none; waits on the calling (download) thread.
void takeSession()
{
    // The promise is shared so the sign-in callback can set it whenever it runs, and done.get()
    // blocks this thread until then. A refusal is only logged; send() goes on with whatever login
    // record it reads afterwards.
    auto signedIn = std::make_shared<std::promise<bool>>();
    std::future<bool> done = signedIn->get_future();
    UserInfoHelper::signWithResultBlock([signedIn](bool ok) { signedIn->set_value(ok); });
    if (!done.get())
        qCWarning(lcOffline) << "offline download: no session could be had";
}

} // namespace

// Uses the app-wide DownloadState. The other constructor takes any state; with null, running() is
// always false and no entry can be updated.
OfflineDownloadHelper::OfflineDownloadHelper()
    : OfflineDownloadHelper(DownloadState::shared())
{}

OfflineDownloadHelper::OfflineDownloadHelper(DownloadState *appDelegate)
    : m_appDelegate(appDelegate)
{}

OfflineDownloadHelper::~OfflineDownloadHelper() = default;

OfflineDownloadListPtr OfflineDownloadHelper::createDownloadValue()
{
    // Builds one map per channel, in the order ChannelsHelper lists them. A map's position here is
    // the index that the jobs later update.
    QList<QVariantMap> entries;
    for (const Channels &channel : ChannelsHelper().listOfflineDownloadOn()) {
        entries << QVariantMap{{kId, channel.id}, {QStringLiteral("name"), channel.name}, {kStatus, 0}, {kPercent, 0}};
    }
    return std::make_shared<OfflineDownloadList>(std::move(entries));
}

bool OfflineDownloadHelper::running() const
{
    // Without a state this is false, so every loop of a job stops at its first check.
    return m_appDelegate && m_appDelegate->isDownload();
}

bool OfflineDownloadHelper::setEntry(const OfflineDownloadListPtr &list, int index, int status, int percent)
{
    // A null list, or an update the list refuses, marks the call Outside, and callers then end the
    // job. The percent is clamped first, so 130 is stored as 100 and -5 as 0.
    if (!list || !list->update(index, {{kStatus, status}, {kPercent, std::clamp(percent, 0, 100)}})) {
        m_outcome = Outcome::Outside;
        return false;
    }
    return true;
}

void OfflineDownloadHelper::fail(const OfflineDownloadListPtr &list, int index, const char *command, const Reply &reply)
{
    // An answer without its list is logged as a warning. Transport, HTTP and ret errors are logged
    // as critical, with their text.
    if (reply.noData)
        qCWarning(lcOffline).noquote() << command << "没有数据返回";
    else
        qCCritical(lcOffline).noquote() << QStringLiteral("%1 error:%2").arg(QLatin1String(command), reply.error);
    m_outcome = Outcome::Failed;
    // A failed channel is not shown as started or done.
    if (setEntry(list, index, 0, 0))
        post({{kListData, QVariant::fromValue(list)}});
    // Set again because setEntry() above switches the outcome to Outside when the entry is gone; a
    // failed request stays Failed either way.
    m_outcome = Outcome::Failed;
}

void OfflineDownloadHelper::post(const QVariantMap &userInfo) const
{
    // userInfo is captured by value, so the posted map does not depend on the caller's copy;
    // observers receive it on the main thread.
    Dispatch::main(nullptr, [userInfo] {
        NotificationCenter::defaultCenter().post(kOfflineDownloadSchedule, QVariant(), userInfo);
    });
}

OfflineDownloadHelper::Reply OfflineDownloadHelper::send(int msgCode, const QJsonObject &fields,
                                                         const char *listKey) const
{
    // The record is read again after takeSession(), so a session that the sign-in gate just stored
    // goes into this request. With still no record, the header carries an empty sessionId.
    std::optional<UserInfo> user = UserInfo::readUserInfo();
    if (!user || user->sessionId.isEmpty()) {
        takeSession();
        user = UserInfo::readUserInfo();
    }
    QJsonObject body = fields;
    body.insert(QStringLiteral("sign"), MRVTQHttpClient::clientSign());
    const QJsonObject header{{QStringLiteral("sessionId"), user ? user->sessionId : QString()},
                             {QStringLiteral("dateTime"), VqDateTool::createNowDateTime()},
                             {QStringLiteral("msgCode"), msgCode},
                             {QStringLiteral("version"), QStringLiteral("1.0")}};
    // The envelope is a header plus a body, with the client sign added to the given fields. The
    // same shape serves both 1021 and 1023.
    const QByteArray document =
        QJsonDocument(QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}})
            .toJson(QJsonDocument::Indented);
    const HttpReply http = HttpClient::postSynchronously(MRVTQHttpClient::endpointUrl(), document,
                                                         MRVTQHttpClient::requestLimits(), QByteArray());
    Reply reply;
    // The checks run from transport, to HTTP status, to the server's ret, to the expected list,
    // and the first one that fails decides the Reply. Only the last check sets noData.
    if (http.hasTransportError()) {
        reply.error = http.transportError;
        return reply;
    }
    if (!http.isSuccessStatus()) {
        reply.error = QStringLiteral("HTTP %1").arg(http.statusCode);
        return reply;
    }
    // A body that is not JSON, or that lacks a body object, gives an empty object here, which then
    // fails the list check as noData.
    const QJsonObject answer = QJsonDocument::fromJson(http.body).object().value(QLatin1String("body")).toObject();
    // An answer without ret counts as success; only a ret that is present and not 0 fails.
    if (const std::optional<qint64> ret = MRVTQHttpOperation::replyRet(answer); ret && *ret != 0) {
        const QString desc = JsonFields::text(answer.value(QLatin1String("errorDesc")));
        reply.error = QStringLiteral("ret %1 %2").arg(*ret).arg(Log::outsideText(desc));
        return reply;
    }
    if (!answer.value(QLatin1String(listKey)).isArray()) {
        reply.noData = true;
        return reply;
    }
    reply.body = answer;
    return reply;
}

void OfflineDownloadHelper::download(int channelId, int index)
{
    // Resets the per-call state so a helper can run download() again. m_pageStored and m_total
    // matter only to resumeDownload().
    m_outcome = Outcome::NotRun;
    m_pageStored = false;
    m_total = 0;
    if (m_appDelegate) {
        const std::shared_ptr<DispatchQueue> queue = m_appDelegate->downloadQueue();
        // m_queue is set only when this call runs on the run's own queue; otherwise it stays null,
        // and that null is what endRun() receives at the end.
        m_queue = queue && queue->isCurrent() ? queue.get() : nullptr;
    }
    // The list is taken once here. If the page installs a new list later, this job keeps writing
    // into the one it found.
    m_listData = m_appDelegate ? m_appDelegate->offlineDownloadList() : nullptr;
    const OfflineDownloadListPtr listData = m_listData;

    // The userId falls back to a default UserInfo when no record exists, and it is narrowed to 32
    // bits for the field.
    const Reply reply = send(1021,
                             {{QStringLiteral("channelId"), channelId},
                              {QStringLiteral("pageSize"), kPageSize},
                              {QStringLiteral("pageIndex"), 1},
                              {QStringLiteral("userId"),
                               qint32(JsonFields::integerValue(UserInfo::readUserInfo().value_or(UserInfo()).userId))},
                              {QStringLiteral("refresh"), QStringLiteral("0")}},
                             "articleList");
    if (!reply.body) {
        fail(listData, index, "k_articleList()", reply);
        return;
    }

    // A server that answers more rows than it was asked for gives no more
    // work: the channel keeps the page it asked for, as the news lists do.
    const QList<QJsonObject> rows = ArticleReplies::articleItems(
        TessioBaseDataController::rowsOfPage(reply.body->value(QLatin1String("articleList")).toArray(), kPageSize),
        1021);
    ArticlesList page;
    // ids is refilled from scratch for each page, so rows seen before a stop are collected again
    // when the page is fetched again.
    ids.clear();
    for (const QJsonObject &row : rows) {
        // A stop while reading rows leaves m_pageStored false, so resumeDownload() fetches the
        // page again instead of using a half-built list.
        if (!running()) {
            m_outcome = Outcome::Stopped;
            return;
        }
        ArticlesPtr record = ArticleReplies::newsItem(row);
        ids.insert(record->articleId);
        page << record;
    }
    ArticlesHelper articles;
    // The stored ids are removed before the page itself is added, so ids keeps only articles that
    // had no stored row. For example, a page of 20 with 15 already known leaves 5 bodies to fetch.
    for (qint64 stored : articles.listIds())
        ids.remove(stored);

    // The entry goes to status 1 at 1 percent before anything is stored, so the row shows the
    // channel as started even when there are no bodies to fetch.
    if (!setEntry(listData, index, 1, 1))
        return;
    post({{kListData, QVariant::fromValue(listData)}});
    articles.addArticlesList(page);
    m_pageStored = true;
    // m_total is the body count at the start; a resume compares the shrinking ids against it to
    // compute the percent.
    m_total = int(ids.size());
    downloadDetail(channelId, index, listData);
}

void OfflineDownloadHelper::resumeDownload(int channelId, int index)
{
    // The page step never finished, so the whole job runs again from download().
    if (!m_pageStored) {
        download(channelId, index);
        return;
    }
    m_outcome = Outcome::NotRun;
    // Bodies stored before the pause are removed from ids, so only the missing ones are requested
    // again.
    for (qint64 stored : ArticlesHelper().listIds())
        ids.remove(stored);
    downloadDetail(channelId, index, m_listData);
}

void OfflineDownloadHelper::downloadDetail(int channelId, int index, const OfflineDownloadListPtr &listData)
{
    Q_UNUSED(channelId);
    QStringList idTexts;
    // All wanted ids go out in one 1023 request as a single comma-separated text; an empty ids
    // sends an empty text.
    for (qint64 id : std::as_const(ids))
        idTexts << QString::number(id);
    const Reply reply =
        send(1023, {{QStringLiteral("articleId"), idTexts.join(QLatin1Char(','))}}, "articleDetailList");
    if (!reply.body) {
        fail(listData, index, "k_articleDetail()", reply);
        return;
    }

    // Bodies stored before a pause count as done.
    const int total = std::max(m_total, int(ids.size()));
    // For example, a page that needed 10 bodies and stopped after 6 resumes with 4 ids. total is
    // then 10 and doneBefore is 6, so the first body of the resume reports 70 percent. If
    // downloadDetail() is called without download(), m_total is 0, and total is simply the size of
    // ids.
    const int doneBefore = total - int(ids.size());
    // The settings are read once for the page, not for every body.
    const std::optional<SettingValue> settings = SettingValue::readSettingValue();
    // No settings record means pictures are fetched. Mode 0 also fetches them; any other mode
    // stores text only.
    const bool withPictures = !settings || settings->offlineDownloadMode == 0;

    // Every body and its pictures first, so that the pictures can be on the
    // wire (a few at a time) while the ones before them are stored.
    struct Body
    {
        ArticlesPtr record; // null: the item is skipped
        // firstPicture and pictureEnd bound this body's slice of pictureUrls; equal values mean
        // the body has no pictures.
        int firstPicture = 0;
        int pictureEnd = 0;
    };
    // The window gets the limits of a picture fetch, the in-flight count and the same running()
    // check that the loops use.
    OfflinePictureWindow pictures(pictureLimits(), kPicturesInFlight, [this] { return running(); });
    QList<Body> bodies;
    QStringList pictureUrls;
    // An element that is no article is skipped but still counts toward the
    // percent, as an empty one does.
    ArticleReplies::ArticleItems items(1023);
    // Parsing every body first gives each picture its index before any picture is stored. The
    // window's add() order and pictureUrls stay in step because both take only web addresses.
    for (const QJsonValue &value : reply.body->value(QLatin1String("articleDetailList")).toArray()) {
        const std::optional<QJsonObject> item = items.item(value);
        Body body;
        body.firstPicture = body.pictureEnd = int(pictureUrls.size());
        ArticlesPtr record = item ? ArticleReplies::detailItem(*item) : nullptr;
        // A missing record, or one with empty html, leaves the Body without a record; it is
        // skipped below, but its element still counts toward the percent.
        if (record && !record->html.isEmpty()) {
            if (withPictures) {
                for (const QString &source : HtmlParser::parserImgSrc(record->html)) {
                    if (!isWebAddress(source))
                        continue;
                    pictures.add(QUrl(source));
                    pictureUrls << source;
                }
                body.pictureEnd = int(pictureUrls.size());
            }
            body.record = std::move(record);
        }
        bodies << body;
    }

    // The bodies and picture rows reached are stored together when the page
    // ends, however it ends.
    ArticlesList reached;
    QList<QVariantMap> pictureRows;
    // Both lambdas capture by reference, so they store whatever has been reached at the moment
    // they run, and storePage() empties the lists.
    const auto storeReached = [&] { storePage(reached, pictureRows); };
    const auto stop = [&] {
        m_outcome = Outcome::Stopped;
        storeReached();
    };
    // n counts every element, skipped ones too, so the last element brings the percent to 100 when
    // doneBefore plus the list length equals total.
    int n = 0;
    for (const Body &body : std::as_const(bodies)) {
        if (!running())
            return stop();
        ++n;
        if (body.record) {
            reached << body.record;
            for (int p = body.firstPicture; p < body.pictureEnd; ++p) {
                HttpReply picture;
                // A picture that the window does not deliver ends the page the same way a stop
                // does, and what was reached is stored.
                if (!running() || !pictures.take(p, &picture))
                    return stop();
                const QString &url = pictureUrls.at(p);
                // A picture that is not an image answer, or that fails to write, gets no row; its
                // body is stored anyway.
                if (const QString fileName = writePicture(url, picture); !fileName.isEmpty())
                    pictureRows << QVariantMap{{QStringLiteral("requestkey"), url},
                                               {QStringLiteral("filename"), fileName}};
            }
        }
        if (!running())
            return stop();
        // This is an integer percent. With total 3 and no earlier bodies, the updates are 33, 66
        // and 100; a total of 0 reports 0.
        const int percent = total == 0 ? 0 : (doneBefore + n) * 100 / total;
        // An entry that is gone ends the page, with what was reached stored, and the outcome stays
        // Outside.
        if (!setEntry(listData, index, 1, percent))
            return storeReached();
        post({{kListData, QVariant::fromValue(listData)}});
    }
    storeReached();

    // After the last element the entry goes to status 2 at 100. The index in the post is one past
    // this entry, which the page uses to name the finished channel.
    if (!setEntry(listData, index, 2, 100))
        return;
    m_outcome = Outcome::Completed;
    post({{kListData, QVariant::fromValue(listData)}, {QStringLiteral("index"), index + 1}});
    // The job of the last entry ends the run from here. runJob() may call endRun() again for the
    // same queue, which then returns false.
    if (index + 1 == listData->count())
        endRun(m_appDelegate, m_queue, 0);
}

void OfflineDownloadHelper::storePage(ArticlesList &bodies, QList<QVariantMap> &pictureRows)
{
    // The picture rows before the bodies: a body stored means its pictures
    // are, and one not stored is fetched again with them by the next run.
    if (!pictureRows.isEmpty()) {
        // One connection is opened lazily and reused for every page and picture of this helper.
        if (!m_imageCache)
            m_imageCache = std::make_unique<ImageCacheHelper>();
        SqliteDatabase &db = m_imageCache->db();
        // When the transaction cannot begin, the rows are still added one by one. A commit that
        // fails is rolled back.
        const bool transaction = db.beginTransaction();
        // A row stored before for the address stays.
        for (const QVariantMap &row : std::as_const(pictureRows))
            m_imageCache->addImageCache(row);
        if (transaction && !db.commit())
            db.rollback();
        pictureRows.clear();
    }
    if (!bodies.isEmpty()) {
        ArticlesHelper().updateArticlesList(bodies, Store::noOwner);
        bodies.clear();
    }
}

bool OfflineDownloadHelper::endRun(DownloadState *state, const DispatchQueue *queue, int failedChannels)
{
    // Only the first call for a run gets past state->endRun(), so the log line and the allComplete
    // post happen once per run.
    if (!state || !state->endRun(queue))
        return false;
    if (failedChannels > 0)
        qCWarning(lcOffline) << "offline download ended;" << failedChannels << "channels failed";
    else
        qCInfo(lcOffline) << "offline download ended";
    Dispatch::main(nullptr, [] {
        NotificationCenter::defaultCenter().post(kOfflineDownloadSchedule, QVariant(),
                                                 {{QStringLiteral("allComplete"), 3}});
    });
    return true;
}

HttpLimits OfflineDownloadHelper::pictureLimits()
{
    // One value serves as both the idle timeout and the total deadline, so a picture gets 30
    // seconds at most however steadily it arrives.
    HttpLimits limits;
    limits.idleTimeoutMs = kImageTimeoutMs;
    limits.deadlineMs = kImageTimeoutMs;
    limits.maxBytes = kMaxImageBytes;
    limits.redirects = HttpLimits::Redirects::NoDowngrade;
    return limits;
}

bool OfflineDownloadHelper::isWebAddress(const QString &url)
{
    // Only the scheme is checked. Relative sources and data addresses have another scheme or an
    // empty one, so they are left out.
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void OfflineDownloadHelper::addImage(const QString &url)
{
    if (!isWebAddress(url))
        return;
    // Fetches on the calling thread, and the row is written at once without a transaction.
    const QString fileName = writePicture(url, HttpClient::getSynchronously(QUrl(url), pictureLimits()));
    if (fileName.isEmpty())
        return;
    // A row stored before for the address stays.
    if (!m_imageCache)
        m_imageCache = std::make_unique<ImageCacheHelper>();
    m_imageCache->addImageCache({{QStringLiteral("requestkey"), url}, {QStringLiteral("filename"), fileName}});
}

QString OfflineDownloadHelper::writePicture(const QString &url, const HttpReply &reply)
{
    // An error page is no picture.
    if (reply.hasTransportError() || !reply.isSuccessStatus() || !reply.contentType.startsWith("image/") ||
        reply.body.isEmpty())
        return {};

    // The file name comes from the address alone, so fetching the same address again replaces the
    // same file that its cache row points to.
    QString fileName = createMD5ByString(url);
    const QString folder = TQDocumentManager::ownImageCachePath();
    // Readers see the old file or the new one. A cache is not synced to disk
    // picture by picture.
    if (!FileWriter::replace(QDir(folder).filePath(fileName), reply.body, {.syncToDisk = false}))
        return {};
    return fileName;
}
