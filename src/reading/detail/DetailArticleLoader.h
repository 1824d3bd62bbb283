#pragma once

#include "store/Articles.h"
#include "store/Channels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

#include <optional>

class NewsContentArticlesContentDataController;

// The article behind the reading page. A stored row whose body, title,
// publish time and source name are all there shows without a request;
// otherwise the row is stored when missing and the body asked for (1023),
// the answer merged into a record that keeps the stored row's marks and
// counts. Both paths mark the article read for its channel's list and ask
// for the counters (1043); only the stored path counts a read (1217).
//
// The page hears of each step through the signals and asks the data
// controller's answers to be handled here.
class DetailArticleLoader : public QObject
{
    Q_OBJECT
public:
    DetailArticleLoader(NewsContentArticlesContentDataController *dataCtl, QObject *parent);

    // Finds the article's channel, records the opening, then looks the
    // article up in the store. Without an article, fails.
    void load(const ArticlesPtr &outArticles);
    // Asks the server for the body (again, after a failure).
    void initData();
    // The body request's answer, as the data controller gives it.
    void updateArticleContentWithResult(const QJsonValue &result, const QString &error);
    // The counters' read count goes to the records (stored too) and the
    // channel's list hears of it.
    void updateReadCount(qint64 readCount);

    // The article item of a body request's answer: none when the request
    // failed, or when its answer holds neither result nor error or no item,
    // so that the page never stays loading without a way to retry.
    static std::optional<QJsonObject> detailItem(const QJsonValue &result, const QString &error);
    // The record an answer's item makes for article `articleId`. A stored
    // row's marks and counts stay with the article, so what the reader did
    // to it (collected, praised...) is not offered again.
    static ArticlesPtr mergeArticle(const QJsonObject &item, qint64 articleId, const ArticlesPtr &stored);

    // The article shown: the stored row, or the record built from the
    // server's answer; null while none is known.
    ArticlesPtr articles() const { return m_articles; }
    // The article's channel row (id 0 when the channel is not stored).
    const Channels &findChannel() const { return m_findChannel; }
    // The body as plain text, for listening.
    QString text() const { return m_text; }
    // The pictures in a body from the server.
    qint64 imageCount() const { return m_imageCount; }

Q_SIGNALS:
    // The body is in articles(). `dateText` is the publish time as the page
    // shows it; a full date (a stored time still to come) shrinks to fit.
    void articleLoaded(const QString &dateText, bool fullDate);
    // articles() holds the stored row's marks: after the store's answer
    // when the body must be asked for, and after a stored body loaded.
    void marksKnown();
    // No article, or the body request failed.
    void failed();

private:
    void loadData();
    void loadStoredBody();
    void markRead();

    NewsContentArticlesContentDataController *m_dataCtl;
    ArticlesPtr m_outArticles;
    ArticlesPtr m_articles;
    Channels m_findChannel;
    QString m_text;
    qint64 m_imageCount = 0;
};
