#pragma once

#include <QStringList>

// The fold states of a list of sections, as the topic page and the book
// store's categories keep them: "NO" open, "YES" folded. A section without a
// state (the list grew after the states were made) counts as open, so the
// states are never read past their end.
class FoldableSections
{
public:
    const QStringList &foldStateArr() const { return m_states; }
    void setFoldStateArr(const QStringList &states) { m_states = states; }

    bool isOpen(qsizetype section) const
    {
        return section < 0 || section >= m_states.size() || m_states.at(section) != QLatin1String("YES");
    }
    // Folds an open section and opens a folded one.
    void toggle(qsizetype section)
    {
        if (section < 0)
            return;
        while (m_states.size() <= section)
            m_states << QStringLiteral("NO");
        m_states[section] = isOpen(section) ? QStringLiteral("YES") : QStringLiteral("NO");
    }

private:
    QStringList m_states;
};
