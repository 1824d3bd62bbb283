/*
 * Draws the button as an image centred at its device-independent size. The highlighted image is
 * used while the button is held down, if one is set. setImage stores both images and repaints.
 */
#include "platform/widgets/ImageButton.h"

#include <QPainter>

ImageButton::ImageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setImage(const QImage &normal, const QImage &highlighted)
{
    m_normal = normal;
    m_highlighted = highlighted;
    update();
}

void ImageButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A null highlighted image falls back to the normal one. With both null, nothing is drawn.
    const QImage &shown = isDown() && !m_highlighted.isNull() ? m_highlighted : m_normal;
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = shown.deviceIndependentSize();
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, shown);
}
