#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

// A header over a scrolling list with a tab bar along its bottom edge (none
// while it has no tabs). Told the list's vertical content offset, it
// stretches its content when the list is pulled down past the top, and
// shrinks as the list scrolls up, down to the tab bar, which stays in sight.
class StretchableHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TabBarHeight = 40;

    explicit StretchableHeader(int headerHeight, QWidget *parent = nullptr);

    // The header's own view (a picture, a name…), stretched with the header; taken over.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_content; }
    void setTabs(const QStringList &titles);
    QStringList tabs() const { return m_titles; }
    int selectedTab() const { return m_selected; }
    void setSelectedTab(int index);
    int headerHeight() const { return m_headerHeight; }
    // TabBarHeight with tabs, 0 without.
    int tabBarHeight() const { return m_titles.isEmpty() ? 0 : int(TabBarHeight); }

    // The list's vertical content offset (negative while pulled past the top).
    void scrollViewDidScroll(qreal contentOffsetY);

Q_SIGNALS:
    void tabSelected(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutParts();

    int m_headerHeight;
    QWidget *m_content = nullptr;
    QWidget *m_tabBar;
    QHBoxLayout *m_tabLayout;
    QButtonGroup *m_tabGroup;
    QStringList m_titles;
    int m_selected = -1;
};
