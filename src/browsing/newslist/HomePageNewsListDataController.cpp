/*
 * Turns a channel's requests for pages and adverts into server calls or store reads, and hands
 * every outcome to the delegate. Server pages go out as command 1021 with the channel, page size,
 * page index and logged-in user id. Their replies are parsed into articles and saved to the store,
 * and reach the delegate only once the save's callback runs. Adverts use command 1027, and a
 * successful reply replaces the channel's stored adverts. Every asynchronous callback holds the
 * controller through a QPointer, so a reply that arrives after the controller is gone is dropped.
 */
#include "browsing/newslist/HomePageNewsListDataController.h"

#include "net/ArticleReplies.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/UserInfo.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// Both commands send their fields wrapped as {"body": fields}.
QJsonObject bodyOf(const QJsonObject &fields)
{
    return QJsonObject{{QStringLiteral("body"), fields}};
}

} // namespace

HomePageNewsListDataController::HomePageNewsListDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

Advertisement HomePageNewsListDataController::advertisementFromItem(const QJsonObject &item, int channelId)
{
    Advertisement ad;
    ad.articleId = JsonFields::number(item.value(QLatin1String("articleId")));
    ad.imageUrl = JsonFields::nullSafeText(item.value(QLatin1String("imageUrl")));
    ad.title = JsonFields::nullSafeText(item.value(QLatin1String("title")));
    ad.url = JsonFields::nullSafeText(item.value(QLatin1String("url")));
    ad.type = ArticleReplies::advertType(item);
    // The channel comes from the request, not from the item.
    ad.channelsId = channelId;
    return ad;
}

void HomePageNewsListDataController::getNewsWithChannel(const Channels &channel, int page, const QDateTime &lastPublish,
                                                        bool fromServer)
{
    // lastPublish matters only for the store read; the server read pages by index.
    if (fromServer)
        getArtilcelListWithChannelFromNetwork(channel, page);
    else
        getArticleListWithChannelFromDb(channel, page, lastPublish, kPageSize);
}

void HomePageNewsListDataController::getArtilcelListWithChannelFromNetwork(const Channels &channel, int page)
{
    const std::optional<UserInfo> login = UserInfo::readUserInfo();
    // userId is 0 when no one is logged in, and "refresh" is always sent as "0".
    const QJsonObject body{{QStringLiteral("channelId"), channel.id},
                           {QStringLiteral("pageSize"), kPageSize},
                           {QStringLiteral("pageIndex"), page},
                           {QStringLiteral("userId"), login ? login->userId.toInt() : 0},
                           {QStringLiteral("refresh"), QStringLiteral("0")}};
    QPointer<HomePageNewsListDataController> self(this);
    // Channel and page are captured by value, so the reply reports the channel and page of its own
    // request even if the list has moved on since.
    sendHttpRequestWithMsgCode(1021, bodyOf(body),
                               [self, channel, page](const QJsonValue &result, const QString &error) {
                                   if (self)
                                       self->newsPageReplied(channel, page, result, error);
                               });
}

void HomePageNewsListDataController::newsPageReplied(const Channels &channel, int page, const QJsonValue &result,
                                                     const QString &error)
{
    // A reply with neither a result nor an error is a failure too, so the
    // list never waits for an answer that will not come.
    if (!error.isNull() || result.isUndefined()) {
        // Failure: an empty list, successed false, type 1.
        if (auto *d = delegate())
            d->getArtilcels({}, page, false, 1, channel);
        return;
    }
    // articleList is read from the result object; when the key is missing the array is empty, so
    // the empty-page branch below handles it.
    const QList<QJsonObject> items = ArticleReplies::articleItems(
        rowsOfPage(result.toObject().value(QLatin1String("articleList")).toArray(), kPageSize), 1021);
    // An empty page still counts as success, with no articles. The list takes that as the end of
    // load-more.
    if (items.isEmpty()) {
        if (auto *d = delegate())
            d->getArtilcels({}, page, true, 1, channel);
        return;
    }
    ArticlesList list;
    list.reserve(items.size());
    for (const QJsonObject &item : items)
        list << ArticleReplies::newsItem(item);
    // Stored first, so that a store page read afterwards already sees them.
    QPointer<HomePageNewsListDataController> self(this);
    // The save's result is ignored: the delegate gets the parsed list even if storing it failed.
    ArticlesHelper().addArticlesList(list, this, [self, list, page, channel](bool) {
        if (auto *d = self ? self->delegate() : nullptr)
            d->getArtilcels(list, page, true, 1, channel);
    });
}

void HomePageNewsListDataController::getArticleListWithChannelFromDb(const Channels &channel, int page,
                                                                     const QDateTime &lastPublish, int pageSize)
{
    QPointer<HomePageNewsListDataController> self(this);
    // Store reads always report success with type 0, even when they find no rows.
    ArticlesHelper().listArticlesByChannelid(channel.id, lastPublish, pageSize, this,
                                             [self, page, channel](const ArticlesList &list) {
                                                 if (auto *d = self ? self->delegate() : nullptr)
                                                     d->getArtilcels(list, page, true, 0, channel);
                                             });
}

void HomePageNewsListDataController::getNewsListAdvertsWithChannel(const Channels &channel, bool fromServer)
{
    if (!fromServer) {
        // Stored adverts are read and delivered synchronously.
        const QList<Advertisement> stored = AdvertisementHelper().listAdvertisementByChannelsId(channel.id);
        if (auto *d = delegate())
            d->getAdverts(stored);
        return;
    }
    QPointer<HomePageNewsListDataController> self(this);
    sendHttpRequestWithMsgCode(1027, bodyOf({{QStringLiteral("channelId"), channel.id}}),
                               [self, channel](const QJsonValue &result, const QString &error) {
                                   if (!self)
                                       return;
                                   QList<Advertisement> adverts;
                                   // On an error, or a result that is not an object, the delegate
                                   // gets an empty list and the stored adverts stay as they were.
                                   if (error.isNull() && result.isObject()) {
                                       AdvertisementHelper table;
                                       // The old adverts are deleted before the new ones are
                                       // added, so the stored set matches this reply exactly.
                                       table.deleteAdvertisementByChannelsId(channel.id);
                                       // Elements that are no advert are left out (and logged).
                                       const QList<QJsonObject> items = ArticleReplies::ArticleItems(1027).advertsOf(
                                           result.toObject().value(QLatin1String("imageList")).toArray());
                                       for (const QJsonObject &item : items) {
                                           const Advertisement ad = advertisementFromItem(item, channel.id);
                                           table.addAdvertisement(ad);
                                           adverts << ad;
                                       }
                                   }
                                   if (auto *d = self->delegate())
                                       d->getAdverts(adverts);
                               });
}
