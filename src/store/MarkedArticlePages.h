#pragma once

#include "store/Articles.h"
#include "store/StoreOwner.h"

#include <QDateTime>
#include <QList>

#include <functional>

class VqDBManager;

// The reader's library lists (collected, read, read later) read in two steps,
// so that a list of thousands of articles shows its first rows at once: the
// rows the list shows first, then every row. The lists, their marks and their
// orders are those of ArticlesHelper's list queries.
namespace MarkedArticlePages {

enum class List { Collected, Read, ReadLater };

// A row of a list as its order needs it, read without the rest of the row:
// the id and the stored publish time.
struct Key
{
    qint64 id = 0;
    bool hasPublish = false;   // false for NULL
    double publishSeconds = 0; // seconds since 1970, as a row's date reads them

    // The publish time as Articles::getModelFromRs reads it (no date for NULL).
    QDateTime publish() const;
    // Its milliseconds since 1970 (when hasPublish).
    qint64 publishMSecs() const { return qRound64(publishSeconds * 1000.0); }
};

// Which ids the list shows first, in the order it shows them; runs on the
// store's queue, so it must touch nothing but its argument.
using Pick = std::function<QList<qint64>(const QList<Key> &keys)>;
using ListBlock = std::function<void(const ArticlesList &)>;
using FirstBlock = std::function<void(const ArticlesList &rows, bool complete)>;

// One task on the store's queue, inside one read transaction (a snapshot:
// both steps see the same rows, whatever another connection writes
// meanwhile): reads the keys of the list in its query's order, asks pick
// which of them show first, and hands first their rows in pick's order, with
// whether they are the whole list. When they are not, it then reads every
// row of the list in the query's order, the rows already handed to first
// being the same records, and hands them to rest. A failed query gives an
// empty list. Both blocks run on the main thread unless the owner has died.
void read(VqDBManager &manager, List list, Pick pick, Store::Owner owner, FirstBlock first, ListBlock rest);

} // namespace MarkedArticlePages
