/*
 * Paints a track with rounded ends across the whole widget, and over it a fill of the same height
 * whose width is the progress fraction; mouse events pass through it.
 */
#include "platform/widgets/ProgressView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ProgressView::ProgressView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressView::setProgress(float progress)
{
    // NaN and infinities become 0, and 1.5 becomes 1.
    progress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    // An unchanged value schedules no repaint.
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void ProgressView::setProgressTintColor(const QColor &colour)
{
    m_progressTint = colour;
    update();
}

void ProgressView::setTrackTintColor(const QColor &colour)
{
    m_trackTint = colour;
    update();
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(m_trackTint);
    painter.drawRoundedRect(track, radius, radius);
    if (m_progress > 0) {
        QRectF done = track;
        // At 0.25 on a 200-wide bar, the fill is 50 wide, with the same end radius as the track.
        done.setWidth(track.width() * m_progress);
        painter.setBrush(m_progressTint);
        painter.drawRoundedRect(done, radius, radius);
    }
}
