/*
 * Keeps each channel's adverts in the advertisement table of the manager's database. Rows get an
 * autoincrement id and are removed along with their channel through the foreign key. Adding writes
 * six of the columns, and listing reads the same six back in the order the rows were added.
 * Deletion works per channel or on the whole table, and one form of the whole-table delete takes a
 * connection the caller already holds.
 */
#include "store/AdvertisementHelper.h"

#include "store/VqDBManager.h"

namespace {
QString orEmpty(const QString &text)
{
    // A null string becomes the empty text, so the column holds '' rather than NULL.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
} // namespace

// The default constructor uses the process-wide manager.
AdvertisementHelper::AdvertisementHelper()
    : AdvertisementHelper(*VqDBManager::defaultDBManager())
{}

AdvertisementHelper::AdvertisementHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString AdvertisementHelper::createStatement() const
{
    // startDate and endDate are declared here but are neither written nor read by this table's
    // calls.
    return QStringLiteral(
        "CREATE TABLE advertisement (id INTEGER PRIMARY KEY AUTOINCREMENT,channelsId INTEGER,endDate DATE,articleId "
        "INTEGER,imageUrl VARCHAR,startDate DATE,title VARCHAR,url VARCHAR,type int,FOREIGN KEY (channelsId) "
        "REFERENCES channels (id) ON DELETE CASCADE);");
}

bool AdvertisementHelper::addAdvertisement(const Advertisement &ad)
{
    // The id comes from AUTOINCREMENT, and the two date columns are not bound, so they stay NULL.
    return db().executeUpdate(
        QStringLiteral("INSERT INTO advertisement(channelsId,articleId,imageUrl,title,url,type) VALUES(?,?,?,?,?,?)"),
        {ad.channelsId, ad.articleId, orEmpty(ad.imageUrl), orEmpty(ad.title), orEmpty(ad.url), ad.type});
}

QList<Advertisement> AdvertisementHelper::listAdvertisementByChannelsId(int channelsId)
{
    QList<Advertisement> list;
    // Ordered by id, which grows with each insert, so rows come back in the order they were added.
    SqliteResultSet rs =
        db().executeQuery(QStringLiteral("select * from advertisement where channelsId=? order by id"), {channelsId});
    while (rs.next()) {
        Advertisement ad;
        // Each Advertisement is filled from the same six columns that addAdvertisement writes.
        ad.channelsId = rs.int32(QStringLiteral("channelsId"));
        ad.articleId = rs.int64(QStringLiteral("articleId"));
        ad.imageUrl = rs.text(QStringLiteral("imageUrl"));
        ad.url = rs.text(QStringLiteral("url"));
        ad.title = rs.text(QStringLiteral("title"));
        ad.type = rs.int32(QStringLiteral("type"));
        list.append(ad);
    }
    return list;
}

bool AdvertisementHelper::deleteAdvertisementByChannelsId(int channelsId)
{
    return db().executeUpdate(QStringLiteral("delete from  advertisement where channelsId=?"), {channelsId});
}

bool AdvertisementHelper::deleteAllAdvertisement()
{
    // Deletes every row of every channel.
    return deleteAllAdvertisement(db());
}

bool AdvertisementHelper::deleteAllAdvertisement(SqliteDatabase &db)
{
    return db.executeUpdate(QStringLiteral("delete  from  advertisement"));
}
