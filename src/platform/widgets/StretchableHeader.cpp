/*
 * Lays the content view over the full height above a tab bar pinned to the bottom edge, and
 * resizes itself from the list's scroll offset. Tabs are checkable buttons in an exclusive
 * QButtonGroup whose ids are their indexes; a click on a new tab updates m_selected and emits
 * tabSelected. Every resize, from scrolling or from outside, goes through resizeEvent() to
 * layoutParts().
 */
#include "platform/widgets/StretchableHeader.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

StretchableHeader::StretchableHeader(int headerHeight, QWidget *parent)
    : QWidget(parent)
    , m_headerHeight(qMax(headerHeight, int(TabBarHeight)))
    , m_tabBar(new QWidget(this))
    , m_tabLayout(new QHBoxLayout(m_tabBar))
    , m_tabGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("stretchableHeader"));
    m_tabBar->setObjectName(QStringLiteral("stretchableHeaderTabs"));
    m_tabBar->setAutoFillBackground(true);
    m_tabBar->setStyleSheet(
        QStringLiteral("#stretchableHeaderTabs { background: white; }"
                       "QPushButton { border: none; background: transparent; color: #555;"
                       " font-size: 15px; }"
                       "QPushButton:checked { color: #007aff; border-bottom: 2px solid #007aff; }"));
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    m_tabGroup->setExclusive(true);
    connect(m_tabGroup, &QButtonGroup::idClicked, this, [this](int index) {
        // A click on the tab that is already selected emits nothing.
        if (index == m_selected)
            return;
        m_selected = index;
        Q_EMIT tabSelected(index);
    });
    resize(parent ? parent->width() : 320, m_headerHeight);
}

void StretchableHeader::setContentView(QWidget *view)
{
    // The old content view is deleted; the new one becomes a child of the header.
    delete m_content;
    m_content = view;
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
        m_tabBar->raise();
    }
    layoutParts();
}

void StretchableHeader::setTabs(const QStringList &titles)
{
    for (QAbstractButton *button : m_tabGroup->buttons()) {
        m_tabGroup->removeButton(button);
        delete button;
    }
    m_titles = titles;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), m_tabBar);
        button->setObjectName(QStringLiteral("headerTab%1").arg(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(TabBarHeight);
        m_tabGroup->addButton(button, i);
        m_tabLayout->addWidget(button);
    }
    // Reset first so the old index never survives; setSelectedTab() checks the first tab without
    // emitting tabSelected, and with no titles button(-1) is null, so the selection stays -1.
    m_selected = -1;
    setSelectedTab(titles.isEmpty() ? -1 : 0);
    layoutParts();
}

void StretchableHeader::setSelectedTab(int index)
{
    if (QAbstractButton *button = m_tabGroup->button(index)) {
        button->setChecked(true);
        m_selected = index;
    }
}

void StretchableHeader::scrollViewDidScroll(qreal contentOffsetY)
{
    // Example with a header of 200 and tabs: offset -50 stretches it to 250, offset 120 shrinks it
    // to 80, and offset 300 stops at the bar's 40; without tabs it stops at 0.
    const int height = qMax(tabBarHeight(), qRound(m_headerHeight - contentOffsetY));
    resize(width(), height);
}

void StretchableHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void StretchableHeader::layoutParts()
{
    const int bar = tabBarHeight();
    // Without tabs the bar is hidden and has zero height, so the content fills the whole header.
    m_tabBar->setVisible(bar > 0);
    m_tabBar->setGeometry(0, height() - bar, width(), bar);
    if (m_content)
        m_content->setGeometry(0, 0, width(), height() - bar);
}

void StretchableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}
