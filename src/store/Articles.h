#pragma once

#include "store/TQBaseModel.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class Articles;

// An article row is one object shared by every holder (lists, the reading
// page, the news player), so a mark set through one holder is seen by all.
// Hold it only through ArticlesPtr.
using ArticlesPtr = std::shared_ptr<Articles>;
using ArticlesList = QList<ArticlesPtr>;

// The article record and one row of the articles table.
//
// Dates keep three states apart: a null QDateTime is "no date" (the column
// is NULL), QDateTime::fromSecsSinceEpoch(0) is "the epoch" (a cleared mark),
// anything else is a date.
class Articles : public TQDbBaseModel
{
public:
    Articles() = default;
    Articles(const Articles &) = delete;
    Articles &operator=(const Articles &) = delete;

    static ArticlesPtr create() { return std::make_shared<Articles>(); }

    // A new record from a row of a query over the articles table. isTraced
    // and category are not read: the book queries read category themselves.
    static ArticlesPtr getModelFromRs(const ResultRow &rs);

    qint64 id = 0; // row key; equal to articleId
    qint64 articleId = 0;
    QString url;
    QString title;
    QString summary;
    QDateTime publish;
    QString html;
    QString author;
    QString source; // the source's id, as text
    QString sourceName;
    QString thumbnail;
    qint64 type = 0; // 0 news, 1 link, 2 topic, 3 video
    QString smallImage;
    QString originalUrl;
    qint64 hitCount = 0;
    qint64 channelId = 0;
    QDateTime islike;
    QDateTime iscollect;
    QDateTime isreadlater;
    QDateTime hasRead;
    qint64 isTraced = 0;
    qint64 commentCount = 0;
    qint64 isHadPraised = 0;
    qint64 isHadHated = 0;
    qint64 praiseCount = 0;
    qint64 hateCount = 0;
    qint64 topicId = 0;
    QString topicName;
    qint64 sectionId = 0;
    qint64 orderId = 0;
    QString category;
    qint64 isRecommended = 0;
};

Q_DECLARE_METATYPE(ArticlesPtr)
