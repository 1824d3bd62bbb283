#pragma once

#include <QMetaType>
#include <QString>

// A channel, one row of the channels table. Id 0 means no channel.
struct Channels
{
    int id = 0;
    QString name;
    int isSubscribe = 0; // 1: shown as a home tab
    QString sources;     // the source grouping it belongs to
    int offlineDownload = 0;
    QString imageUrl;
    int orderid = 0; // the table sorts by it; listings leave it unfilled
};

Q_DECLARE_METATYPE(Channels)
