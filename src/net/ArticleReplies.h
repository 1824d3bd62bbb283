#pragma once

#include "store/Articles.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// The server's replies that carry articles, each item turned into an
// `Articles` record in one place, so that every screen and the offline
// download read a field by the same rule. A field that is missing, null or
// of the wrong type gives the empty value of its rule (numbers 0, texts no
// text or the empty text, dates none); unknown fields are ignored.
namespace ArticleReplies {

// Whether an item names an article: its "articleId" is a positive whole
// number, as every article's is. An item without one would be stored, and
// shown, as a blank row, and asking for its body would store another.
bool hasArticleId(const QJsonObject &item);

// An advert's type (1027 "imageList"): 0 opens an article, anything else a
// web page.
qint32 advertType(const QJsonObject &item);

// Whether an advert item can be shown and opened: one that opens a web page
// whatever its id, or an article advert with an article id. An article advert
// without one was stored as an advert of id 0, and its tap asked for article
// 0.
bool isAdvertItem(const QJsonObject &item);

// Reads the items of one reply (msgCode), from one list or from several (the
// sections of a topic or of the book categories), leaving out every element
// that is no article: one that is not an object or has no article id (for
// adverts: is no advert item). What was left out is logged once for the whole
// reply, when the reader goes.
class ArticleItems
{
public:
    explicit ArticleItems(int msgCode)
        : m_msgCode(msgCode)
    {}
    ~ArticleItems();
    ArticleItems(const ArticleItems &) = delete;
    ArticleItems &operator=(const ArticleItems &) = delete;

    // The element as an article item; none (and counted) when it is not one.
    std::optional<QJsonObject> item(const QJsonValue &element);
    // The article items of a list, in order.
    QList<QJsonObject> of(const QJsonArray &list);
    // The advert items of a list, in order.
    QList<QJsonObject> advertsOf(const QJsonArray &list);
    int leftOut() const { return m_leftOut; }

private:
    std::optional<QJsonObject> kept(const QJsonValue &element, bool (*usable)(const QJsonObject &));
    QList<QJsonObject> keptOf(const QJsonArray &list, bool (*usable)(const QJsonObject &));

    int m_msgCode;
    int m_read = 0;
    int m_leftOut = 0;
};

// The article items of a reply with one list.
QList<QJsonObject> articleItems(const QJsonArray &list, int msgCode);

// A channel news page (1021): one element of "articleList". The record's
// body, source address, author, category, section, order and marks stay
// empty.
ArticlesPtr newsItem(const QJsonObject &item);

// Article bodies (1023): one element of "articleDetailList". The item's
// "url" is the article's source page (`originalUrl`); counters, marks,
// pictures, type and topic stay empty.
ArticlesPtr detailItem(const QJsonObject &item);

// The book store (1223 book list, 1221 categories): one book item. Its
// "classify" is the book's category, set only when the item has one (1221
// items do not), so an older category is not blanked.
ArticlesPtr bookItem(const QJsonObject &item);

// A topic page (1301): one article of a section; `topicId` is the topic the
// page asked for.
ArticlesPtr topicItem(const QJsonObject &item, qint64 topicId);

} // namespace ArticleReplies
