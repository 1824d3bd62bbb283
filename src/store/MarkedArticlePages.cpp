/*
 * Reads a library list in two steps inside one task on the database queue. markedListFilter gives
 * the tail of the list's query. readMarkedKeys reads only ids and publish times through that tail,
 * pick chooses the ids shown first, and readMarkedRows loads only those rows. When those rows are
 * not the whole list, every row is read and put back in the keys' order. Both reads share one
 * transaction, and each result reaches its block through the owner.
 */
#include "store/MarkedArticlePages.h"

#include "store/VqDBManager.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace MarkedArticlePages {

namespace {

// The mark and order of each list, as ArticlesHelper's list queries have them.
QString markedListFilter(List list)
{
    // Each tail starts at FROM, so a caller can put either the key columns or every column in
    // front of it. A value outside the three cases gives the empty text.
    switch (list) {
    case List::Collected:
        return QStringLiteral("FROM articles where iscollect<>'' and iscollect!=0 ORDER BY hasread DESC");
    case List::Read:
        return QStringLiteral("FROM articles WHERE hasread<>'' ORDER BY hasread DESC");
    case List::ReadLater:
        return QStringLiteral("FROM articles WHERE isreadlater<>'' AND isreadlater !=0 ORDER BY isreadlater DESC");
    }
    return {};
}

QList<Key> readMarkedKeys(SqliteDatabase &db, const QString &filter)
{
    QList<Key> keys;
    SqliteResultSet rs = db.executeQuery(QStringLiteral("SELECT id, publish ") + filter);
    while (rs.next()) {
        Key key;
        key.id = rs.int64At(0);
        // A NULL publish is kept apart from 0 here, so publish() can answer no date instead of the
        // epoch.
        key.hasPublish = !rs.isNullAt(1);
        key.publishSeconds = rs.realAt(1);
        keys.append(key);
    }
    return keys;
}

// The rows of the ids, in the ids' order (an id no longer stored is left out).
ArticlesList readMarkedRows(SqliteDatabase &db, const QList<qint64> &ids)
{
    // With no ids, the function answers an empty list without querying.
    if (ids.isEmpty())
        return {};
    QStringList marks;
    QVariantList arguments;
    // Each id gets its own bound "?" rather than being written into the SQL; three ids give "IN
    // (?,?,?)".
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        arguments << id;
    }
    QHash<qint64, ArticlesPtr> byId;
    SqliteResultSet rs = db.executeQuery(
        QStringLiteral("SELECT * FROM articles WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))), arguments);
    while (rs.next()) {
        ArticlesPtr row = Articles::getModelFromRs(rs);
        byId.insert(row->id, row);
    }
    // The rows are rebuilt in the ids' order, whatever order the query returned them in. For ids
    // [7,3,9] where 3 is no longer stored, the result is rows 7 and 9.
    ArticlesList rows;
    rows.reserve(ids.size());
    for (qint64 id : ids) {
        if (ArticlesPtr row = byId.value(id))
            rows.append(row);
    }
    return rows;
}

} // namespace

QDateTime Key::publish() const
{
    if (!hasPublish)
        return {};
    return QDateTime::fromMSecsSinceEpoch(publishMSecs());
}

void read(VqDBManager &manager, List list, Pick pick, Store::Owner owner, FirstBlock first, ListBlock rest)
{
    // The filter is built here on the calling thread. pick, owner and both blocks are moved into
    // the task, which runs later on the queue's connection.
    manager.dbQueue()->inDatabaseAsync([filter = markedListFilter(list), pick = std::move(pick),
                                        owner = std::move(owner), first = std::move(first),
                                        rest = std::move(rest)](SqliteDatabase &db) {
        // A deferred transaction only reads: the snapshot starts at the first query.
        const bool snapshot = db.executeUpdate(QStringLiteral("BEGIN"));
        const QList<Key> keys = readMarkedKeys(db, filter);
        const ArticlesList shownFirst = readMarkedRows(db, pick(keys));
        // The first rows are the whole list only when they are as many as the keys. For example,
        // 20 picked out of 3000 keys gives false, and the second read follows.
        const bool complete = shownFirst.size() == keys.size();
        owner.deliver([first, shownFirst, complete] { first(shownFirst, complete); });
        if (!complete) {
            // The map is seeded with the rows already handed to first, so the full read reuses
            // those same objects for their ids and only builds the missing ones.
            QHash<qint64, ArticlesPtr> byId;
            byId.reserve(keys.size());
            for (const ArticlesPtr &row : shownFirst)
                byId.insert(row->id, row);
            // This uses the same filter inside the same transaction, so it sees the same rows the
            // keys came from.
            SqliteResultSet rs = db.executeQuery(QStringLiteral("SELECT * ") + filter);
            const int idColumn = rs.columnIndex(QStringLiteral("id"));
            while (rs.next()) {
                const qint64 id = rs.int64At(idColumn);
                if (!byId.contains(id))
                    byId.insert(id, Articles::getModelFromRs(rs));
            }
            rs.close();
            // In the keys' order, whatever order the query gives rows that
            // tie: the rows shown first stay the list's beginning.
            ArticlesList all;
            all.reserve(keys.size());
            for (const Key &key : keys) {
                if (ArticlesPtr row = byId.value(key.id))
                    all.append(row);
            }
            owner.deliver([rest, all = std::move(all)] { rest(all); });
        }
        // COMMIT runs only when BEGIN succeeded. After a failed BEGIN, each query ran in
        // autocommit with its own snapshot.
        if (snapshot)
            db.executeUpdate(QStringLiteral("COMMIT"));
    });
}

} // namespace MarkedArticlePages
