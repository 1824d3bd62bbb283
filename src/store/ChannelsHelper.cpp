/*
 * Keeps the channels table the home screen reads from. The table is created with a version key and
 * filled with default rows from a statements file, and a table found empty on opening is filled
 * again. When the table is rebuilt, the subscribe and offline flags are copied over by id. Every
 * listing, lookup and update runs synchronously on db() and returns its result directly.
 */
#include "store/ChannelsHelper.h"

#include "store/VqDBManager.h"

#include <QFile>

namespace {
// orderid is left at 0: the listings sort by it but hand back records without it.
Channels channelFromRow(const SqliteResultSet &rs)
{
    Channels channel;
    channel.id = rs.int32(QStringLiteral("id"));
    channel.name = rs.text(QStringLiteral("name"));
    channel.isSubscribe = rs.int32(QStringLiteral("isSubscribe"));
    channel.sources = rs.text(QStringLiteral("sources"));
    channel.offlineDownload = rs.int32(QStringLiteral("offlineDownload"));
    channel.imageUrl = rs.text(QStringLiteral("imageUrl"));
    return channel;
}
} // namespace

ChannelsHelper::ChannelsHelper()
    : ChannelsHelper(*VqDBManager::defaultDBManager())
{}

ChannelsHelper::ChannelsHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString ChannelsHelper::createStatement() const
{
    return QStringLiteral(
        "CREATE TABLE channels (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name varchar(20),isSubscribe "
        "int(11),sources varchar(255),offlineDownload int(11),imageUrl varchar(255),orderid int);");
}

void ChannelsHelper::didCreateTable()
{
    storeTableVersion(tableVersionKey);
    insertDefaultValue();
}

void ChannelsHelper::afterCreateDataBase()
{
    // The home needs its channels: a table left empty (the app ended between
    // making it and filling it) gets the default rows.
    SqliteResultSet rs = db().executeQuery(QStringLiteral("SELECT count(*) FROM channels"));
    // A count query that yields no row counts as not empty, so no default rows are inserted in
    // that case.
    const bool empty = rs.next() && rs.int64At(0) == 0;
    rs.close();
    if (empty)
        insertDefaultValue();
}

// Rows can only be matched by id, so without a shared id column nothing is copied.
void ChannelsHelper::copyIntoRebuiltTable(const QString &oldTable, const QStringList &commonColumns)
{
    if (!commonColumns.contains(QStringLiteral("id"), Qt::CaseInsensitive))
        return;
    // Only the two reader flags carry over. For example, old row 5 with isSubscribe 1 sets new row
    // 5 to 1, while an old NULL leaves the new row's value as it is.
    for (const QString &flag : {QStringLiteral("isSubscribe"), QStringLiteral("offlineDownload")}) {
        if (!commonColumns.contains(flag, Qt::CaseInsensitive))
            continue;
        // flag comes from the fixed list above, and both names are double-quoted as identifiers.
        db().executeUpdate(QStringLiteral("UPDATE channels SET \"%1\" = (SELECT o.\"%1\" FROM \"%2\" o WHERE o.id = "
                                          "channels.id) WHERE id IN (SELECT id FROM \"%2\" WHERE \"%1\" IS NOT NULL)")
                               .arg(flag, oldTable));
    }
}

void ChannelsHelper::insertDefaultValue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    // Invalid UTF-8 decodes to replacement characters, which re-encode to different bytes, so the
    // whole file is skipped.
    if (text.toUtf8() != bytes) // not UTF-8
        return;
    // Each non-blank piece between semicolons runs as its own statement; a failing one is ignored
    // and the rest still run.
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        if (!piece.trimmed().isEmpty())
            db().executeUpdate(piece);
    }
}

QList<Channels> ChannelsHelper::list(const QString &sql)
{
    QList<Channels> channels;
    SqliteResultSet rs = db().executeQuery(sql);
    while (rs.next())
        channels.append(channelFromRow(rs));
    return channels;
}

QList<Channels> ChannelsHelper::listChannels()
{
    // Subscribed channels (1) come before the rest (0), and each group is ordered by orderid.
    return list(QStringLiteral("select * from channels order by isSubscribe desc, orderid asc"));
}

Channels ChannelsHelper::findChannelsById(int channelId)
{
    SqliteResultSet rs = db().executeQuery(QStringLiteral("select * from channels where id=?"), {channelId});
    if (!rs.next())
        return {};
    return channelFromRow(rs);
}

QList<Channels> ChannelsHelper::listSubscribeChannels()
{
    return list(QStringLiteral("select * from channels where isSubscribe=1 order by orderid asc"));
}

QList<Channels> ChannelsHelper::listOfflineDownloadOn()
{
    // A channel must be both subscribed and marked for offline download to be listed.
    return list(
        QStringLiteral("select * from channels where offlineDownload=1 and isSubscribe=1 order by orderid asc"));
}

bool ChannelsHelper::updateIsSubscribeById(int channelId, int isSubscribe)
{
    return db().executeUpdate(QStringLiteral("UPDATE channels SET isSubscribe=? where id=?"), {isSubscribe, channelId});
}

bool ChannelsHelper::updateOfflineDownloadById(int channelId, int offlineDownload)
{
    return db().executeUpdate(QStringLiteral("UPDATE channels SET offlineDownload=? where id=?"),
                              {offlineDownload, channelId});
}

bool ChannelsHelper::updateOfflineDownloadAll(int offlineDownload)
{
    return db().executeUpdate(QStringLiteral("UPDATE channels SET offlineDownload=?"), {offlineDownload});
}

bool ChannelsHelper::dropTable()
{
    // A table whose stored version is 1 or more is kept, and false is returned.
    if (storedTableVersion(tableVersionKey) >= 1)
        return false;
    return db().executeUpdate(dropStatement());
}

bool ChannelsHelper::updateSourcesById(int channelId, const QString &sources)
{
    // Empty text is refused without writing anything.
    if (sources.isEmpty())
        return false;
    return db().executeUpdate(QStringLiteral("UPDATE channels SET sources=? where id=?"), {sources, channelId});
}

bool ChannelsHelper::addChannels(const Channels &channel)
{
    // isSubscribe, sources and offlineDownload stay NULL. An id that is already stored breaks the
    // primary key, so the insert gives false.
    return db().executeUpdate(QStringLiteral("INSERT INTO channels(id,name,imageUrl,orderid) VALUES(?,?,?,?)"),
                              {channel.id, channel.name, channel.imageUrl, channel.orderid});
}

void ChannelsHelper::addChannelsList(const QList<Channels> &channels)
{
    // Results are not checked: one failed insert does not stop the next ones.
    for (const Channels &channel : channels)
        addChannels(channel);
}

bool ChannelsHelper::updateChannels(const Channels &channel)
{
    // Only fields that carry a value are written: null text and 0 numbers are skipped. So a flag
    // can't be cleared to 0 here; the ById setters do that. Example: id 3, name "A", orderid 2
    // gives "UPDATE channels SET name=?,orderid=? where id=?" with arguments A, 2, 3.
    QStringList assignments;
    QVariantList arguments;
    const auto set = [&](const char *column, const QVariant &value) {
        assignments << QLatin1String(column) + QStringLiteral("=?");
        arguments << value;
    };
    const auto text = [&](const char *column, const QString &value) {
        if (!value.isNull())
            set(column, value);
    };
    const auto number = [&](const char *column, int value) {
        if (value != 0)
            set(column, value);
    };
    text("name", channel.name);
    number("isSubscribe", channel.isSubscribe);
    text("sources", channel.sources);
    number("offlineDownload", channel.offlineDownload);
    text("imageUrl", channel.imageUrl);
    number("orderid", channel.orderid);
    // With no field to write, nothing runs and the result is false.
    if (assignments.isEmpty())
        return false;
    arguments << channel.id;
    return db().executeUpdate(
        QStringLiteral("UPDATE channels SET %1 where id=?").arg(assignments.join(QLatin1Char(','))), arguments);
}

bool ChannelsHelper::deleteChannels(const QList<Channels> &keep)
{
    // One bound "?" per kept id: the ids never become statement text.
    QStringList marks;
    QVariantList ids;
    for (const Channels &channel : keep) {
        marks << QStringLiteral("?");
        ids << channel.id;
    }
    // With an empty keep list, SQLite treats "not in ()" as true for every row, so all channels
    // are deleted.
    return db().executeUpdate(
        QStringLiteral("delete from channels where id not in (%1)").arg(marks.join(QLatin1Char(','))), ids);
}

bool ChannelsHelper::deleteById(int channelId)
{
    return db().executeUpdate(QStringLiteral("delete from channels where id=?"), {channelId});
}
