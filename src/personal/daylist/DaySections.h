#pragma once

#include "platform/widgets/IndexPath.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>

// The day a row is listed under: its time as "yyyy-MM-dd" in local time; no
// time gives the empty text.
QString dayListDayText(const QDateTime &time);

// The day texts of many times given as milliseconds since 1970, each the
// text dayListDayText gives: the local date comes from the C library's
// conversion (the one Qt's local time makes in that range, without Qt's cost
// per time), and each day's text is made once. Times outside that range take
// dayListDayText's own way. One object per thread.
class DayListDayTexts
{
public:
    QString dayOf(qint64 msecsSinceEpoch);

private:
    QHash<int, QString> m_byDate; // local year * 10000 + month * 100 + day
};

// One day of a day-grouped list: the day text and the rows of that day.
template <typename Item> struct DaySection
{
    QString day;
    QList<Item> rows;
};

// The sections of a day-grouped list (the reader's collections, history and
// notes): one section per day, the newest day first (rows without a day
// last), each row in the order the rows came, and per section whether it is
// expanded. A section that has no expanded flag (past the end of the flags)
// counts as expanded, so the flags are never read past their end.
template <typename Item> class DaySections
{
public:
    // Groups the rows by dayOf(row) (a day text); every section starts expanded.
    template <typename DayOf> void build(const QList<Item> &rows, DayOf dayOf)
    {
        QMap<QString, QList<Item>> byDay;
        for (const Item &row : rows)
            byDay[dayOf(row)].append(row);
        m_sections.clear();
        m_sections.reserve(byDay.size());
        // "yyyy-MM-dd" sorts as the days do; the empty text sorts first and so comes last.
        for (auto it = byDay.constEnd(); it != byDay.constBegin();) {
            --it;
            m_sections.append({it.key(), it.value()});
        }
        m_expanded = QList<bool>(m_sections.size(), true);
    }
    void clear()
    {
        m_sections.clear();
        m_expanded.clear();
    }

    const QList<DaySection<Item>> &listData() const { return m_sections; }
    QStringList keysArray() const
    {
        QStringList keys;
        keys.reserve(m_sections.size());
        for (const DaySection<Item> &section : m_sections)
            keys << section.day;
        return keys;
    }
    const QList<bool> &switchArray() const { return m_expanded; }

    int sectionCount() const { return int(m_sections.size()); }
    bool isEmpty() const { return m_sections.isEmpty(); }
    int itemCount() const
    {
        int count = 0;
        for (const DaySection<Item> &section : m_sections)
            count += int(section.rows.size());
        return count;
    }
    QString dayOf(int section) const
    {
        return section >= 0 && section < sectionCount() ? m_sections[section].day : QString();
    }
    bool isExpanded(int section) const { return section < 0 || section >= m_expanded.size() || m_expanded.at(section); }
    void toggle(int section)
    {
        if (section < 0 || section >= m_expanded.size())
            return;
        m_expanded[section] = !m_expanded[section];
    }
    // The rows the table shows: none while the section is collapsed.
    int rowCount(int section) const
    {
        if (section < 0 || section >= sectionCount() || !isExpanded(section))
            return 0;
        return int(m_sections[section].rows.size());
    }
    bool contains(const IndexPath &path) const
    {
        return path.section >= 0 && path.section < sectionCount() && path.row >= 0 &&
               path.row < m_sections[path.section].rows.size();
    }
    Item item(const IndexPath &path) const { return contains(path) ? m_sections[path.section].rows[path.row] : Item(); }
    // Every row but the last of a section that is not the last section has a
    // divider below it.
    bool hasDivider(const IndexPath &path) const
    {
        return path.section == sectionCount() - 1 || path.row != rowCount(path.section) - 1;
    }
    // Takes the row out; a day left without rows goes with it (true then).
    bool removeRow(const IndexPath &path)
    {
        if (!contains(path))
            return false;
        QList<Item> &rows = m_sections[path.section].rows;
        rows.removeAt(path.row);
        if (!rows.isEmpty())
            return false;
        m_sections.removeAt(path.section);
        if (path.section < m_expanded.size())
            m_expanded.removeAt(path.section);
        return true;
    }

    // Takes out every row for which gone(row) holds; a day left without rows goes with it.
    template <typename Gone> void removeRows(Gone gone)
    {
        for (int section = sectionCount() - 1; section >= 0; --section) {
            QList<Item> &rows = m_sections[section].rows;
            rows.removeIf(gone);
            if (rows.isEmpty()) {
                m_sections.removeAt(section);
                if (section < m_expanded.size())
                    m_expanded.removeAt(section);
            }
        }
    }
    // Each day that earlier also has keeps its expanded flag from there.
    void keepExpandedFlags(const DaySections &earlier)
    {
        QMap<QString, bool> flags;
        for (int section = 0; section < earlier.sectionCount(); ++section)
            flags.insert(earlier.dayOf(section), earlier.isExpanded(section));
        for (int section = 0; section < sectionCount() && section < m_expanded.size(); ++section)
            m_expanded[section] = flags.value(m_sections[section].day, m_expanded[section]);
    }

private:
    QList<DaySection<Item>> m_sections;
    QList<bool> m_expanded;
};
