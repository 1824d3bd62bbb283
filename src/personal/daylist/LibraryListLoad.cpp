/*
 * Picks the ids a library list reads first and runs its read in two steps. start numbers each read
 * through TwoStepRead and shows the first rows as soon as they are grouped. It then lays out the
 * whole list off the main thread and shows it through completed. Every callback first checks that
 * its read is still current, so a newer start or a cancel turns older answers into no-ops.
 */
#include "personal/daylist/LibraryListLoad.h"

#include "personal/daylist/DayGroupedList.h"
#include "store/VqDBManager.h"

#include <QMap>

#include <utility>

namespace DayList {

QList<qint64> firstShownIds(const QList<MarkedArticlePages::Key> &keys)
{
    // The grouping of DaySections::build on the keys alone.
    QMap<QString, QList<qint64>> byDay;
    DayListDayTexts days;
    for (const MarkedArticlePages::Key &key : keys)
        byDay[key.hasPublish ? days.dayOf(key.publishMSecs()) : QString()].append(key.id);
    QList<qint64> ids;
    // Walks back from the map's last key, the newest day; the empty key sorts first, so rows
    // without a day come last. With 30 rows on the newest day and 25 on the next, this takes 30
    // and then 10, giving 40.
    for (auto it = byDay.constEnd(); it != byDay.constBegin() && ids.size() < kFirstRows;) {
        --it;
        ids += it.value().mid(0, kFirstRows - ids.size());
    }
    return ids;
}

QList<qint64> firstListedIds(const QList<MarkedArticlePages::Key> &keys)
{
    QList<qint64> ids;
    for (int i = 0; i < keys.size() && i < kFirstRows; ++i)
        ids.append(keys.at(i).id);
    return ids;
}

} // namespace DayList

int TwoStepRead::begin()
{
    // Removals recorded during the previous read mean nothing to this one.
    m_restPending = false;
    m_removed.clear();
    return ++m_current;
}

void TwoStepRead::removed(const ArticlesPtr &article)
{
    // Removals are recorded only while the rest is pending; a read that completed in its first
    // step has nothing left to filter.
    if (m_restPending && article)
        m_removed.insert(article->id);
}

QSet<qint64> TwoStepRead::restArrived()
{
    m_restPending = false;
    return std::exchange(m_removed, {});
}

void LibraryListLoad::start(QObject *context, MarkedArticlePages::List list, Measure measure,
                            std::function<const Sections &()> shown, const Show &show)
{
    const int read = m_read.begin();
    MarkedArticlePages::read(
        *VqDBManager::defaultDBManager(), list, &DayList::firstShownIds, context,
        [this, read, show](const ArticlesList &rows, bool complete) {
            if (!m_read.isCurrent(read))
                return;
            // When complete is false, the rest stays pending, and from then on removals are
            // recorded.
            m_read.firstArrived(complete);
            // A screenful: grouped here, its few titles laid out as the table asks.
            Sections sections;
            sections.build(rows, &DayList::publishDay);
            show(std::move(sections));
        },
        [this, context, read, measure = std::move(measure), shown = std::move(shown), show](const ArticlesList &all) {
            if (!m_read.isCurrent(read))
                return;
            DayList::prepareSections<ArticlesPtr>(
                context, all, &DayList::publishDay, measure, [this, read, shown, show](Sections sections) {
                    if (!m_read.isCurrent(read))
                        return;
                    // shown() is read at this moment, so flags the reader toggled after the first
                    // step carry over.
                    show(completed(std::move(sections), m_read.restArrived(), shown()));
                });
        });
}

LibraryListLoad::Sections LibraryListLoad::completed(Sections whole, const QSet<qint64> &removed, const Sections &shown)
{
    if (!removed.isEmpty())
        whole.removeRows([&removed](const ArticlesPtr &row) { return row && removed.contains(row->id); });
    whole.keepExpandedFlags(shown);
    return whole;
}
