#pragma once

#include "store/Articles.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A topic page in memory: section names and, parallel to them, each
// section's articles.
struct NewsTopics
{
    QStringList channelsNameList;
    QList<ArticlesList> channelsArticleList;
    QString contentImgUrl;
    QString titleImgUrl;
    QString topicsDescription;
    QString topicsName;
};

Q_DECLARE_METATYPE(NewsTopics)
