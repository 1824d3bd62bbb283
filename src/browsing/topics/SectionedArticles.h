#pragma once

#include "net/ArticleReplies.h"
#include "store/Articles.h"
#include "store/NewsTopics.h"
#include "util/JsonFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

// What the topic page and the book store's categories share: articles in
// named sections, numbered for the store and grouped again when read back.
namespace SectionedArticles {

// The names joined by "-"; null when there is none.
QString joinNames(const QStringList &names);
// The names of a joined text; none for a null or empty text.
QStringList splitNames(const QString &joined);

// A reply's sections: the names of "classify", in order, and for each the
// records of "map"[name] made by `make` (a name missing from the map gives
// an empty section). Elements that are no article are left out, logged once
// for the reply (msgCode).
template <typename Make> NewsTopics sectionsOf(const QJsonObject &reply, int msgCode, Make make)
{
    NewsTopics topics;
    ArticleReplies::ArticleItems items(msgCode);
    const QJsonObject map = reply.value(QLatin1String("map")).toObject();
    for (const QJsonValue &name : reply.value(QLatin1String("classify")).toArray()) {
        topics.channelsNameList << JsonFields::text(name);
        ArticlesList section;
        for (const QJsonObject &item : items.of(map.value(JsonFields::text(name)).toArray()))
            section << make(item);
        topics.channelsArticleList << section;
    }
    return topics;
}

// Gives every record its section index and its index within the section
// (both from 0) and returns them all in one list, section by section.
ArticlesList numberAndFlatten(const QList<ArticlesList> &sections);

// One list per name; each row goes, in the order given, to the list of its
// sectionId; rows whose sectionId names no section are left out.
QList<ArticlesList> groupBySection(const ArticlesList &rows, qsizetype sectionCount);

} // namespace SectionedArticles
