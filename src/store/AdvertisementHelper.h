#pragma once

#include "store/Advertisement.h"
#include "store/VqTableHelper.h"

#include <QList>

// Table advertisement: each channel's carousel adverts, for showing them
// without a network.
class AdvertisementHelper : public VqTable<AdvertisementHelper>
{
public:
    AdvertisementHelper();
    explicit AdvertisementHelper(VqDBManager &manager);

    // A missing image URL, title or URL is stored as the empty text.
    bool addAdvertisement(const Advertisement &ad);
    // The channel's adverts in the order they were stored.
    QList<Advertisement> listAdvertisementByChannelsId(int channelsId);
    bool deleteAdvertisementByChannelsId(int channelsId);
    bool deleteAllAdvertisement();
    // The same on a connection the caller holds (a task on the database queue).
    static bool deleteAllAdvertisement(SqliteDatabase &db);

protected:
    QString tableName() const override { return QStringLiteral("advertisement"); }
    QString createStatement() const override;
};
