#include "browsing/books/HotRecomDataController.h"

#include "browsing/topics/SectionedArticles.h"
#include "store/ArticlesHelper.h"
#include "util/JsonFields.h"
#include "util/VqDateTool.h"

#include <QJsonArray>
#include <QPointer>

using namespace SectionedArticles;

HotRecomDataController::HotRecomDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

ArticlesPtr HotRecomDataController::bookFromItem(const QJsonObject &item)
{
    ArticlesPtr a = Articles::create();
    a->articleId = JsonFields::number(item.value(QLatin1String("articleId")));
    a->id = a->articleId;
    a->channelId = JsonFields::number(item.value(QLatin1String("channelId")));
    a->title = JsonFields::nullSafeText(item.value(QLatin1String("title")));
    a->author = JsonFields::text(item.value(QLatin1String("author")));
    a->isRecommended = JsonFields::number(item.value(QLatin1String("isRecommend")));
    if (item.contains(QLatin1String("classify")))
        a->category = JsonFields::text(item.value(QLatin1String("classify")));
    a->summary = JsonFields::text(item.value(QLatin1String("summary")));
    a->thumbnail = JsonFields::text(item.value(QLatin1String("listImg")));
    a->smallImage = JsonFields::text(item.value(QLatin1String("smallImg")));
    a->publish = VqDateTool::StringToDate(JsonFields::text(item.value(QLatin1String("date"))));
    a->source = JsonFields::numberText(item.value(QLatin1String("source")));
    a->sourceName = JsonFields::nullSafeText(item.value(QLatin1String("sourceName")));
    a->type = JsonFields::number(item.value(QLatin1String("type")));
    a->url = JsonFields::text(item.value(QLatin1String("url")));
    a->topicId = JsonFields::number(item.value(QLatin1String("topicId")));
    a->topicName = JsonFields::nullSafeText(item.value(QLatin1String("topicName")));
    return a;
}

void HotRecomDataController::getBooksListDataWithChannel(qint64 channel, qint64 page, HandleBlock block,
                                                         bool fromNetwork)
{
    if (!fromNetwork) {
        ArticlesHelper().getBooksListByChannelId(channel, page, kPageSize, this,
                                                 [block = std::move(block)](const ArticlesList &rows) {
                                                     block(HotRecomPage{std::nullopt, rows}, false);
                                                 });
        return;
    }
    const QJsonObject body{{QStringLiteral("channelId"), channel},
                           {QStringLiteral("pageSize"), kPageSize},
                           {QStringLiteral("pageIndex"), page}};
    QPointer<HotRecomDataController> self(this);
    sendHttpRequestWithMsgCode(
        1223, QJsonObject{{QStringLiteral("body"), body}},
        [self, block = std::move(block)](const QJsonValue &result, const QString &error) {
            // An empty reply fails too: the list never waits for ever.
            if (!error.isNull() || !result.isObject()) {
                block(std::nullopt, true);
                return;
            }
            HotRecomPage out;
            out.advertise.emplace();
            ArticlesList all;
            const QJsonArray items =
                rowsOfPage(result.toObject().value(QLatin1String("articleList")).toArray(), kPageSize);
            for (const QJsonValue &value : items) {
                const QJsonObject item = value.toObject();
                const ArticlesPtr book = bookFromItem(item);
                (JsonFields::flag(item.value(QLatin1String("isTop"))) ? *out.advertise : out.bookslist) << book;
                all << book;
            }
            // The list hears of the page once it is written.
            ArticlesHelper().addArticlesList(all, self.data(), [block, out](bool) { block(out, false); });
        });
}
