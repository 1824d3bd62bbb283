#pragma once

#include "personal/daylist/DaySections.h"
#include "store/Articles.h"
#include "store/MarkedArticlePages.h"

#include <QSet>

#include <functional>

class QObject;

namespace DayList {

// How many rows a library list reads before the rest: more than the tallest
// phone screen shows of the shortest rows.
inline constexpr int kFirstRows = 40;

// The ids a day-grouped list of articles shows first: the first kFirstRows
// rows of its sections (newest day first, the keys' order within a day).
// Any thread.
QList<qint64> firstShownIds(const QList<MarkedArticlePages::Key> &keys);
// The ids a flat list shows first: its first kFirstRows keys. Any thread.
QList<qint64> firstListedIds(const QList<MarkedArticlePages::Key> &keys);

} // namespace DayList

// What a library list read in two steps keeps between them: which read is
// the current one (an earlier read's answers count no more), whether rows are
// still to come, and the ids the reader removed meanwhile.
class TwoStepRead
{
public:
    // A new read; returns its number.
    int begin();
    bool isCurrent(int read) const { return read == m_current; }
    void firstArrived(bool complete) { m_restPending = !complete; }
    // The reader removed the row: the rows still to come leave it out.
    void removed(const ArticlesPtr &article);
    // The rest has come: the ids to leave out of it.
    QSet<qint64> restArrived();
    // What is still to come is dropped.
    void cancel() { begin(); }
    bool restPending() const { return m_restPending; }

private:
    int m_current = 0;
    bool m_restPending = false;
    QSet<qint64> m_removed;
};

// The read of a day-grouped library list (collections, history) in two steps:
// its first screenful is shown as soon as it is read, every row once the
// whole list has been read and laid out off the main thread. The list the
// reader sees then is the one a single read would have given, less the rows
// removed meanwhile; each day keeps the expanded flag the reader gave it.
class LibraryListLoad
{
public:
    using Sections = DaySections<ArticlesPtr>;
    // Lays titles out ahead (any thread), as the list's cell does.
    using Measure = std::function<void(const ArticlesList &)>;
    // Shows the sections; `shown` gives the ones on screen now.
    using Show = std::function<void(Sections sections)>;

    // Reads the list again; what an earlier read has still to bring is dropped.
    void start(QObject *context, MarkedArticlePages::List list, Measure measure,
               std::function<const Sections &()> shown, const Show &show);
    // The reader removed the row: the rows still to come leave it out.
    void removed(const ArticlesPtr &article) { m_read.removed(article); }
    // The list was emptied: what is still to come is dropped.
    void cancel() { m_read.cancel(); }
    // Whether rows are still to come.
    bool loading() const { return m_read.restPending(); }
    // The whole list as the reader sees it once the rest has come: without
    // the rows removed meanwhile, each day with the flag it has on screen.
    static Sections completed(Sections whole, const QSet<qint64> &removed, const Sections &shown);

private:
    TwoStepRead m_read;
};
