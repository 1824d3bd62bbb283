#pragma once

#include "personal/daylist/DayListViews.h"
#include "personal/daylist/DaySections.h"
#include "platform/widgets/TableView.h"

#include "store/Articles.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace DayList {

// The day an article is listed under: the day it was published.
inline QString publishDay(const ArticlesPtr &article)
{
    return article ? dayListDayText(article->publish) : QString();
}

// Groups the rows by day and lays them out ahead (measure) on the thread
// pool, then hands the sections to show on the main thread, unless context
// has gone: a long list is built without holding the screen still.
template <typename Item, typename DayOf>
void prepareSections(QObject *context, const QList<Item> &rows, DayOf dayOf,
                     std::function<void(const QList<Item> &)> measure, std::function<void(DaySections<Item>)> show)
{
    auto sections = std::make_shared<DaySections<Item>>();
    measureThen(
        context,
        [rows, dayOf, sections, measure = std::move(measure)] {
            if (measure)
                measure(rows);
            sections->build(rows, dayOf);
        },
        [sections, show = std::move(show)] { show(std::move(*sections)); });
}

} // namespace DayList

// The table side of a day-grouped list, shared by the reader's library
// screens: one section per day with its collapsible header, rows from the
// screen's cell, the divider rule, swipe removal and selection. The screen
// makes it the data source and delegate of its table (attach) and answers
// through the hooks:
// - cell: the row's cell, filled with the item;
// - divider: shows or hides the row's divider (after cell, and again when a
//   removal changes which row ends its section);
// - height: the row's height;
// - removed: the item has been swiped out of the list (the screen clears its
//   mark in the store);
// - selected: the row was tapped (the row is deselected first);
// - emptyChanged: asked at each count of the sections, with whether there
//   are none (the screen shows or hides its empty state).
// A day whose last row is swiped away goes at once.
template <typename Item> class DayGroupedList : public TableViewDataSource, public TableViewDelegate
{
public:
    struct Hooks
    {
        std::function<TableViewCell *(TableView *, const IndexPath &, const Item &)> cell;
        std::function<void(TableViewCell *, bool show)> divider;
        std::function<qreal(const Item &)> height;
        std::function<void(const Item &)> removed;
        std::function<void(const Item &)> selected;
        std::function<void(bool empty)> emptyChanged;
    };

    explicit DayGroupedList(Hooks hooks)
        : m_hooks(std::move(hooks))
    {}

    void attach(TableView *table)
    {
        m_table = table;
        table->setDataSource(this);
        table->setDelegate(this);
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    }
    TableView *table() const { return m_table; }
    DaySections<Item> &sections() { return m_sections; }
    const DaySections<Item> &sections() const { return m_sections; }

    // Collapses an expanded day and expands a collapsed one.
    void clickSectionView(int section)
    {
        m_sections.toggle(section);
        if (m_table)
            m_table->reloadData();
    }

    int numberOfSectionsInTableView(TableView *) override
    {
        if (m_hooks.emptyChanged)
            m_hooks.emptyChanged(m_sections.isEmpty());
        return m_sections.sectionCount();
    }
    int numberOfRowsInSection(TableView *, int section) override { return m_sections.rowCount(section); }
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override
    {
        TableViewCell *cell = m_hooks.cell(tableView, indexPath, m_sections.item(indexPath));
        if (m_hooks.divider)
            m_hooks.divider(cell, m_sections.hasDivider(indexPath));
        return cell;
    }
    qreal heightForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        return m_hooks.height ? m_hooks.height(m_sections.item(indexPath)) : automaticDimension;
    }
    qreal heightForHeaderInSection(TableView *, int) override { return DayList::kHeaderHeight; }
    QWidget *viewForHeaderInSection(TableView *, int section) override
    {
        return DayList::makeHeader(section, m_sections.dayOf(section), m_sections.isExpanded(section),
                                   [this](int tapped) { clickSectionView(tapped); });
    }
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return true; }
    void commitEditingStyle(TableView *tableView, TableViewCellEditingStyle style, const IndexPath &indexPath) override
    {
        if (style != TableViewCellEditingStyle::Delete || !m_sections.contains(indexPath))
            return;
        const Item item = m_sections.item(indexPath);
        if (m_hooks.removed)
            m_hooks.removed(item);
        const bool lastSection = indexPath.section == m_sections.sectionCount() - 1;
        if (m_sections.removeRow(indexPath)) {
            tableView->deleteSections({indexPath.section}, TableViewRowAnimation::Automatic);
            // The day above may now be the last: its last row gets its divider back.
            if (lastSection && indexPath.section > 0)
                refreshDivider(tableView, lastRowOf(indexPath.section - 1));
        } else {
            tableView->deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Automatic);
            // The row above may now end its day.
            if (indexPath.row > 0)
                refreshDivider(tableView, IndexPath::forRow(indexPath.row - 1, indexPath.section));
        }
    }
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override
    {
        tableView->deselectRowAtIndexPath(indexPath, true);
        if (m_hooks.selected && m_sections.contains(indexPath))
            m_hooks.selected(m_sections.item(indexPath));
    }

private:
    IndexPath lastRowOf(int section) const { return IndexPath::forRow(m_sections.rowCount(section) - 1, section); }
    void refreshDivider(TableView *tableView, const IndexPath &path)
    {
        if (!m_hooks.divider || path.row < 0)
            return;
        if (TableViewCell *cell = tableView->cellForRowAtIndexPath(path))
            m_hooks.divider(cell, m_sections.hasDivider(path));
    }

    Hooks m_hooks;
    DaySections<Item> m_sections;
    QPointer<TableView> m_table;
};
