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
