/*
 * Fetches the book store's categories for a channel, either from the server or from the store. The
 * network route asks command 1221 for up to 9999 books of the page and shapes the reply with
 * sectionsOf and ArticleReplies::bookItem. It hands the result to the block first, then stores the
 * books and, once that write reports back, the topics record of id -1 holding the joined category
 * names. The store route rebuilds the categories from every stored book of the channel and the
 * names in that record.
 */
#include "browsing/books/BooksCategoryDataController.h"

#include "browsing/books/HotRecomDataController.h"
#include "browsing/topics/SectionedArticles.h"
#include "net/ArticleReplies.h"
#include "store/ArticlesHelper.h"
#include "store/Topics.h"
#include "store/TopicsHelper.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace SectionedArticles;

BooksCategoryDataController::BooksCategoryDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

void BooksCategoryDataController::getBooksCategoryDataWithChannel(qint64 channel, qint64 page, HandleBlock block,
                                                                  bool fromNetwork)
{
    // The block moves into exactly one route, and each route calls it once.
    if (fromNetwork)
        getBooksCategoryDataFromNetwork(channel, page, std::move(block));
    else
        getBooksCategoryDataFromDB(channel, page, std::move(block));
}

void BooksCategoryDataController::getBooksCategoryDataFromNetwork(qint64 channel, qint64 page, HandleBlock block)
{
    // The caller's page is passed through, but the page size of 9999 asks for all of the channel's
    // books in one reply.
    const QJsonObject body{{QStringLiteral("channelId"), channel},
                           {QStringLiteral("pageSize"), 9999},
                           {QStringLiteral("pageIndex"), page}};
    sendHttpRequestWithMsgCode(1221, QJsonObject{{QStringLiteral("body"), body}},
                               [block = std::move(block)](const QJsonValue &result, const QString &error) {
                                   // An empty reply fails too: the list never waits for ever.
                                   if (!error.isNull() || !result.isObject()) {
                                       block(std::nullopt, true);
                                       return;
                                   }
                                   const QJsonObject reply = result.toObject();
                                   const NewsTopics categories = sectionsOf(reply, 1221, &ArticleReplies::bookItem);
                                   // The block runs before anything is stored, so the caller has
                                   // the categories whether or not the writes below succeed.
                                   block(categories, false);

                                   Topics record;
                                   record.topicsId = kCategoriesTopicsId;
                                   // The record is filled now but added only from the articles
                                   // write's callback, so the names are stored after the books.
                                   record.channelsNameStr = joinNames(categories.channelsNameList);
                                   // The names are stored once: a later reply's are refused and the
                                   // store route keeps grouping by the first reply's names.
                                   ArticlesHelper().insertOrUpdateArticlesList(
                                       numberAndFlatten(categories.channelsArticleList),
                                       [record](bool) { TopicsHelper().addTopics(record); });
                               });
}

void BooksCategoryDataController::getBooksCategoryDataFromDB(qint64 channel, qint64, HandleBlock block)
{
    // The page argument is ignored; a fixed page of 1 and a size of 0 are passed instead.
    ArticlesHelper().getBooksListByChannelId(channel, 1, 0, this, [block = std::move(block)](const ArticlesList &rows) {
        // An empty store counts as a failure here, unlike the store route of the hot list.
        if (rows.isEmpty()) {
            block(std::nullopt, true);
            return;
        }
        NewsTopics categories;
        // Without the record of id -1, the name list stays empty and groupBySection is asked for 0
        // sections.
        if (const std::optional<Topics> record = TopicsHelper().getTopicsByTopicsId(kCategoriesTopicsId))
            categories.channelsNameList = splitNames(record->channelsNameStr);
        categories.channelsArticleList = groupBySection(rows, categories.channelsNameList.size());
        block(categories, false);
    });
}
