#pragma once

#include "store/Channels.h"
#include "store/VqTableHelper.h"

#include <QList>

// Table channels: the channel list with the reader's subscriptions and
// offline-download choices, filled once from the default rows (":/channels.sql").
class ChannelsHelper : public VqTable<ChannelsHelper>
{
public:
    ChannelsHelper();
    explicit ChannelsHelper(VqDBManager &manager);

    static constexpr const char *defaultRowsResource = ":/channels.sql";
    static constexpr const char *tableVersionKey = "TESSIO_DEFAULT_STORED_TABLE_CHANNELS_VERSION";

    // Runs the ";"-separated statements of the default rows, each on its own,
    // ignoring failures (such as the blank piece after the last ";").
    void insertDefaultValue(const QString &path = QLatin1String(defaultRowsResource));

    // Subscribed channels first, then by order.
    QList<Channels> listChannels();
    // The channel, or an empty record with id 0 when it is not stored.
    Channels findChannelsById(int channelId);
    QList<Channels> listSubscribeChannels();
    // Subscribed channels with offline download on.
    QList<Channels> listOfflineDownloadOn();
    bool updateIsSubscribeById(int channelId, int isSubscribe);
    bool updateOfflineDownloadById(int channelId, int offlineDownload);
    bool updateOfflineDownloadAll(int offlineDownload);

    // Kept for maintenance; nothing in the app calls these.
    // Drops the table while its stored version is below 1 (a table made
    // before versions were kept); YES only when it was dropped.
    bool dropTable();
    // NO for an empty text, which would leave the channel without a grouping.
    bool updateSourcesById(int channelId, const QString &sources);
    // Inserts id, name, imageUrl and orderid; NO when the id is stored.
    bool addChannels(const Channels &channel);
    void addChannelsList(const QList<Channels> &channels);
    // Writes the fields the record sets: texts that are not null, numbers
    // that are not 0 (a new record's values). NO when it sets none.
    bool updateChannels(const Channels &channel);
    // Deletes every channel whose id is none of the list's (all of them for
    // an empty list).
    bool deleteChannels(const QList<Channels> &keep);
    bool deleteById(int channelId);

protected:
    QString tableName() const override { return QStringLiteral("channels"); }
    QString createStatement() const override;
    void didCreateTable() override;
    void afterCreateDataBase() override;
    // The rows are the package's: a table lacking columns is made anew from
    // them, keeping the reader's subscriptions and offline choices by id.
    bool rebuildsWhenColumnsAreMissing() const override { return true; }
    void copyIntoRebuiltTable(const QString &oldTable, const QStringList &commonColumns) override;

private:
    QList<Channels> list(const QString &sql);
};
