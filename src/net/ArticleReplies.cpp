/*
 * Turns the server's JSON article items into `Articles` records, and filters item lists before
 * that. An `ArticleItems` reader counts every element that passes through `kept`, and every one it
 * rejects. `keptOf` runs `kept` over a whole array, so one reader used across several lists of a
 * reply adds up their counts. Its destructor then warns once if anything was dropped. Each builder
 * (`newsItem`, `detailItem`, `bookItem`, `topicItem`) creates a fresh record, sets both id fields
 * through `setIds`, and copies the fields its reply carries through the `JsonFields` readers. Key
 * lookup and date parsing go through `field` and `serverTime`, so they behave the same in every
 * builder.
 */
#include "net/ArticleReplies.h"

#include "util/JsonFields.h"
#include "util/VqDateTool.h"

#include <QLoggingCategory>

namespace {

// Warnings about items that were left out go under this category, so they can be turned on or off
// by its name.
Q_LOGGING_CATEGORY(lcArticleReplies, "lanyu.net.replies")

QJsonValue field(const QJsonObject &item, const char *key)
{
    // Wraps the key as Latin-1 for `QJsonObject::value`; a missing key gives an undefined value,
    // which the `JsonFields` readers turn into their empty value.
    return item.value(QLatin1String(key));
}

// The server's time text "yyyyMMddHHmmss" in local time; no date when it
// does not parse or is not text.
QDateTime serverTime(const QJsonObject &item)
{
    return VqDateTool::StringToDate(JsonFields::text(field(item, "date")));
}

// "articleId" into both keys of the record.
void setIds(Articles &a, const QJsonObject &item)
{
    a.id = JsonFields::number(field(item, "articleId"));
    // Both keys always hold the same number, and an item without "articleId" gives 0 in both.
    a.articleId = a.id;
}

} // namespace

namespace ArticleReplies {

bool hasArticleId(const QJsonObject &item)
{
    // The item is rejected both when `wholeNumber` gives none and when the value is 0 or below: an
    // id of 12 passes, 0 or -5 does not.
    const std::optional<qint64> id = JsonFields::wholeNumber(field(item, "articleId"));
    return id && *id > 0;
}

qint32 advertType(const QJsonObject &item)
{
    // A missing "type" reads as 0, so an item without one counts as an article advert and then
    // needs an article id.
    return qint32(JsonFields::number(field(item, "type")));
}

bool isAdvertItem(const QJsonObject &item)
{
    // Examples: type 0 with articleId 7 is kept; type 3 without an id is kept; type 0 without an
    // id is left out.
    return advertType(item) != 0 || hasArticleId(item);
}

ArticleItems::~ArticleItems()
{
    // Only a reply that dropped something logs; `m_read` covers every element seen by `kept`,
    // across all the lists this reader went through.
    if (m_leftOut > 0)
        qCWarning(lcArticleReplies).nospace() << "reply " << m_msgCode << ": " << m_leftOut << " of " << m_read
                                              << " items left out, no article or no valid article id";
}

std::optional<QJsonObject> ArticleItems::kept(const QJsonValue &element, bool (*usable)(const QJsonObject &))
{
    // Counted before the test, so `m_read` includes the elements left out: three elements with one
    // rejected log "1 of 3".
    ++m_read;
    // `usable` only ever sees an object, because a non-object fails the first test.
    if (element.isObject() && usable(element.toObject()))
        return element.toObject();
    ++m_leftOut;
    return std::nullopt;
}

QList<QJsonObject> ArticleItems::keptOf(const QJsonArray &list, bool (*usable)(const QJsonObject &))
{
    QList<QJsonObject> items;
    // Room is reserved for every element; elements that are left out only leave capacity unused.
    items.reserve(list.size());
    for (const QJsonValue &element : list) {
        // Each element goes through `kept`, so both counters grow for the whole array before the
        // list is returned.
        if (std::optional<QJsonObject> one = kept(element, usable))
            items << std::move(*one);
    }
    return items;
}

std::optional<QJsonObject> ArticleItems::item(const QJsonValue &element)
{
    return kept(element, &hasArticleId);
}

QList<QJsonObject> ArticleItems::of(const QJsonArray &list)
{
    return keptOf(list, &hasArticleId);
}

QList<QJsonObject> ArticleItems::advertsOf(const QJsonArray &list)
{
    return keptOf(list, &isAdvertItem);
}

QList<QJsonObject> articleItems(const QJsonArray &list, int msgCode)
{
    // A temporary reader: its destructor runs at the end of this full expression, after the list
    // is built, so a warning for this one list is logged at once.
    return ArticleItems(msgCode).of(list);
}

ArticlesPtr newsItem(const QJsonObject &item)
{
    // Each builder starts from a new record, so any field the builder does not set keeps the
    // record's default.
    ArticlesPtr a = Articles::create();
    setIds(*a, item);
    a->channelId = JsonFields::number(field(item, "channelId"));
    a->commentCount = qint32(JsonFields::number(field(item, "commentCount")));
    a->publish = serverTime(item);
    // The source's id as text: a number gives its decimal digits.
    a->source = JsonFields::idText(field(item, "source"));
    a->sourceName = JsonFields::nullSafeText(field(item, "sourceName"));
    a->summary = JsonFields::text(field(item, "summary"));
    a->title = JsonFields::nullSafeText(field(item, "title"));
    a->praiseCount = JsonFields::number(field(item, "praiseCount"));
    a->url = JsonFields::text(field(item, "url"));
    // A null picture stays no text: the list shows no picture for it.
    a->smallImage = JsonFields::text(field(item, "smallImg"));
    a->thumbnail = JsonFields::text(field(item, "thumbnail"));
    a->type = qint32(JsonFields::number(field(item, "type")));
    a->topicId = JsonFields::number(field(item, "topicId"));
    a->topicName = JsonFields::nullSafeText(field(item, "topicName"));
    a->isRecommended = JsonFields::number(field(item, "isRecommend"));
    a->hitCount = JsonFields::number(field(item, "hit"));
    return a;
}

ArticlesPtr detailItem(const QJsonObject &item)
{
    ArticlesPtr a = Articles::create();
    setIds(*a, item);
    a->html = JsonFields::nullSafeText(field(item, "content"));
    a->summary = JsonFields::text(field(item, "summary"));
    a->title = JsonFields::nullSafeText(field(item, "title"));
    a->publish = serverTime(item);
    a->originalUrl = JsonFields::nullSafeText(field(item, "url"));
    a->channelId = JsonFields::number(field(item, "channelId"));
    a->sourceName = JsonFields::nullSafeText(field(item, "sourceName"));
    a->source = JsonFields::int32Text(field(item, "source"));
    return a;
}

ArticlesPtr bookItem(const QJsonObject &item)
{
    ArticlesPtr a = Articles::create();
    setIds(*a, item);
    a->channelId = JsonFields::number(field(item, "channelId"));
    a->title = JsonFields::nullSafeText(field(item, "title"));
    a->author = JsonFields::text(field(item, "author"));
    a->isRecommended = JsonFields::number(field(item, "isRecommend"));
    // `contains` is also true for a "classify" that is null; such an item sets the category to no
    // text.
    if (item.contains(QLatin1String("classify")))
        a->category = JsonFields::text(field(item, "classify"));
    a->summary = JsonFields::text(field(item, "summary"));
    a->thumbnail = JsonFields::text(field(item, "listImg"));
    a->smallImage = JsonFields::text(field(item, "smallImg"));
    a->publish = serverTime(item);
    a->source = JsonFields::idText(field(item, "source"));
    a->sourceName = JsonFields::nullSafeText(field(item, "sourceName"));
    a->type = JsonFields::number(field(item, "type"));
    a->url = JsonFields::text(field(item, "url"));
    a->topicId = JsonFields::number(field(item, "topicId"));
    a->topicName = JsonFields::nullSafeText(field(item, "topicName"));
    return a;
}

ArticlesPtr topicItem(const QJsonObject &item, qint64 topicId)
{
    ArticlesPtr a = Articles::create();
    setIds(*a, item);
    a->summary = JsonFields::text(field(item, "summary"));
    a->author = JsonFields::text(field(item, "author"));
    a->title = JsonFields::text(field(item, "title"));
    a->source = JsonFields::idText(field(item, "source"));
    a->sourceName = JsonFields::text(field(item, "sourceName"));
    a->smallImage = JsonFields::text(field(item, "smallImg"));
    a->url = JsonFields::text(field(item, "url"));
    a->type = JsonFields::number(field(item, "type"));
    a->publish = serverTime(item);
    // The topic comes from the caller, not from the item, so every article of the page gets the
    // topic that was asked for, whatever its item says.
    a->topicId = topicId;
    return a;
}

} // namespace ArticleReplies
