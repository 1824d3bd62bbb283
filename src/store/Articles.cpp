/*
 * Builds one shared article record from the current row of a query, reading each column by its
 * name.
 */
#include "store/Articles.h"

#include "store/ResultRow.h"

ArticlesPtr Articles::getModelFromRs(const ResultRow &rs)
{
    // A fresh record on each call, held through ArticlesPtr, so a mark set on it later is seen by
    // every holder.
    auto a = create();
    a->id = rs.int64(QStringLiteral("id"));
    a->articleId = rs.int64(QStringLiteral("articleId"));
    a->url = rs.text(QStringLiteral("url"));
    a->title = rs.text(QStringLiteral("title"));
    a->summary = rs.text(QStringLiteral("summary"));
    // Date columns go through rs.date. Which of the header's three states (no date, the epoch, a
    // date) a field ends in depends on what the column holds.
    a->publish = rs.date(QStringLiteral("publish"));
    a->html = rs.text(QStringLiteral("html"));
    a->author = rs.text(QStringLiteral("author"));
    a->source = rs.text(QStringLiteral("source"));
    a->sourceName = rs.text(QStringLiteral("sourceName"));
    a->thumbnail = rs.text(QStringLiteral("thumbnail"));
    a->type = rs.int32(QStringLiteral("type"));
    a->smallImage = rs.text(QStringLiteral("smallImage"));
    a->originalUrl = rs.text(QStringLiteral("originalUrl"));
    a->hitCount = rs.int64(QStringLiteral("hitCount"));
    a->channelId = rs.int64(QStringLiteral("channelId"));
    a->islike = rs.date(QStringLiteral("islike"));
    a->iscollect = rs.date(QStringLiteral("iscollect"));
    a->isreadlater = rs.date(QStringLiteral("isreadlater"));
    // The column names hasread and commentcount are all lower case, unlike the field names they
    // fill.
    a->hasRead = rs.date(QStringLiteral("hasread"));
    a->commentCount = rs.int32(QStringLiteral("commentcount"));
    // The praise and hate flags and counts are read as 32-bit values into 64-bit fields.
    a->isHadPraised = rs.int32(QStringLiteral("isHadPraised"));
    a->isHadHated = rs.int32(QStringLiteral("isHadHated"));
    a->praiseCount = rs.int32(QStringLiteral("praiseCount"));
    a->hateCount = rs.int32(QStringLiteral("hateCount"));
    a->topicId = rs.int64(QStringLiteral("topicId"));
    a->topicName = rs.text(QStringLiteral("topicName"));
    a->sectionId = rs.int64(QStringLiteral("sectionId"));
    a->orderId = rs.int64(QStringLiteral("orderId"));
    a->isRecommended = rs.int64(QStringLiteral("isRecommended"));
    return a;
}
