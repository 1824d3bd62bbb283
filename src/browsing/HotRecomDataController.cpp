/*
 * Builds pages of a channel's article list, either from the store or from the server's command
 * 1223. The store route hands the block the rows read through ArticlesHelper as the page's book
 * list, with no advertise list. The network route turns each item of the reply's articleList into
 * an Articles record with bookFromItem, sorts the items by their isTop flag, stores every one of
 * them, and only then calls the block. Any request error, or a reply that is not an object,
 * reaches the block as no page with failed true.
 */
#include "browsing/HotRecomDataController.h"

#include "browsing/SectionedArticles.h"
#include "store/ArticlesHelper.h"
#include "util/StringTools.h"
#include "util/VqDateTool.h"

#include <QJsonArray>
#include <QPointer>

using namespace SectionedArticles;

HotRecomDataController::HotRecomDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

ArticlesPtr HotRecomDataController::bookFromItem(const QJsonObject &item)
{
    // id copies articleId, so the two are equal for every article built here.
    ArticlesPtr a = Articles::create();
    a->articleId = number(item.value(QLatin1String("articleId")));
    a->id = a->articleId;
    a->channelId = number(item.value(QLatin1String("channelId")));
    a->title = StringTools::textOf(item.value(QLatin1String("title")));
    a->author = received(item.value(QLatin1String("author")));
    a->isRecommended = number(item.value(QLatin1String("isRecommend")));
    // Without a classify key, category is left as Articles::create() set it.
    if (item.contains(QLatin1String("classify")))
        a->category = received(item.value(QLatin1String("classify")));
    a->summary = received(item.value(QLatin1String("summary")));
    a->thumbnail = received(item.value(QLatin1String("listImg")));
    a->smallImage = received(item.value(QLatin1String("smallImg")));
    a->publish = VqDateTool::StringToDate(received(item.value(QLatin1String("date"))));
    const QJsonValue source = item.value(QLatin1String("source"));
    // A numeric source is written as its integer digits (12 becomes "12"); any other value goes
    // through StringTools::textOf.
    a->source = source.isDouble() ? QString::number(source.toInteger()) : StringTools::textOf(source);
    a->sourceName = StringTools::textOf(item.value(QLatin1String("sourceName")));
    a->type = number(item.value(QLatin1String("type")));
    a->url = received(item.value(QLatin1String("url")));
    a->topicId = number(item.value(QLatin1String("topicId")));
    a->topicName = StringTools::textOf(item.value(QLatin1String("topicName")));
    return a;
}

void HotRecomDataController::getBooksListDataWithChannel(qint64 channel, qint64 page, HandleBlock block,
                                                         bool fromNetwork)
{
    // The store route never reports failure: an empty read still reaches the block as a page with
    // an empty list and failed false.
    if (!fromNetwork) {
        ArticlesHelper().getBooksListByChannelId(channel, page, kPageSize, this, [block](const ArticlesList &rows) {
            block(HotRecomPage{std::nullopt, rows}, false);
        });
        return;
    }
    const QJsonObject body{{QStringLiteral("channelId"), channel},
                           {QStringLiteral("pageSize"), kPageSize},
                           {QStringLiteral("pageIndex"), page}};
    // Guarded because the reply can arrive after the controller is gone; self.data() is then null
    // when handed to addArticlesList.
    QPointer<HotRecomDataController> self(this);
    sendHttpRequestWithMsgCode(
        1223, QJsonObject{{QStringLiteral("body"), body}},
        [self, block](const QJsonValue &result, const QString &error) {
            // An empty reply fails too: the list never waits for ever.
            if (!error.isNull() || !result.isObject()) {
                block(std::nullopt, true);
                return;
            }
            HotRecomPage out;
            // A network page always carries an advertise list, empty when no item is on top, while
            // a store page carries none.
            out.advertise.emplace();
            ArticlesList all;
            const QJsonArray items =
                rowsOfPage(result.toObject().value(QLatin1String("articleList")).toArray(), kPageSize);
            // Items with isTop go only to advertise and the others only to bookslist, but all of
            // them are stored; for three items of which the first is on top, that gives 1, 2 and
            // 3.
            for (const QJsonValue &value : items) {
                const QJsonObject item = value.toObject();
                const ArticlesPtr book = bookFromItem(item);
                (item.value(QLatin1String("isTop")).toBool() ? *out.advertise : out.bookslist) << book;
                all << book;
            }
            // The list hears of the page once it is written.
            ArticlesHelper().addArticlesList(all, self.data(), [block, out](bool) { block(out, false); });
        });
}
