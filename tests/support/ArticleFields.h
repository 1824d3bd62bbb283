#pragma once

#include "store/Articles.h"

#include <QVariantMap>

namespace lanyu::test {

// Every field of an article record by name, so that a comparison also
// catches a field set that should have stayed empty. A text that is no text
// (null) reads as an invalid value, so it never equals the empty text.
inline QVariantMap articleFields(const Articles &a)
{
    const auto text = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
    return {{"id", a.id},
            {"articleId", a.articleId},
            {"url", text(a.url)},
            {"title", text(a.title)},
            {"summary", text(a.summary)},
            {"publish", a.publish},
            {"html", text(a.html)},
            {"author", text(a.author)},
            {"source", text(a.source)},
            {"sourceName", text(a.sourceName)},
            {"thumbnail", text(a.thumbnail)},
            {"type", a.type},
            {"smallImage", text(a.smallImage)},
            {"originalUrl", text(a.originalUrl)},
            {"hitCount", a.hitCount},
            {"channelId", a.channelId},
            {"islike", a.islike},
            {"iscollect", a.iscollect},
            {"isreadlater", a.isreadlater},
            {"hasRead", a.hasRead},
            {"isTraced", a.isTraced},
            {"commentCount", a.commentCount},
            {"isHadPraised", a.isHadPraised},
            {"isHadHated", a.isHadHated},
            {"praiseCount", a.praiseCount},
            {"hateCount", a.hateCount},
            {"topicId", a.topicId},
            {"topicName", text(a.topicName)},
            {"sectionId", a.sectionId},
            {"orderId", a.orderId},
            {"category", text(a.category)},
            {"isRecommended", a.isRecommended}};
}

} // namespace lanyu::test
