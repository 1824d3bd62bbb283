/*
 * Paints one line of text in colours from a list. The setters store the text, alignment, colours
 * and two points in unit coordinates, then schedule a repaint, and paintEvent reads them all
 * together. Equal points, or a single colour, give a hard split at the start point's x fraction.
 * Otherwise a linear gradient with evenly spaced stops runs between the points, scaled to the
 * widget. Only text and font changes alter the size hint, so only they ask the layout to measure
 * again.
 */
#include "platform/widgets/GradientLabel.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

GradientLabel::GradientLabel(QWidget *parent)
    : QWidget(parent)
{}

void GradientLabel::setText(const QString &text)
{
    m_text = text;
    // The size hint depends on the text, so the layout must ask for it again.
    updateGeometry();
    update();
}

void GradientLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void GradientLabel::setColors(const QList<QColor> &colours)
{
    m_colours = colours;
    update();
}

void GradientLabel::setStartPoint(const QPointF &point)
{
    m_start = point;
    update();
}

void GradientLabel::setEndPoint(const QPointF &point)
{
    m_end = point;
    update();
}

QSize GradientLabel::sizeHint() const
{
    // Two pixels are added to the measured single-line text, one for each side.
    return fontMetrics().size(Qt::TextSingleLine, m_text) + QSize(2, 2);
}

void GradientLabel::changeEvent(QEvent *event)
{
    // A new font changes the measured text, so the hint is stale.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void GradientLabel::paintEvent(QPaintEvent *)
{
    // Either being empty leaves the label blank.
    if (m_text.isEmpty() || m_colours.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Text too wide for the label ends in an ellipsis rather than being cut at the edge.
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    const QColor first = m_colours.first();
    const QColor second = m_colours.size() > 1 ? m_colours.at(1) : first;
    if (m_start == m_end || m_colours.size() == 1) {
        // For example, a width of 200 with a start x of 0.3 gives a split at 60. The text is drawn
        // twice, clipped to each side, so one glyph can carry both colours. With one colour,
        // second equals first.
        const int split = qRound(m_start.x() * width());
        painter.save();
        painter.setClipRect(QRect(0, 0, split, height()));
        painter.setPen(first);
        painter.drawText(rect(), int(m_alignment), shown);
        painter.restore();
        painter.setClipRect(QRect(split, 0, width() - split, height()));
        painter.setPen(second);
        painter.drawText(rect(), int(m_alignment), shown);
        return;
    }
    QLinearGradient gradient(QPointF(m_start.x() * width(), m_start.y() * height()),
                             QPointF(m_end.x() * width(), m_end.y() * height()));
    const qsizetype count = m_colours.size();
    for (qsizetype i = 0; i < count; ++i)
        gradient.setColorAt(qreal(i) / qreal(count - 1), m_colours.at(i));
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(rect(), int(m_alignment), shown);
}
