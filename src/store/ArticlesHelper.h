#pragma once

#include "store/Articles.h"
#include "store/StoreOwner.h"
#include "store/VqTableHelper.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>

#include <functional>

// Table articles: every article the app has received, its body once stored,
// and the reader's marks (read, collected, read later, liked as times;
// praised and trodden as 0/1).
//
// Operations run on the manager's serial database queue, in the order they
// are called (a mark written and a list read right after it see each other).
// The asynchronous ones return at once and call their block once on the main
// thread. Each names the owner of its block before the block (Store::noOwner
// when nothing on screen waits for it); the block is dropped when the owner
// has died by then. Marks: set is the time of the action; collect, read later and like
// are cleared to the epoch, the read mark to the empty text; the lists treat
// NULL and the empty text (and for collect and read later 0) as not set.
class ArticlesHelper : public VqTable<ArticlesHelper>
{
public:
    static constexpr const char *tableVersionKey = "TESSIO_DEFAULT_STORED_TABLE_ARTICLES_VERSION";

    using BoolBlock = std::function<void(bool)>;
    using ListBlock = std::function<void(const ArticlesList &)>;
    using ArticleBlock = std::function<void(const ArticlesPtr &)>;

    ArticlesHelper();
    explicit ArticlesHelper(VqDBManager &manager);

    // Any statement with bound "?" arguments, in the background.
    void operationWithSql(const QString &sql, const QVariantList &arguments, Store::Owner owner, BoolBlock result = {});

    // Inserts: the first insert of an id wins; a later one fails and leaves
    // the stored row as it was.
    // One record (18 columns); NO when the id is stored or the insert failed.
    void addArticles(const ArticlesPtr &article, Store::Owner owner, BoolBlock with = {});
    // A list (20 columns with section and order), synchronously, in one transaction.
    void addArticlesList(const ArticlesList &list);
    // A page from the server (23 columns with category, author and read
    // count), in the background, in one transaction; YES unless the page
    // could not be written at all.
    void addArticlesList(const ArticlesList &list, Store::Owner owner, BoolBlock with = {});
    // Synchronously: a stored id gets only its section and order, a new one
    // the 21-column insert; then `with` on the caller's thread.
    void insertOrUpdateArticlesList(const ArticlesList &list, const BoolBlock &with);

    // Deletes the row; its notes stay.
    void deleteArticle(const ArticlesPtr &article);
    // Deletes the rows neither collected nor read later and without notes.
    void deleteOldArticle(Store::Owner owner, BoolBlock with = {});
    // Kept for maintenance; nothing in the app calls it. Drops the table
    // while its stored version is below 1 (a table made before versions were
    // kept); YES only when it was dropped.
    void dropTable(Store::Owner owner, BoolBlock with = {});

    // A channel page without a network: the channel's rows published before
    // lastPublish (the present time when null, cut to whole seconds), newest
    // first, at most pageSize (0 means 20).
    void listArticlesByChannelid(qint64 channelId, const QDateTime &lastPublish, qint64 pageSize, Store::Owner owner,
                                 ListBlock block);
    // The page after the row `after` (the last row shown; null for the first
    // page): ordered by publish time and then id, so rows published in the
    // same second are neither lost nor repeated. After a row without a
    // publish time the page is empty.
    void listArticlesByChannelid(qint64 channelId, const ArticlesPtr &after, qint64 pageSize, Store::Owner owner,
                                 ListBlock block);
    // Book page (page from 1; size 0 means 9999), by orderId; records without
    // id, body, counters and marks.
    void getBooksListByChannelId(qint64 channelId, qint64 page, qint64 pageSize, Store::Owner owner, ListBlock block);
    void getTopicsArticlesByTopicsId(qint64 topicId, Store::Owner owner, ListBlock block);
    void listReadlaterWithResult(Store::Owner owner, ListBlock block);
    void listHasReadWithBlock(Store::Owner owner, ListBlock block);
    // Collected rows by read mark: cleared read marks first, then newest read,
    // then never read.
    void collectionArticlesListWithResult(Store::Owner owner, ListBlock block);
    // The stored row, or null.
    void findArticlesById(qint64 articleId, Store::Owner owner, ArticleBlock with);
    // Synchronously: the stored row, or an empty record (id 0), never null.
    ArticlesPtr findArticlesById(qint64 articleId);
    // Synchronously: the ids of the rows with a stored body.
    QList<qint64> listIds();
    // The bytes of a column's values over all rows (text counted in its UTF-8
    // bytes; 0 when none has a value); an unknown column is logged and gives 0.
    qint64 getSizeByColumn(const QString &column);

    // Updates the body fields the record carries (html, url, publish when
    // present; isTraced always; title, summary, author, source, sourceName,
    // thumbnail, originalUrl when not empty). Answers false at once.
    bool updateArticles(const ArticlesPtr &article, Store::Owner owner, BoolBlock with = {});
    // The same for each record, in the background, in one transaction;
    // `with` gets YES when every update ran.
    void updateArticlesList(const ArticlesList &articles, Store::Owner owner, BoolBlock with = {});
    // Writes one field of the record into its column. The name is matched
    // against the record's fields ignoring case; an unknown name or an absent
    // value (no date, null text) writes nothing and gives NO.
    void update(const ArticlesPtr &article, const QString &property, Store::Owner owner,
                BoolBlock operationResult = {});
    // Empties every stored body.
    void updateClearHtml(Store::Owner owner, BoolBlock with = {});
    // Clears every read mark to the empty text.
    void updateClearHasread(Store::Owner owner, BoolBlock with = {});
    // Clears the read mark of one article to the empty text.
    void updateClearHasreadById(qint64 articleId, Store::Owner owner, BoolBlock with = {});

    // The column of a record field named without regard to case; empty when
    // the record has no such field.
    static QString columnForProperty(const QString &property);

    // The same on a connection the caller holds: tasks already on the
    // manager's database queue (the cache clear and its measure).
    static qint64 getSizeByColumn(SqliteDatabase &db, const QString &column);
    static bool updateClearHtml(SqliteDatabase &db);
    static bool deleteOldArticle(SqliteDatabase &db);

protected:
    QString tableName() const override { return QStringLiteral("articles"); }
    QString createStatement() const override;
    void didCreateTable() override;
    void afterCreateDataBase() override;
    QStringList laterColumnStatements() const override;

private:
    void runStatement(QString sql, QVariantList arguments, Store::Owner owner, BoolBlock block);
    void runQuery(QString sql, QVariantList arguments, Store::Owner owner, ListBlock block);
};
