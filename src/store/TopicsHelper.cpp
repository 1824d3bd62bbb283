/*
 * Reads and stores topic headers in the topics table through the table base's connection, which is
 * the default manager's unless another manager is given. A read maps one row onto a Topics by
 * column name. An insert binds all ten fields in the order of its column list and, when it fails,
 * only logs a warning.
 */
#include "store/TopicsHelper.h"

#include "store/StoreLog.h"
#include "store/VqDBManager.h"

// Delegates to the other constructor with the default manager.
TopicsHelper::TopicsHelper()
    : TopicsHelper(*VqDBManager::defaultDBManager())
{}

TopicsHelper::TopicsHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString TopicsHelper::createStatement() const
{
    return QStringLiteral(
        "create table if not exists topics (topicsid integer primary key not null,channames varchar(511),contentimg "
        "varchar(255),titleimg varchar(255),description varchar(1024),name varchar(255),entryid integer,entrytype "
        "integer,sectionid integer,orderid integer);");
}

std::optional<Topics> TopicsHelper::getTopicsByTopicsId(qint64 topicsId)
{
    // Only the first row is read; topicsid is the primary key, so there is at most one.
    SqliteResultSet rs = db().executeQuery(QStringLiteral("select topics.* from topics where topicsid =?"), {topicsId});
    if (!rs.next())
        return std::nullopt;
    Topics topics;
    // Names are those of createStatement(), and they are matched without regard to case.
    topics.topicsId = rs.int64(QStringLiteral("topicsid"));
    topics.channelsNameStr = rs.text(QStringLiteral("channames"));
    topics.contentImgUrl = rs.text(QStringLiteral("contentimg"));
    topics.titleImgUrl = rs.text(QStringLiteral("titleimg"));
    topics.topicsDescription = rs.text(QStringLiteral("description"));
    topics.topicsName = rs.text(QStringLiteral("name"));
    topics.entryId = rs.int64(QStringLiteral("entryid"));
    topics.entryType = rs.int64(QStringLiteral("entrytype"));
    topics.sectionId = rs.int64(QStringLiteral("sectionid"));
    topics.orderId = rs.int64(QStringLiteral("orderid"));
    return topics;
}

void TopicsHelper::addTopics(const Topics &topics)
{
    // A plain insert, not OR REPLACE: a clash on topicsid fails it, so the stored row stays.
    const bool stored = db().executeUpdate(
        QStringLiteral("insert into topics "
                       "(topicsid,channames,contentimg,titleimg,description,name,entryid,entrytype,sectionid,orderid) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?)"),
        {topics.topicsId, topics.channelsNameStr, topics.contentImgUrl, topics.titleImgUrl, topics.topicsDescription,
         topics.topicsName, topics.entryId, topics.entryType, topics.sectionId, topics.orderId});
    if (!stored)
        qCWarning(lcStore).noquote() << QStringLiteral("插入专题缓存数据失败");
}
