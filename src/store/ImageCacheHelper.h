#pragma once

#include "store/VqTableHelper.h"

#include <QString>
#include <QVariantMap>

// Table image_cache: which stored file holds the image of a URL.
class ImageCacheHelper : public VqTable<ImageCacheHelper>
{
public:
    ImageCacheHelper();
    explicit ImageCacheHelper(VqDBManager &manager);

    // {"requestkey": URL, "filename": file name}; NO when the URL is stored already.
    bool addImageCache(const QVariantMap &entry);
    // The file name stored for the URL; a null text when there is none.
    QString findImageCacheById(const QString &requestKey);
    bool deleteAllImageCache();
    // The same on a connection the caller holds (a task on the database queue).
    static bool deleteAllImageCache(SqliteDatabase &db);

protected:
    QString tableName() const override { return QStringLiteral("image_cache"); }
    QString createStatement() const override;
};
