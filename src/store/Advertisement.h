#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// A channel's advert, and the carrier of a web-page target (push messages,
// link rows).
struct Advertisement
{
    QDateTime endDate;   // never filled
    QDateTime startDate; // never filled
    qint64 articleId = 0;
    QString imageUrl;
    QString title;
    QString url;
    int channelsId = 0;
    int type = 0; // 0 opens the reading page, anything else the web page
};

Q_DECLARE_METATYPE(Advertisement)
