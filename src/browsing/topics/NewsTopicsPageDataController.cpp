/*
 * Fetches one topic page and hands it to a single callback, by one of two routes. The network
 * route sends command 1301 with the topic id and builds sections from the reply. The store route
 * reads the stored articles and topic header back. A network fetch, once delivered, writes the
 * articles, numbered by section and order, and then a header record to the store. The store route
 * reverses that, regrouping rows by their stored sectionId under the header's section names. The
 * entry id set beforehand marks which article opened the topic, so its type and place in the topic
 * survive the round trip.
 */
#include "browsing/topics/NewsTopicsPageDataController.h"

#include "browsing/topics/SectionedArticles.h"
#include "net/ArticleReplies.h"
#include "store/ArticlesHelper.h"
#include "store/Topics.h"
#include "store/TopicsHelper.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QPointer>

using namespace SectionedArticles;

NewsTopicsPageDataController::NewsTopicsPageDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

void NewsTopicsPageDataController::getNewsTopicsDataWith(qint64 topicsId, HandleBlock block, bool network)
{
    // The caller chooses the route; a failed network fetch reports failure and does not fall back
    // to the store.
    if (network)
        getNewsTopicsDataFromNetwork(topicsId, std::move(block));
    else
        getNewSTopicsDataFromDb(topicsId, std::move(block));
}

void NewsTopicsPageDataController::getNewsTopicsDataFromNetwork(qint64 topicsId, HandleBlock block)
{
    const QJsonObject body{{QStringLiteral("topicId"), topicsId}};
    // A weak pointer, because the reply may arrive after the controller is gone; the callback
    // still runs then, and only the storing is skipped.
    QPointer<NewsTopicsPageDataController> self(this);
    sendHttpRequestWithMsgCode(
        1301, QJsonObject{{QStringLiteral("body"), body}},
        [self, topicsId, block = std::move(block)](const QJsonValue &result, const QString &error) {
            // An empty reply fails too, so that the page never waits for ever.
            if (!error.isNull() || !result.isObject()) {
                block(std::nullopt, true);
                return;
            }
            const QJsonObject reply = result.toObject();
            NewsTopics topic = sectionsOf(
                reply, 1301, [topicsId](const QJsonObject &item) { return ArticleReplies::topicItem(item, topicsId); });
            topic.contentImgUrl = JsonFields::text(reply.value(QLatin1String("contentImg")));
            topic.titleImgUrl = JsonFields::text(reply.value(QLatin1String("titleImg")));
            topic.topicsDescription = JsonFields::text(reply.value(QLatin1String("descr")));
            topic.topicsName = JsonFields::text(reply.value(QLatin1String("topicName")));
            // The caller is answered first; storing follows only while the controller still lives.
            block(topic, false);
            if (self)
                self->storeTopic(topicsId, topic);
        });
}

void NewsTopicsPageDataController::storeTopic(qint64 topicsId, const NewsTopics &topic)
{
    Topics record;
    record.entryId = m_topicsEntryId;
    record.topicsId = topicsId;
    record.channelsNameStr = joinNames(topic.channelsNameList);
    record.contentImgUrl = topic.contentImgUrl;
    record.titleImgUrl = topic.titleImgUrl;
    record.topicsDescription = topic.topicsDescription;
    record.topicsName = topic.topicsName;
    // Numbering gives every article its sectionId and orderId first, which the loop below then
    // reads for the entry article.
    const ArticlesList flat = numberAndFlatten(topic.channelsArticleList);
    for (const ArticlesPtr &a : flat) {
        // There is no break, so if the entry id appears more than once the last match sets the
        // header's type and place; if it never appears, the record keeps what Topics starts with.
        if (a->articleId == m_topicsEntryId) {
            record.entryType = a->type;
            record.sectionId = a->sectionId;
            record.orderId = a->orderId;
        }
    }
    // The header goes in once the articles are written, whether or not the
    // page is still open; a header stored before for the topic stays.
    ArticlesHelper().addArticlesList(flat, Store::noOwner, [record](bool) { TopicsHelper().addTopics(record); });
}

void NewsTopicsPageDataController::getNewSTopicsDataFromDb(qint64 topicsId, HandleBlock block)
{
    ArticlesHelper().getTopicsArticlesByTopicsId(
        topicsId, this, [topicsId, block = std::move(block)](const ArticlesList &rows) {
            // No stored rows reports failure, just as a failed request does.
            if (rows.isEmpty()) {
                block(std::nullopt, true);
                return;
            }
            NewsTopics topic;
            // Without a header record the name list stays empty, so groupBySection below gets 0
            // sections and drops every row; the topic is then delivered as a success with no
            // sections.
            const std::optional<Topics> record = TopicsHelper().getTopicsByTopicsId(topicsId);
            if (record) {
                topic.topicsName = record->topicsName;
                topic.topicsDescription = record->topicsDescription;
                topic.titleImgUrl = record->titleImgUrl;
                topic.contentImgUrl = record->contentImgUrl;
                topic.channelsNameList = splitNames(record->channelsNameStr);
                // The opening list stored its row as a topic row at its own
                // place: give it back the type and place it has in the topic.
                for (const ArticlesPtr &a : rows) {
                    if (a->articleId == record->entryId) {
                        a->type = record->entryType;
                        a->sectionId = record->sectionId;
                        a->orderId = record->orderId;
                    }
                }
            }
            topic.channelsArticleList = groupBySection(rows, topic.channelsNameList.size());
            block(topic, false);
        });
}
