#pragma once

#include <QMetaType>
#include <QString>

// A stored topic.
struct Topics
{
    qint64 topicsId = 0;
    QString channelsNameStr; // section names joined by "-"
    QString contentImgUrl;
    QString titleImgUrl;
    QString topicsDescription;
    QString topicsName;
    qint64 entryId = 0;   // the article row that opened the topic
    qint64 entryType = 0; // kind of that entry
    qint64 sectionId = 0;
    qint64 orderId = 0;
};

Q_DECLARE_METATYPE(Topics)
