/*
 * Fetches one page of the book store's hot list, either from the local article store or from the
 * server. A server reply's items are split on their isTop flag into top books and other books, the
 * whole page is written to the store, and only after that write finishes is the page handed to the
 * caller. The store route never fails and returns no top-book list.
 */
#include "browsing/books/HotRecomDataController.h"

#include "browsing/topics/SectionedArticles.h"
#include "net/ArticleReplies.h"
#include "store/ArticlesHelper.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QPointer>

using namespace SectionedArticles;

HotRecomDataController::HotRecomDataController(QObject *parent)
    : TessioBaseDataController(parent)
{}

void HotRecomDataController::getBooksListDataWithChannel(qint64 channel, qint64 page, HandleBlock block,
                                                         bool fromNetwork)
{
    // Store route: the rows go out as bookslist with advertise empty, and failed is false.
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
            // Emplaced at once, so a server page with no top books still carries an empty, present
            // advertise list.
            out.advertise.emplace();
            ArticlesList all;
            const QList<QJsonObject> items = ArticleReplies::articleItems(
                rowsOfPage(result.toObject().value(QLatin1String("articleList")).toArray(), kPageSize), 1223);
            for (const QJsonObject &item : items) {
                const ArticlesPtr book = ArticleReplies::bookItem(item);
                (JsonFields::flag(item.value(QLatin1String("isTop"))) ? *out.advertise : out.bookslist) << book;
                all << book;
            }
            // The list hears of the page once it is written.
            ArticlesHelper().addArticlesList(all, self.data(), [block, out](bool) { block(out, false); });
        });
}
