/*
 * Keeps the file name stored for each request key in the image_cache table, using the connection
 * the VqTable base gives as db(). The static delete takes a connection from the caller instead.
 */
#include "store/ImageCacheHelper.h"

#include "store/VqDBManager.h"

ImageCacheHelper::ImageCacheHelper()
    : ImageCacheHelper(*VqDBManager::defaultDBManager())
{}

ImageCacheHelper::ImageCacheHelper(VqDBManager &manager)
    : VqTable(manager)
{}

QString ImageCacheHelper::createStatement() const
{
    return QStringLiteral(
        "CREATE TABLE image_cache (requestkey varchar NOT NULL,filename varchar,PRIMARY KEY(requestkey));");
}

bool ImageCacheHelper::addImageCache(const QVariantMap &entry)
{
    const QString key = entry.value(QStringLiteral("requestkey")).toString();
    const QString file = entry.value(QStringLiteral("filename")).toString();
    // An empty key or empty file name is refused before any statement runs, so this method never
    // stores an empty value.
    if (key.isEmpty() || file.isEmpty())
        return false;
    return db().executeUpdate(QStringLiteral("INSERT INTO image_cache(requestkey,filename) VALUES(?,?)"), {key, file});
}

QString ImageCacheHelper::findImageCacheById(const QString &requestKey)
{
    if (requestKey.isEmpty())
        return {};
    SqliteResultSet rs = db().executeQuery(
        QStringLiteral("SELECT requestkey,filename FROM image_cache where requestkey=?"), {requestKey});
    // A key with no row gives the null text, the same answer as an empty key.
    if (!rs.next())
        return {};
    return rs.text(QStringLiteral("filename"));
}

bool ImageCacheHelper::deleteAllImageCache()
{
    return deleteAllImageCache(db());
}

bool ImageCacheHelper::deleteAllImageCache(SqliteDatabase &db)
{
    return db.executeUpdate(QStringLiteral("delete from image_cache"));
}
