#pragma once

#include "common/DownloadState.h"
#include "personal/offline/OfflineDownloadHelper.h"
#include "personal/offline/OfflineDownloadRun.h"
#include "platform/core/NotificationCenter.h"
#include "store/ChannelsHelper.h"
#include "store/SettingValue.h"
#include "support/AppServerFixture.h"
#include "ui/NotificationNames.h"

#include <QJsonArray>
#include <QObject>
#include <QTest>

// What the offline download posted, each notification with a copy of the
// entries as they stood when it arrived on the main thread.
struct ScheduleRecord
{
    QVariantMap userInfo;
    QList<QVariantMap> entries;
    bool isAllComplete() const { return userInfo.value(QStringLiteral("allComplete")).toInt() == 3; }
};

class ScheduleRecorder : public QObject
{
public:
    ScheduleRecorder()
    {
        NotificationCenter::defaultCenter().addObserver(
            this, kOfflineDownloadSchedule, QVariant(), [this](const Notification &n) {
                const auto list = n.userInfo.value(QStringLiteral("listData")).value<OfflineDownloadListPtr>();
                records << ScheduleRecord{n.userInfo, list ? list->entries() : QList<QVariantMap>()};
            });
    }
    QList<ScheduleRecord> records;
    bool ended() const { return !records.isEmpty() && records.last().isAllComplete(); }
};

// The subscribed channels the sample server fills, in channel order.
inline QList<int> subscribedChannelsWithArticles(AppServerFixture &server)
{
    QList<int> ids;
    QSet<int> withArticles;
    for (const QJsonValue &c : server.channels()) {
        if (c[QStringLiteral("articles")].toInt() > 0)
            withArticles.insert(c[QStringLiteral("id")].toInt());
    }
    for (const Channels &c : ChannelsHelper().listSubscribeChannels()) {
        if (withArticles.contains(c.id) && c.id != 10) // 10: the video channel
            ids << c.id;
    }
    return ids;
}

// Only these channels switched on for offline download.
inline void switchOnOnly(const QList<int> &channelIds)
{
    ChannelsHelper channels;
    channels.updateOfflineDownloadAll(0);
    for (int id : channelIds)
        channels.updateOfflineDownloadById(id, 1);
}

inline void setMode(int mode)
{
    SettingValue settings = SettingValue::readSettingValue().value_or(SettingValue());
    settings.offlineDownloadMode = mode;
    SettingValue::writeSettingValue(settings);
}

// Starts a run over the channels switched on, as the page does.
inline OfflineDownloadListPtr startRun(DownloadState &state)
{
    const OfflineDownloadListPtr list = OfflineDownloadHelper::createDownloadValue();
    state.setOfflineDownloadList(list);
    QList<int> ids;
    for (const QVariantMap &entry : list->entries())
        ids << entry.value(QStringLiteral("id")).toInt();
    OfflineDownloadRun::start(&state, ids);
    return list;
}

// The data host's requests of the log whose path starts with prefix.
inline int requestsUnder(AppServerFixture &server, const QString &prefix)
{
    int n = 0;
    for (const QJsonValue &entry : server.requests()) {
        if (entry[QStringLiteral("path")].toString().startsWith(prefix))
            ++n;
    }
    return n;
}
