/*
 * Fills the reading page's article record, from the stored row or from the server's answer, and
 * tells the page of each step through signals. load() takes the opener's record and channel, then
 * waits for the store's lookup, whose callback picks a path in loadData(). On the request path the
 * data controller's answer later comes back through updateArticleContentWithResult().
 * m_outArticles, the record given to load(), gets the read time and read count for the channel's
 * list, while m_articles is the record the page shows.
 */
#include "reading/detail/DetailArticleLoader.h"

#include "net/ArticleReplies.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "reading/DetailViewController.h"
#include "reading/NewsContentArticlesContentDataController.h"
#include "reading/TQCountDataController.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "ui/NotificationNames.h"
#include "util/HtmlParser.h"
#include "util/JsonFields.h"
#include "util/TimeAgo.h"
#include "util/VqDateTool.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReadingLoad, "lanyu.reading")

namespace {

// The body without tags and the entities the speech would read out.
QString plainText(const QString &html)
{
    // Tags go first, then each entity is dropped rather than turned into a character: "a&nbsp;b"
    // becomes "ab".
    return HtmlParser::filterHtmlTag(html)
        .replace(QLatin1String("&nbsp;"), QString())
        .replace(QLatin1String("&rdquo;"), QString())
        .replace(QLatin1String("&ldquo;"), QString());
}

} // namespace

DetailArticleLoader::DetailArticleLoader(NewsContentArticlesContentDataController *dataCtl, QObject *parent)
    : QObject(parent)
    , m_dataCtl(dataCtl)
{}

void DetailArticleLoader::load(const ArticlesPtr &outArticles)
{
    m_outArticles = outArticles;
    // Without an article the channel looked up is 0, so its name is likely empty.
    m_findChannel = ChannelsHelper().findChannelsById(int(m_outArticles ? m_outArticles->channelId : 0));
    // The opening is recorded before the null check, so an opening without an article still
    // counts, under "其他" when the channel has no name.
    AnalyticsClient::shared().event(
        QStringLiteral("xinwentongji"),
        {{QStringLiteral("channel"), m_findChannel.name.isEmpty() ? QStringLiteral("其他") : m_findChannel.name}});

    if (!m_outArticles) {
        qCWarning(lcReadingLoad) << "reading page opened without an article";
        Q_EMIT failed();
        return;
    }
    // m_articles is set only when the lookup answers, to the stored row or null, and loadData()
    // runs only after that.
    ArticlesHelper().findArticlesById(m_outArticles->articleId, this, [this](const ArticlesPtr &stored) {
        m_articles = stored;
        loadData();
    });
}

void DetailArticleLoader::loadData()
{
    // One missing field is enough for the request path: a row with body and title but an invalid
    // publish time is asked for again.
    const bool complete = m_articles && !m_articles->html.isEmpty() && !m_articles->title.isEmpty() &&
                          m_articles->publish.isValid() && !m_articles->sourceName.isEmpty();
    if (complete) {
        loadStoredBody();
        return;
    }
    // Only a missing row is added; an incomplete stored row stays in m_articles so that
    // mergeArticle() can carry its marks and counts onto the answer.
    if (!m_articles)
        m_dataCtl->addArticleToDbWithArticles(m_outArticles);
    initData();
    Q_EMIT marksKnown();
}

void DetailArticleLoader::loadStoredBody()
{
    m_text = plainText(m_articles->html);
    // A publish time still to come cannot be told as time ago, so it shows as a full date with
    // fullDate true.
    if (m_articles->publish <= Clock::now())
        Q_EMIT articleLoaded(timeAgoSinceNow(m_articles->publish), false);
    else
        Q_EMIT articleLoaded(VqDateTool::formatDate(m_articles->publish, QStringLiteral("yyyy-MM-dd HH:mm:ss")), true);
    m_dataCtl->getTheNewestArticlesUserOperationCountWithArticles(m_outArticles);

    markRead();
    m_dataCtl->updateHasReadWithArticles(m_articles);
    TQCountDataController::share()->countArticle(m_articles, TQCountDataController::Read);
    Q_EMIT marksKnown();
}

void DetailArticleLoader::initData()
{
    m_dataCtl->getNewsContentWithArticles(m_outArticles);
}

void DetailArticleLoader::markRead()
{
    // m_outArticles is not null here: both callers run only after load() has passed its null
    // check.
    m_outArticles->hasRead = Clock::now();
    NotificationCenter::defaultCenter().post(kRefreshTableWhenHasRead, QVariant::fromValue(m_findChannel));
}

std::optional<QJsonObject> DetailArticleLoader::detailItem(const QJsonValue &result, const QString &error)
{
    const QJsonArray list = result.toObject().value(QLatin1String("articleDetailList")).toArray();
    // Any non-null error, even an empty string, counts as a failure. The list is read before the
    // checks, but toObject() on a non-object gives an empty object, so an empty list results.
    if (!error.isNull() || !result.isObject() || list.isEmpty())
        return std::nullopt;
    return list.at(0).toObject();
}

ArticlesPtr DetailArticleLoader::mergeArticle(const QJsonObject &item, qint64 articleId, const ArticlesPtr &stored)
{
    // The article asked for, whatever id the answer's item carries.
    ArticlesPtr fresh = ArticleReplies::detailItem(item);
    fresh->id = articleId;
    fresh->articleId = articleId;
    if (stored) {
        fresh->iscollect = stored->iscollect;
        fresh->isreadlater = stored->isreadlater;
        fresh->islike = stored->islike;
        fresh->isHadPraised = stored->isHadPraised;
        fresh->isHadHated = stored->isHadHated;
        fresh->praiseCount = stored->praiseCount;
        fresh->hateCount = stored->hateCount;
        fresh->commentCount = stored->commentCount;
        fresh->hitCount = stored->hitCount;
    }
    return fresh;
}

void DetailArticleLoader::updateArticleContentWithResult(const QJsonValue &result, const QString &error)
{
    const std::optional<QJsonObject> item = detailItem(result, error);
    if (!item) {
        Q_EMIT failed();
        return;
    }
    const QString content = JsonFields::nullSafeText(item->value(QLatin1String("content")));
    // The pictures are counted in the answer's raw content, before the item becomes a record.
    m_imageCount = HtmlParser::parserImgSrc(content).size();
    m_articles = mergeArticle(*item, m_outArticles->articleId, m_articles);
    m_text = plainText(m_articles->html);
    Q_EMIT articleLoaded(VqDateTool::createErlierDate(JsonFields::nullSafeText(item->value(QLatin1String("date")))),
                         false);
    m_dataCtl->getTheNewestArticlesUserOperationCountWithArticles(m_outArticles);
    markRead();
    m_dataCtl->updateHasReadWithArticles(m_articles);
}

void DetailArticleLoader::updateReadCount(qint64 readCount)
{
    // The store is written only when a shown record exists; the opener's record takes the count
    // either way.
    if (m_articles) {
        m_articles->hitCount = readCount;
        ArticlesHelper().update(m_articles, QStringLiteral("hitCount"), Store::noOwner);
    }
    m_outArticles->hitCount = readCount;
    NotificationCenter::defaultCenter().post(kRefreshTableWhenHasRead, QVariant::fromValue(m_findChannel));
}
