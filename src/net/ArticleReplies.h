#pragma once

#include "store/Articles.h"

#include <QJsonObject>

// The server's replies that carry articles, each item turned into an
// `Articles` record in one place, so that every screen and the offline
// download read a field by the same rule. A field that is missing, null or
// of the wrong type gives the empty value of its rule (numbers 0, texts no
// text or the empty text, dates none); unknown fields are ignored.
namespace ArticleReplies {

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
