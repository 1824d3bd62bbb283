#pragma once

#include "platform/widgets/IndexPath.h"
#include "platform/widgets/ReusePool.h"
#include "platform/widgets/ScrollView.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <optional>

// What the table and the collection view share: the cells on screen by
// index path, the reuse pool behind them, the deferred first load and the
// highlight of the cell under the finger.
template <typename Cell> class CellScrollView : public ScrollView
{
public:
    using CellFactory = typename ReusePool<Cell>::Factory;

    // Cells for an identifier made by a factory, the stand-in for
    // registering a nib or a class.
    void registerCell(const QString &identifier, CellFactory factory)
    {
        m_pool.registerFactory(identifier, std::move(factory));
    }

    virtual void reloadData() = 0;

    // Only cells on screen.
    Cell *cellAt(const IndexPath &path) const { return m_visible.value(path); }
    std::optional<IndexPath> indexPathForCell(const Cell *cell) const
    {
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
            if (it.value() == cell)
                return it.key();
        }
        return std::nullopt;
    }
    QList<IndexPath> visibleIndexPaths() const
    {
        QList<IndexPath> paths = m_visible.keys();
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    QList<Cell *> visibleCells() const
    {
        QList<Cell *> cells;
        for (const IndexPath &p : visibleIndexPaths())
            cells.append(m_visible.value(p));
        return cells;
    }

    // Every cell made or adopted and not yet deleted: those on screen plus
    // those waiting in the reuse queues.
    int cellsAlive() const { return int(m_visible.size()) + m_pool.queued(); }

protected:
    using ScrollView::ScrollView;

    Cell *dequeue(const QString &identifier) { return m_pool.dequeue(identifier, contentView()); }

    // The cells are read at the next turn of the event loop (or at
    // reloadData), never while the screen that sets itself as data source
    // is still being built.
    void scheduleLoad()
    {
        m_loaded = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_loaded)
                    reloadData();
            },
            Qt::QueuedConnection);
    }

    // The cell on screen that holds `widget`, if any.
    Cell *cellOfWidget(QWidget *widget) const
    {
        auto *cell = qobject_cast<Cell *>(contentChildAt(widget));
        return cell && indexPathForCell(cell) ? cell : nullptr;
    }

    // The cell under the finger lights up unless the finger is on a control.
    void highlightCellUnder(QWidget *target)
    {
        Cell *cell = cellOfWidget(target);
        if (cell && !isControl(target, cell)) {
            cell->setHighlighted(true);
            m_highlighted = cell;
        }
    }
    void clearHighlight()
    {
        if (m_highlighted)
            m_highlighted->setHighlighted(false);
        m_highlighted = nullptr;
    }
    // Notes at each press whether it began on a row rather than on a control.
    void notePress(QWidget *target)
    {
        Cell *cell = cellOfWidget(target);
        m_pressOnRow = cell && !isControl(target, cell);
    }
    // The index path of the row under the finger as it lifts, when the press
    // began on a row. Not the row of the pressed widget: a reload while the
    // finger is down hands the cells on screen to other rows.
    std::optional<IndexPath> tappedIndexPath(QPoint globalPos) const
    {
        if (!m_pressOnRow)
            return std::nullopt;
        const Cell *cell = cellOfWidget(contentView()->childAt(contentView()->mapFromGlobal(globalPos)));
        return cell ? indexPathForCell(cell) : std::nullopt;
    }

    ReusePool<Cell> m_pool;
    QHash<IndexPath, Cell *> m_visible;
    QPointer<Cell> m_highlighted;
    bool m_loaded = false;
    bool m_pressOnRow = false;
};
