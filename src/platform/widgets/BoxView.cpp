/*
 * Paints a rounded rectangle filled with one colour and repaints whenever the colour or the radius
 * changes.
 */
#include "platform/widgets/BoxView.h"

#include <QPainter>

BoxView::BoxView(const QColor &color, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_cornerRadius(cornerRadius)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void BoxView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BoxView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void BoxView::paintEvent(QPaintEvent *)
{
    // A fully transparent colour paints nothing at all.
    if (m_color.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
}
