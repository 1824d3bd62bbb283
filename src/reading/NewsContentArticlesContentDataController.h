#pragma once

#include "net/TessioBaseDataController.h"
#include "store/Articles.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// What the reading page hears from its data controller. All three are
// required.
class NewsContentArticlesContentDataControllerDelegate
{
public:
    virtual ~NewsContentArticlesContentDataControllerDelegate() = default;
    // The article's counters (command 1043).
    virtual void updateCommentCount(qint64 commentCount, qint64 praiseCount, qint64 hateCount, qint64 readCount) = 0;
    // The outcome of a praise (type 0) or tread (type 1).
    virtual void updateUserActionWithType(qint64 type, bool success) = 0;
    // The body request's outcome as the server call gave it: at most one of
    // the two is set (result undefined means none, a null error text none).
    virtual void updateArticleContentWithResult(const QJsonValue &result, const QString &error) = 0;
};

// The reading page's traffic with the server and its writes to the articles
// table. Only the article's id is read from a record, except by the store
// writes, which take the whole record. Answers reach the delegate on the main
// thread; an answer that arrives after the controller has gone, or while no
// delegate is set, is dropped.
class NewsContentArticlesContentDataController : public TessioBaseDataController
{
    Q_OBJECT
public:
    explicit NewsContentArticlesContentDataController(QObject *parent = nullptr);

    // Not retained: the page sets itself and clears it before it goes.
    void setDelegate(NewsContentArticlesContentDataControllerDelegate *delegate) { m_delegate = delegate; }
    NewsContentArticlesContentDataControllerDelegate *delegate() const { return m_delegate; }

    // Command 1023 with the id as text; the answer goes unchanged to
    // updateArticleContentWithResult.
    void getNewsContentWithArticles(const ArticlesPtr &article);
    // Command 1023 with "collectArticles"; the answer is ignored.
    void collectArticleWithArticles(const ArticlesPtr &article);
    // Command 1043; on success only, updateCommentCount with the counters.
    void getTheNewestArticlesUserOperationCountWithArticles(const ArticlesPtr &article);
    // Command 1101: praise (type 0) or tread (type 1).
    void updateUserActionWithType(qint64 type, const ArticlesPtr &article);
    // Command 1031; the answer is ignored.
    void deleteArticleWithArticle(const ArticlesPtr &article);

    // Store writes, in the background, not awaited.
    void addArticleToDbWithArticles(const ArticlesPtr &article);
    void updateIsHadPraisedWithArticles(const ArticlesPtr &article);
    void updateIsHadHatedWithArticles(const ArticlesPtr &article);
    // The read mark: stores the record when it is not stored yet, writes its
    // body columns and sets the row's read time to now (the record's hasRead
    // too). Marks and counts of a stored row stay as they are.
    void updateHasReadWithArticles(const ArticlesPtr &article);

    // The settings menu list (the caches copy, see SettingMenuList).
    QJsonArray getSettingDataArray() const;
    // "size" of the list's first "fontsize" row, or 120 when there is none.
    double getFontSize() const;

private:
    NewsContentArticlesContentDataControllerDelegate *m_delegate = nullptr;
};
