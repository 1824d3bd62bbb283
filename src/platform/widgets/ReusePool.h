#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// Cells waiting to be shown again, by reuse identifier, and the factories
// that make new ones. Shared by the table and the collection view; a cell
// class befriends the pool so that it can stamp the identifier on cells its
// factory made.
template <typename Cell> class ReusePool
{
public:
    using Factory = std::function<Cell *()>;

    void registerFactory(const QString &identifier, Factory factory)
    {
        m_factories.insert(identifier, std::move(factory));
    }

    // A queued cell, else a new one from the identifier's factory (parented
    // to `parent`), else nullptr.
    Cell *dequeue(const QString &identifier, QWidget *parent)
    {
        auto it = m_queues.find(identifier);
        if (it != m_queues.end() && !it->isEmpty()) {
            Cell *cell = it->takeLast();
            cell->prepareForReuse();
            return cell;
        }
        const auto factory = m_factories.constFind(identifier);
        if (factory == m_factories.constEnd() || !*factory)
            return nullptr;
        Cell *cell = (*factory)();
        if (!cell)
            return nullptr;
        cell->m_reuseIdentifier = identifier;
        cell->setParent(parent);
        return cell;
    }

    // Hides the cell until it is handed out again; a cell without an
    // identifier cannot be asked for again and is deleted once the event
    // that may be running on it is over.
    void enqueue(Cell *cell)
    {
        cell->hide();
        if (cell->reuseIdentifier().isEmpty()) {
            cell->deleteLater();
            return;
        }
        m_queues[cell->reuseIdentifier()].append(cell);
    }

    int queued() const
    {
        int count = 0;
        for (const auto &queue : m_queues)
            count += int(queue.size());
        return count;
    }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QList<Cell *>> m_queues;
};
