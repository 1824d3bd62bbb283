#pragma once

#include "store/Articles.h"
#include "store/StoreOwner.h"

#include <functional>

// The reader's marks on an article, each written by one verb that every
// screen calls (lists, reading page, library lists). A verb sets the mark on
// the record at once (the record is shared by its holders, so they all see
// it) and queues the write on the store; the write runs to its end whatever
// screen closes meanwhile. Only a verb's `done` block belongs to an owner:
// it is dropped when the owner has gone by then.
namespace ArticleMarks {

using Done = std::function<void(bool stored)>;

// The reader opened the article. The row is added when it is not stored;
// the body fields the record carries are written (the row's other marks
// and counts stay), and the read time becomes now, on the record and in
// the row. Nothing waits for it: a read mark, once given, is never lost to
// a screen that has gone.
void markRead(const ArticlesPtr &article);
// The reader took the article off the history: its read mark is cleared.
void clearRead(const ArticlesPtr &article);

// Set (now) or cleared (the epoch); `done` hears whether the store wrote it.
void setCollected(const ArticlesPtr &article, bool on, Store::Owner owner, Done done = {});
void setReadLater(const ArticlesPtr &article, bool on, Store::Owner owner, Done done = {});
void setLiked(const ArticlesPtr &article, bool on, Store::Owner owner, Done done = {});

} // namespace ArticleMarks
