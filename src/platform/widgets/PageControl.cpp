/*
 * Draws a centred row of rounded page indicators and steps the current page by one when a press is
 * released left or right of the current indicator. The setters store a value and schedule a
 * repaint, and any setter that affects the page keeps m_current within 0..pages-1. Painting and
 * hit testing both place indicators through indicatorRect, so what is drawn and what is tapped
 * agree.
 */
#include "platform/widgets/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Re-clamps when the count shrinks: on page 4 of 5, setting 3 pages moves to page 2, and 0
    // pages gives page 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentTint = color;
    update();
}

void PageControl::setIndicatorSize(QSizeF size)
{
    m_indicatorSize = size;
    update();
}

void PageControl::setIndicatorCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void PageControl::setIndicatorSpacing(qreal spacing)
{
    m_spacing = spacing;
    update();
}

QSizeF PageControl::sizeForNumberOfPages(int pages) const
{
    if (pages <= 0)
        return {0, m_indicatorSize.height()};
    // Every indicator plus the gaps between them: 5 pages 7 wide with spacing 9 give 5*7 + 4*9 =
    // 71.
    return {pages * m_indicatorSize.width() + (pages - 1) * m_spacing, m_indicatorSize.height()};
}

QSize PageControl::sizeHint() const
{
    const QSizeF s = sizeForNumberOfPages(m_pages);
    return QSize(int(s.width()) + 20, 20);
}

// The indicators are centred in the control as one row.
QRectF PageControl::indicatorRect(int page) const
{
    const QSizeF row = sizeForNumberOfPages(m_pages);
    const qreal x = (width() - row.width()) / 2 + page * (m_indicatorSize.width() + m_spacing);
    return {x, (height() - m_indicatorSize.height()) / 2, m_indicatorSize.width(), m_indicatorSize.height()};
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages == 0 || (m_hidesForSinglePage && m_pages == 1))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A negative radius means half the height: 3.5 for the default 7-high dot, which rounds its
    // ends fully.
    const qreal radius = m_cornerRadius < 0 ? m_indicatorSize.height() / 2 : m_cornerRadius;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawRoundedRect(indicatorRect(i), radius, radius);
    }
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes the matching release come to this widget.
    event->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()) || m_pages == 0)
        return;
    const qreal currentCentre = indicatorRect(m_current).center().x();
    // One step per tap, however far away; a release exactly at the centre steps right.
    const int next = event->position().x() < currentCentre ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    // Only taps emit valueChanged; setCurrentPage does not.
    Q_EMIT valueChanged(next);
}
