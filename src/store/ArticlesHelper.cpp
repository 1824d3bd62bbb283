/*
 * Reads and writes the articles table, mostly as tasks on the database manager's queue.
 * runStatement and runQuery queue one SQL call and hand its result to the caller's block through
 * the Store::Owner, which drops the result if the owner has gone. A few calls instead run through
 * inDatabase and return with the answer, or use a connection the caller already holds. Page
 * inserts bind one prepared statement inside a transaction and skip rows that fail. Single-field
 * updates look the field up in a fixed property table, so the column name in the SQL always comes
 * from that table.
 */
#include "store/ArticlesHelper.h"

#include "platform/core/Clock.h"
#include "store/StoreLog.h"
#include "store/VqDBManager.h"

#include <QHash>

#include <utility>

namespace {
// A text for a column that stores a missing text as the empty text.
QString storedArticleText(const QString &text)
{
    // Only a null text changes. An empty but non-null text is kept as it is.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
QVariant textOrEmpty(const QString &text)
{
    return storedArticleText(text);
}

// A publish time for an insert: no date is stored as the empty text.
QVariant publishOrEmpty(const QDateTime &date)
{
    // For example, a record with no publish time inserts '' into publish.
    return date.isValid() ? QVariant(date) : QVariant(QString(QLatin1String("")));
}

// A field's value for the one-column update; an invalid QVariant when absent.
QVariant presentText(const QString &text)
{
    // Unlike the insert helpers, a missing value here gives an invalid QVariant, and update()
    // treats that as nothing to write.
    return text.isNull() ? QVariant() : QVariant(text);
}
QVariant presentDate(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// column is the name as written in SQL, and value reads the field from a record.
struct Property
{
    const char *column;
    QVariant (*value)(const Articles &);
};

// Every field the record declares, with its column (compared without regard
// to case: hasRead is the column hasread).
const QHash<QString, Property> &properties()
{
    // Built once on first use. Each key is the lower-cased column name, so "hasRead" and "HASREAD"
    // both find hasread.
    static const QHash<QString, Property> table = [] {
        const std::pair<const char *, QVariant (*)(const Articles &)> fields[] = {
            {"id", [](const Articles &a) { return QVariant(a.id); }},
            {"articleId", [](const Articles &a) { return QVariant(a.articleId); }},
            {"url", [](const Articles &a) { return presentText(a.url); }},
            {"title", [](const Articles &a) { return presentText(a.title); }},
            {"summary", [](const Articles &a) { return presentText(a.summary); }},
            {"publish", [](const Articles &a) { return presentDate(a.publish); }},
            {"html", [](const Articles &a) { return presentText(a.html); }},
            {"author", [](const Articles &a) { return presentText(a.author); }},
            {"source", [](const Articles &a) { return presentText(a.source); }},
            {"sourceName", [](const Articles &a) { return presentText(a.sourceName); }},
            {"thumbnail", [](const Articles &a) { return presentText(a.thumbnail); }},
            {"type", [](const Articles &a) { return QVariant(a.type); }},
            {"smallImage", [](const Articles &a) { return presentText(a.smallImage); }},
            {"originalUrl", [](const Articles &a) { return presentText(a.originalUrl); }},
            {"hitCount", [](const Articles &a) { return QVariant(a.hitCount); }},
            {"channelId", [](const Articles &a) { return QVariant(a.channelId); }},
            {"islike", [](const Articles &a) { return presentDate(a.islike); }},
            {"iscollect", [](const Articles &a) { return presentDate(a.iscollect); }},
            {"isreadlater", [](const Articles &a) { return presentDate(a.isreadlater); }},
            {"hasread", [](const Articles &a) { return presentDate(a.hasRead); }},
            {"isTraced", [](const Articles &a) { return QVariant(a.isTraced); }},
            {"commentcount", [](const Articles &a) { return QVariant(a.commentCount); }},
            {"isHadPraised", [](const Articles &a) { return QVariant(a.isHadPraised); }},
            {"isHadHated", [](const Articles &a) { return QVariant(a.isHadHated); }},
            {"praiseCount", [](const Articles &a) { return QVariant(a.praiseCount); }},
            {"hateCount", [](const Articles &a) { return QVariant(a.hateCount); }},
            {"topicId", [](const Articles &a) { return QVariant(a.topicId); }},
            {"topicName", [](const Articles &a) { return presentText(a.topicName); }},
            {"sectionId", [](const Articles &a) { return QVariant(a.sectionId); }},
            {"orderId", [](const Articles &a) { return QVariant(a.orderId); }},
            {"category", [](const Articles &a) { return presentText(a.category); }},
            {"isRecommended", [](const Articles &a) { return QVariant(a.isRecommended); }},
        };
        QHash<QString, Property> map;
        for (const auto &[column, value] : fields)
            map.insert(QString::fromLatin1(column).toLower(), Property{column, value});
        return map;
    }();
    return table;
}

// Reads every remaining row of the result. A result with no rows gives an empty list.
ArticlesList readAll(SqliteResultSet &rs)
{
    ArticlesList list;
    while (rs.next())
        list.append(Articles::getModelFromRs(rs));
    return list;
}

// The values the list inserts share, in their column order: id, publish,
// source, sourceName, title, summary, commentcount, thumbnail, smallImage,
// type, url, channelId, praiseCount, articleId, originalUrl, topicId,
// topicName, sectionId, orderId. A missing text or publish time is stored as
// the empty text. Bound straight into the statement: a page binds 20 rows.
void bindFirst19ArticleValues(SqliteStatement &insert, const Articles &a)
{
    // Placeholders count from 1, in the column order of the insert statements below.
    const auto text = [&insert](int index, const QString &value) { insert.bindText(index, storedArticleText(value)); };
    insert.bindInt64(1, a.id);
    // A record with no publish time binds '' at 2.
    if (a.publish.isValid())
        insert.bindDate(2, a.publish);
    else
        text(2, QString());
    text(3, a.source);
    text(4, a.sourceName);
    text(5, a.title);
    text(6, a.summary);
    insert.bindInt64(7, a.commentCount);
    text(8, a.thumbnail);
    text(9, a.smallImage);
    insert.bindInt64(10, a.type);
    text(11, a.url);
    insert.bindInt64(12, a.channelId);
    insert.bindInt64(13, a.praiseCount);
    insert.bindInt64(14, a.articleId);
    text(15, a.originalUrl);
    insert.bindInt64(16, a.topicId);
    text(17, a.topicName);
    insert.bindInt64(18, a.sectionId);
    insert.bindInt64(19, a.orderId);
}

// For insert20: the shared 19 values, then isRecommended at 20.
void bindArticleValues20(SqliteStatement &insert, const Articles &a)
{
    bindFirst19ArticleValues(insert, a);
    insert.bindInt64(20, a.isRecommended);
}

// For insert23: isRecommended at 20, then category, author and hitCount at 21 to 23.
void bindArticleValues23(SqliteStatement &insert, const Articles &a)
{
    bindArticleValues20(insert, a);
    insert.bindText(21, storedArticleText(a.category));
    insert.bindText(22, storedArticleText(a.author));
    insert.bindInt64(23, a.hitCount);
}

// For insert21, whose column list puts author at 20 and isRecommended at 21.
void bindArticleValues21(SqliteStatement &insert, const Articles &a)
{
    bindFirst19ArticleValues(insert, a);
    insert.bindText(20, storedArticleText(a.author)); // before isRecommended
    insert.bindInt64(21, a.isRecommended);
}

// Runs the inserts of a page in one transaction; a failed insert (above all
// an id already stored) skips its row. False only when the page as a whole
// could not be written.
bool insertAll(SqliteDatabase &db, const QString &sql, const ArticlesList &list,
               void (*bind)(SqliteStatement &, const Articles &))
{
    // An empty page counts as written and never touches the database.
    if (list.isEmpty())
        return true;
    // If no transaction could be begun, each insert stands on its own and nothing is committed
    // here.
    const bool transaction = db.beginTransaction();
    {
        // The inner scope ends the statement before the commit, so no statement of the page is
        // still open when the transaction ends.
        SqliteStatement insert = db.statement(sql);
        for (const ArticlesPtr &article : list) {
            // Null entries are skipped. Every placeholder is bound again for each row, so no value
            // carries over from the row before.
            if (!article)
                continue;
            bind(insert, *article);
            // The result is not checked, so a failing row, such as one whose id is already stored,
            // leaves the other rows in place.
            insert.run();
        }
    }
    // A failed commit is rolled back, and only then is the page reported as not written.
    if (transaction && !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

// Three column lists. The number in each name is its count of placeholders, and it matches the
// bind function with the same number.
const QString insert20 = QStringLiteral(
    "INSERT INTO "
    "articles(id,publish,source,sourceName,title,summary,commentcount,thumbnail,smallImage,type,url,channelId,"
    "praiseCount,articleId,originalUrl,topicId,topicName,sectionId,orderId,isRecommended) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString insert23 = QStringLiteral(
    "INSERT INTO "
    "articles(id,publish,source,sourceName,title,summary,commentcount,thumbnail,smallImage,type,url,channelId,"
    "praiseCount,articleId,originalUrl,topicId,topicName,sectionId,orderId,isRecommended,category,author,hitCount) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
const QString insert21 = QStringLiteral(
    "INSERT INTO "
    "articles(id,publish,source,sourceName,title,summary,commentcount,thumbnail,smallImage,type,url,channelId,"
    "praiseCount,articleId,originalUrl,topicId,topicName,sectionId,orderId,author,isRecommended) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
} // namespace

ArticlesHelper::ArticlesHelper()
    : ArticlesHelper(*VqDBManager::defaultDBManager())
{}

ArticlesHelper::ArticlesHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString ArticlesHelper::createStatement() const
{
    // The base columns. Those after originalUrl come from laterColumnStatements, which
    // afterCreateDataBase adds by ALTER.
    return QStringLiteral(
        "CREATE TABLE articles (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,articleId long long int,url "
        "varchar(255),title varchar(255),summary varchar(1024),publish datetime,html longtext,author "
        "varchar(64),source varchar(128),sourceName varchar,commentcount INTEGER,thumbnail varchar(255),islike "
        "datetime,iscollect datetime,isreadlater datetime,hasread datetime,isTraced int(10),isHadPraised "
        "int,isHadHated int,praiseCount int,hateCount int,channelId long long int,smallImage varchar,type "
        "int,originalUrl varchar)");
}

// Only a table created here gets the version mark, and dropTable refuses to drop once that version
// is 1 or more.
void ArticlesHelper::didCreateTable()
{
    storeTableVersion(tableVersionKey);
}

QStringList ArticlesHelper::laterColumnStatements() const
{
    return {
        QStringLiteral("alter table articles add column topicId INTEGER"),
        QStringLiteral("alter table articles add column topicName varchar"),
        QStringLiteral("alter table articles add column sectionId INTEGER"),
        QStringLiteral("alter table articles add column orderId INTEGER"),
        QStringLiteral("alter table articles add column isRecommended INTEGER"),
        QStringLiteral("alter table articles add column category varchar(255)"),
        QStringLiteral("alter table articles add column hitCount INTEGER"),
    };
}

void ArticlesHelper::afterCreateDataBase()
{
    // Columns of later versions: each fails harmlessly once it exists.
    for (const QString &sql : laterColumnStatements())
        db().executeUpdate(sql);
    // The channel page reads a channel's rows by publish time (and id, which
    // every index carries).
    db().executeUpdate(
        QStringLiteral("CREATE INDEX IF NOT EXISTS articles_channel_publish ON articles(channelId, publish)"));
}

// Queued, so this returns before the statement runs. The block, if any, gets whether executeUpdate
// succeeded, delivered through owner.
void ArticlesHelper::runStatement(QString sql, QVariantList arguments, Store::Owner owner, BoolBlock block)
{
    manager().dbQueue()->inDatabaseAsync([sql = std::move(sql), arguments = std::move(arguments),
                                          block = std::move(block), owner = std::move(owner)](SqliteDatabase &db) {
        const bool ok = db.executeUpdate(sql, arguments);
        if (block)
            owner.deliver([block, ok] { block(ok); });
    });
}

// Every row is turned into a record on the queue's side. The block gets the whole list, which is
// empty when nothing matched.
void ArticlesHelper::runQuery(QString sql, QVariantList arguments, Store::Owner owner, ListBlock block)
{
    manager().dbQueue()->inDatabaseAsync([sql = std::move(sql), arguments = std::move(arguments),
                                          block = std::move(block), owner = std::move(owner)](SqliteDatabase &db) {
        SqliteResultSet rs = db.executeQuery(sql, arguments);
        ArticlesList list = readAll(rs);
        if (block)
            owner.deliver([block, list = std::move(list)] { block(list); });
    });
}

// The same as runStatement, for callers that hold the SQL and arguments by reference.
void ArticlesHelper::operationWithSql(const QString &sql, const QVariantList &arguments, Store::Owner owner,
                                      BoolBlock result)
{
    runStatement(sql, arguments, std::move(owner), std::move(result));
}

void ArticlesHelper::addArticles(const ArticlesPtr &article, Store::Owner owner, BoolBlock with)
{
    // A null record is answered false through the owner, and nothing is queued.
    if (!article) {
        if (with)
            owner.deliver([with] { with(false); });
        return;
    }
    const Articles &a = *article;
    // Eighteen columns. sectionId, orderId, author, html, category and hitCount are not given and
    // take the table's defaults.
    runStatement(QStringLiteral("INSERT INTO "
                                "articles(id,publish,source,sourceName,title,summary,commentcount,thumbnail,"
                                "smallImage,type,url,channelId,praiseCount,articleId,originalUrl,topicId,topicName,"
                                "isRecommended) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {a.id, publishOrEmpty(a.publish), textOrEmpty(a.source), textOrEmpty(a.sourceName),
                  textOrEmpty(a.title), textOrEmpty(a.summary), a.commentCount, textOrEmpty(a.thumbnail),
                  textOrEmpty(a.smallImage), a.type, textOrEmpty(a.url), a.channelId, a.praiseCount, a.articleId,
                  textOrEmpty(a.originalUrl), a.topicId, textOrEmpty(a.topicName), a.isRecommended},
                 std::move(owner), std::move(with));
}

void ArticlesHelper::addArticlesList(const ArticlesList &list)
{
    // inDatabase runs the task before it returns, as the synchronous findArticlesById relies on,
    // so the list can be captured by reference. insert20 leaves out author, category and hitCount.
    manager().dbQueue()->inDatabase(
        [&list](SqliteDatabase &db) { insertAll(db, insert20, list, bindArticleValues20); });
}

void ArticlesHelper::addArticlesList(const ArticlesList &list, Store::Owner owner, BoolBlock with)
{
    // The list is copied into the task because the caller's list may be gone by the time the task
    // runs. insert23 also writes category, author and hitCount.
    manager().dbQueue()->inDatabaseAsync([list, owner = std::move(owner), with = std::move(with)](SqliteDatabase &db) {
        const bool ok = insertAll(db, insert23, list, bindArticleValues23);
        if (with)
            owner.deliver([with, ok] { with(ok); });
    });
}

void ArticlesHelper::insertOrUpdateArticlesList(const ArticlesList &list, const BoolBlock &with)
{
    // For each record, an id that is already stored gets only its sectionId and orderId refreshed,
    // and a new id is inserted with insert21's columns.
    manager().dbQueue()->inDatabase([&list](SqliteDatabase &db) {
        if (list.isEmpty())
            return;
        const bool transaction = db.beginTransaction();
        // Prepared once, outside the loop, and bound again for each new row.
        SqliteStatement insert = db.statement(insert21);
        for (const ArticlesPtr &article : list) {
            if (!article)
                continue;
            bool stored = false;
            {
                SqliteResultSet rs =
                    db.executeQuery(QStringLiteral("select count(*) as count from articles where id=?"), {article->id});
                // count(*) always yields one row. The inner scope closes the result before the
                // next statement runs.
                stored = rs.next() && rs.int64(QStringLiteral("count")) != 0;
            }
            if (stored)
                db.executeUpdate(QStringLiteral("update articles set sectionId=?,orderId=? where id=?"),
                                 {article->sectionId, article->orderId, article->id});
            else {
                bindArticleValues21(insert, *article);
                insert.run();
            }
        }
        // Drops the statement before the commit, as insertAll does with its inner scope.
        insert = {};
        if (transaction && !db.commit())
            db.rollback();
    });
    // Called on the caller's thread once the synchronous work has run, with true.
    if (with)
        with(true);
}

void ArticlesHelper::deleteArticle(const ArticlesPtr &article)
{
    // Nothing is told of the result: there is no owner and no block.
    if (article)
        runStatement(QStringLiteral("delete from articles where id=?"), {article->id}, Store::noOwner, {});
}

namespace {
// A row is kept when it is collected, saved for later, or referred to by a note. A mark stored as
// NULL, '' or 0 counts as unset.
const QString kDeleteOldArticles =
    QStringLiteral("DELETE FROM articles WHERE (iscollect IS NULL OR iscollect='' OR iscollect=0) AND "
                   "(isreadlater IS NULL OR isreadlater='' OR isreadlater=0) AND id NOT IN (SELECT "
                   "articlesid FROM note WHERE articlesid IS NOT NULL)");
// Empties the body text of every row and keeps the rows themselves.
const QString kClearHtml = QStringLiteral("UPDATE articles SET html=''");
} // namespace

void ArticlesHelper::deleteOldArticle(Store::Owner owner, BoolBlock with)
{
    runStatement(kDeleteOldArticles, {}, std::move(owner), std::move(with));
}

bool ArticlesHelper::deleteOldArticle(SqliteDatabase &db)
{
    return db.executeUpdate(kDeleteOldArticles);
}

void ArticlesHelper::dropTable(Store::Owner owner, BoolBlock with)
{
    // Once the table's stored version is 1 or more, the drop is refused and reported as false
    // through the owner.
    if (storedTableVersion(tableVersionKey) >= 1) {
        if (with)
            owner.deliver([with] { with(false); });
        return;
    }
    runStatement(dropStatement(), {}, std::move(owner), std::move(with));
}

void ArticlesHelper::listArticlesByChannelid(qint64 channelId, const QDateTime &lastPublish, qint64 pageSize,
                                             Store::Owner owner, ListBlock block)
{
    // No cursor means paging back from now.
    const QDateTime limit = lastPublish.isValid() ? lastPublish : Clock::now();
    // The limit is bound as seconds since the epoch. A page size of 0 or less becomes 20.
    runQuery(QStringLiteral("SELECT * FROM articles WHERE channelId=? AND publish<? ORDER BY publish DESC LIMIT ?"),
             {channelId, limit.toSecsSinceEpoch(), pageSize > 0 ? pageSize : 20}, std::move(owner), std::move(block));
}

void ArticlesHelper::listArticlesByChannelid(qint64 channelId, const ArticlesPtr &after, qint64 pageSize,
                                             Store::Owner owner, ListBlock block)
{
    const qint64 size = pageSize > 0 ? pageSize : 20;
    // No anchor row, so this is the first page.
    if (!after) {
        listArticlesByChannelid(channelId, QDateTime(), size, std::move(owner), std::move(block));
        return;
    }
    if (!after->publish.isValid()) {
        // Rows without a publish time come after every dated row and are
        // never listed: nothing follows such a row, so paging ends here.
        runQuery(QStringLiteral("SELECT * FROM articles WHERE 0"), {}, std::move(owner), std::move(block));
        return;
    }
    // Keyset paging on (publish, id) compared as a row value: rows strictly before the anchor,
    // with id breaking ties between equal publish times. For example, an anchor at publish T and
    // id 50 admits (T, 49) and anything earlier than T, but not (T, 51).
    runQuery(QStringLiteral("SELECT * FROM articles WHERE channelId=? AND (publish,id)<(?,?) "
                            "ORDER BY publish DESC, id DESC LIMIT ?"),
             {channelId, after->publish, after->id, size}, std::move(owner), std::move(block));
}

void ArticlesHelper::getBooksListByChannelId(qint64 channelId, qint64 page, qint64 pageSize, Store::Owner owner,
                                             ListBlock block)
{
    // No size means up to 9999 rows. page counts from 1, and 0 or below reads as 1. For example,
    // page 3 with size 10 skips 20 rows.
    const qint64 size = pageSize > 0 ? pageSize : 9999;
    const qint64 offset = qMax<qint64>(0, page - 1) * size;
    manager().dbQueue()->inDatabaseAsync(
        [channelId, size, offset, owner = std::move(owner), block = std::move(block)](SqliteDatabase &db) {
            ArticlesList list;
            SqliteResultSet rs = db.executeQuery(
                QStringLiteral("select * from articles where channelId=? order by orderId asc limit ? offset ?"),
                {channelId, size, offset});
            while (rs.next()) {
                // Only the fields a book list needs are read, so id, html and the marks stay at
                // their defaults.
                auto a = Articles::create();
                a->channelId = rs.int64(QStringLiteral("channelId"));
                a->articleId = rs.int64(QStringLiteral("articleId"));
                a->title = rs.text(QStringLiteral("title"));
                a->summary = rs.text(QStringLiteral("summary"));
                a->thumbnail = rs.text(QStringLiteral("thumbnail"));
                a->smallImage = rs.text(QStringLiteral("smallImage"));
                a->publish = rs.date(QStringLiteral("publish"));
                a->source = rs.text(QStringLiteral("source"));
                a->sourceName = rs.text(QStringLiteral("sourceName"));
                a->type = rs.int64(QStringLiteral("type"));
                a->url = rs.text(QStringLiteral("url"));
                a->topicId = rs.int64(QStringLiteral("topicId"));
                a->topicName = rs.text(QStringLiteral("topicName"));
                a->sectionId = rs.int64(QStringLiteral("sectionId"));
                a->orderId = rs.int64(QStringLiteral("orderId"));
                a->category = rs.text(QStringLiteral("category"));
                a->isRecommended = rs.int64(QStringLiteral("isRecommended"));
                a->author = rs.text(QStringLiteral("author"));
                list.append(a);
            }
            if (block)
                owner.deliver([block, list = std::move(list)] { block(list); });
        });
}

void ArticlesHelper::getTopicsArticlesByTopicsId(qint64 topicId, Store::Owner owner, ListBlock block)
{
    // Listed in ascending orderId.
    runQuery(QStringLiteral("select * from articles where topicId=? order by orderId asc"), {topicId}, std::move(owner),
             std::move(block));
}

void ArticlesHelper::listReadlaterWithResult(Store::Owner owner, ListBlock block)
{
    // A mark of '' or 0 is left out, and a NULL mark fails the comparison too, so only set marks
    // are listed, the latest first.
    runQuery(
        QStringLiteral("SELECT * FROM articles WHERE isreadlater<>'' AND isreadlater !=0 ORDER BY isreadlater DESC"),
        {}, std::move(owner), std::move(block));
}

void ArticlesHelper::listHasReadWithBlock(Store::Owner owner, ListBlock block)
{
    // Only hasread<>'' is tested, and a NULL read time fails it as well. The most recent read
    // comes first.
    runQuery(QStringLiteral("SELECT * from articles WHERE hasread<>'' ORDER BY hasread DESC"), {}, std::move(owner),
             std::move(block));
}

void ArticlesHelper::collectionArticlesListWithResult(Store::Owner owner, ListBlock block)
{
    // Listed by read time, newest first.
    runQuery(QStringLiteral("SELECT * from articles where iscollect<>'' and iscollect!=0 ORDER BY hasread DESC"), {},
             std::move(owner), std::move(block));
}

// The block gets null when no row has the id.
void ArticlesHelper::findArticlesById(qint64 articleId, Store::Owner owner, ArticleBlock with)
{
    manager().dbQueue()->inDatabaseAsync(
        [articleId, owner = std::move(owner), with = std::move(with)](SqliteDatabase &db) {
            ArticlesPtr found;
            SqliteResultSet rs = db.executeQuery(QStringLiteral("SELECT * from articles WHERE id=?"), {articleId});
            if (rs.next())
                found = Articles::getModelFromRs(rs);
            if (with)
                owner.deliver([with, found] { with(found); });
        });
}

ArticlesPtr ArticlesHelper::findArticlesById(qint64 articleId)
{
    ArticlesPtr found;
    manager().dbQueue()->inDatabase([&](SqliteDatabase &db) {
        SqliteResultSet rs = db.executeQuery(QStringLiteral("SELECT * from articles WHERE id=?"), {articleId});
        if (rs.next())
            found = Articles::getModelFromRs(rs);
    });
    // Never returns null. A missing id gives a blank record whose id is 0.
    return found ? found : Articles::create();
}

QList<qint64> ArticlesHelper::listIds()
{
    QList<qint64> ids;
    manager().dbQueue()->inDatabase([&ids](SqliteDatabase &db) {
        // Only rows that hold body text. A NULL html fails <>'' and is left out too.
        SqliteResultSet rs = db.executeQuery(QStringLiteral("SELECT id from  articles where html<>''"));
        while (rs.next())
            ids.append(rs.int64At(0));
    });
    return ids;
}

qint64 ArticlesHelper::getSizeByColumn(const QString &column)
{
    return getSizeByColumn(db(), column);
}

qint64 ArticlesHelper::getSizeByColumn(SqliteDatabase &db, const QString &column)
{
    // Matched without regard to case, and the table's own spelling is what goes into the SQL.
    QString known;
    const QStringList columns = db.columnNames(QStringLiteral("articles"));
    for (const QString &name : columns) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            known = name;
    }
    if (known.isEmpty()) {
        qCCritical(lcStore).noquote() << "no column" << column << "in the articles table";
        return 0;
    }
    // The name is the table's own, quoted as an identifier. LENGTH of a text
    // counts characters; of a blob, bytes.
    SqliteResultSet rs =
        db.executeQuery(QStringLiteral("SELECT SUM(LENGTH(CAST(\"%1\" AS BLOB))) AS size FROM articles").arg(known));
    // Casting to a blob makes LENGTH count bytes. For example, a five-character title with one
    // two-byte character counts 6.
    return rs.next() ? rs.int64(QStringLiteral("size")) : 0;
}

namespace {

// The UPDATE of the body fields a record carries, with its arguments.
std::pair<QString, QVariantList> articleBodyUpdate(const Articles &a)
{
    // Fields are written only when the record carries them. html and url are written when
    // non-null, even if empty, and publish when valid. The other texts are written only when
    // non-empty, so a record without a title keeps the stored one. isTraced is always written, so
    // the SET list is never empty.
    QStringList sets;
    QVariantList arguments;
    const auto set = [&](const char *column, const QVariant &value) {
        sets.append(QLatin1String(column) + QLatin1String("=?"));
        arguments.append(value);
    };
    if (!a.html.isNull())
        set("html", a.html);
    if (!a.url.isNull())
        set("url", a.url);
    if (a.publish.isValid())
        set("publish", a.publish);
    set("isTraced", a.isTraced);
    const std::pair<const char *, const QString *> texts[] = {
        {"title", &a.title},
        {"summary", &a.summary},
        {"author", &a.author},
        {"source", &a.source},
        {"sourceName", &a.sourceName},
        {"thumbnail", &a.thumbnail},
        {"originalUrl", &a.originalUrl},
    };
    for (const auto &[column, text] : texts) {
        if (!text->isEmpty())
            set(column, *text);
    }
    // The id goes last, to fill WHERE id=?.
    arguments.append(a.id);
    return {QStringLiteral("UPDATE articles SET %1 WHERE id=?").arg(sets.join(QLatin1Char(','))), std::move(arguments)};
}

} // namespace

bool ArticlesHelper::updateArticles(const ArticlesPtr &article, Store::Owner owner, BoolBlock with)
{
    // A null record is answered false through the owner, and nothing is queued.
    if (!article) {
        if (with)
            owner.deliver([with] { with(false); });
        return false;
    }
    auto [sql, arguments] = articleBodyUpdate(*article);
    runStatement(std::move(sql), std::move(arguments), std::move(owner), std::move(with));
    return false;
}

QString ArticlesHelper::columnForProperty(const QString &property)
{
    // For example, "HITCOUNT" gives "hitCount", and an unknown name gives a null string.
    const auto it = properties().constFind(property.toLower());
    return it == properties().cend() ? QString() : QString::fromLatin1(it->column);
}

void ArticlesHelper::update(const ArticlesPtr &article, const QString &property, Store::Owner owner,
                            BoolBlock operationResult)
{
    // An unknown field is logged and answered false. So is a null record, or a field with nothing
    // to write, such as a null text or a null QDateTime. A cleared mark at the epoch is a valid
    // date and is written.
    const auto it = properties().constFind(property.toLower());
    if (it == properties().cend())
        qCCritical(lcStore).noquote() << "the article record has no field" << property;
    const QVariant value = (article && it != properties().cend()) ? it->value(*article) : QVariant();
    if (!value.isValid()) {
        // Still through the queue, so results keep their call order.
        manager().dbQueue()->inDatabaseAsync(
            [owner = std::move(owner), operationResult = std::move(operationResult)](SqliteDatabase &) {
                if (operationResult)
                    owner.deliver([operationResult] { operationResult(false); });
            });
        return;
    }
    // The column name is the table's own, never the caller's text.
    runStatement(QStringLiteral("UPDATE articles SET %1=? where id=?").arg(QLatin1String(it->column)),
                 {value, article->id}, std::move(owner), std::move(operationResult));
}

void ArticlesHelper::updateClearHtml(Store::Owner owner, BoolBlock with)
{
    runStatement(kClearHtml, {}, std::move(owner), std::move(with));
}

bool ArticlesHelper::updateClearHtml(SqliteDatabase &db)
{
    return db.executeUpdate(kClearHtml);
}

void ArticlesHelper::updateClearHasread(Store::Owner owner, BoolBlock with)
{
    // Sets every row's read time to '', after which listHasReadWithBlock lists none of them.
    runStatement(QStringLiteral("UPDATE articles SET hasread=''"), {}, std::move(owner), std::move(with));
}

void ArticlesHelper::updateClearHasreadById(qint64 articleId, Store::Owner owner, BoolBlock with)
{
    // The same for one row. This is what ArticleMarks::clearRead queues.
    runStatement(QStringLiteral("UPDATE articles SET hasread='' WHERE id=?"), {articleId}, std::move(owner),
                 std::move(with));
}

void ArticlesHelper::updateArticlesList(const ArticlesList &articles, Store::Owner owner, BoolBlock with)
{
    // The statements are built now, on the caller's side, from the records as they stand, so later
    // changes to the records do not reach the queued task.
    QList<std::pair<QString, QVariantList>> updates;
    for (const ArticlesPtr &article : articles) {
        if (article)
            updates << articleBodyUpdate(*article);
    }
    manager().dbQueue()->inDatabaseAsync(
        [updates = std::move(updates), owner = std::move(owner), with = std::move(with)](SqliteDatabase &db) {
            // One commit for all: a process that dies on the way leaves none of them.
            const bool transaction = !updates.isEmpty() && db.beginTransaction();
            bool ok = true;
            for (const auto &[sql, arguments] : updates)
                ok = db.executeUpdate(sql, arguments) && ok;
            if (transaction && !db.commit()) {
                db.rollback();
                ok = false;
            }
            if (with)
                owner.deliver([with, ok] { with(ok); });
        });
}
