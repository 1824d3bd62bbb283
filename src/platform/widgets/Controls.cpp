/*
 * Three hand-drawn controls: an on/off switch, a slider and a segmented control. The switch and
 * the slider share an eased 250 ms animation that moves a drawn value (m_position, m_shownValue)
 * towards the stored one, so painting reads the drawn value while the stored value changes at
 * once. Each control emits valueChanged only for changes the user makes with the mouse or keys,
 * never from its setters.
 */
#include "platform/widgets/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <functional>

namespace {

constexpr int kAnimationMs = 250;

// The animation is a child of the owner, which is also the connection's context, so both go with
// the widget.
QVariantAnimation *makeAnimation(QWidget *owner, std::function<void(qreal)> step)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step = std::move(step)](const QVariant &value) { step(value.toReal()); });
    return animation;
}

void animateTo(QVariantAnimation *animation, qreal from, qreal to)
{
    // Stopping first lets a running animation restart from the value it has reached, since callers
    // pass the drawn value as the start.
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

} // namespace

// ---- Switch ----

Switch::Switch(QWidget *parent)
    : QWidget(parent)
    , m_animation(makeAnimation(this, [this](qreal value) {
        m_position = value;
        update();
    }))
{
    // Reached by Tab, as a button is (ButtonFocus): a click leaves no focus
    // on it, so Space after a click scrolls rather than toggles it again.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

void Switch::setOn(bool on, bool animated)
{
    // An unchanged value returns early only when no animation runs: setOn(false, false) midway
    // through an animation to off stops it and snaps the switch to 0.
    if (m_on == on && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_on = on;
    if (animated) {
        animateTo(m_animation, m_position, on ? 1 : 0);
    } else {
        m_animation->stop();
        m_position = on ? 1 : 0;
        update();
    }
}

void Switch::setOnTintColor(const QColor &colour)
{
    m_onTint = colour;
    update();
}

void Switch::setTintColor(const QColor &colour)
{
    m_tint = colour;
    update();
}

void Switch::setThumbTintColor(const QColor &colour)
{
    m_thumbTint = colour;
    update();
}

void Switch::toggleByUser()
{
    setOn(!m_on, true);
    Q_EMIT valueChanged(m_on);
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    // Off: white inside an outline of the tint; on: filled with the on tint.
    QColor fill = m_onTint;
    // The on fill fades in with the position: halfway it has half the on tint's opacity.
    fill.setAlphaF(m_position * fill.alphaF());
    // The outline takes the on tint once the thumb is past halfway.
    painter.setPen(QPen(m_position > 0.5 ? m_onTint : m_tint, 1.5));
    // The white (or grey when disabled) base is drawn first, so the fading fill shows over it.
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(240, 240, 240));
    painter.drawRoundedRect(track, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal diameter = track.height() - 2;
    // The thumb travels the track width less its diameter and 2 px of margin: a track 49 wide and
    // 29 tall gives a 27 px thumb moving 20 px.
    const qreal x = track.left() + 1 + m_position * (track.width() - diameter - 2);
    const QRectF thumb(x, track.top() + 1, diameter, diameter);
    // A faint shadow one pixel below the thumb.
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(thumb.translated(0, 1));
    painter.setBrush(m_thumbTint);
    painter.drawEllipse(thumb);
}

void Switch::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Switch::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release outside the switch, or with another button, cancels the press without toggling.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && inside && event->button() == Qt::LeftButton)
        toggleByUser();
    m_pressed = false;
}

void Switch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        toggleByUser();
        return;
    }
    // Keys other than Space and Return go to QWidget.
    QWidget::keyPressEvent(event);
}

// ---- Slider ----

Slider::Slider(QWidget *parent)
    : QWidget(parent)
    , m_animation(makeAnimation(this, [this](qreal value) {
        m_shownValue = float(value);
        update();
    }))
{
    resize(sizeHint());
}

void Slider::setMinimumValue(float minimum)
{
    m_minimum = minimum;
    // A minimum above the maximum raises the maximum with it, then the value is clamped again:
    // range 0..1, value 0.5, setMinimumValue(2) gives range 2..2 and value 2.
    m_maximum = qMax(m_maximum, minimum);
    setValue(m_value);
}

void Slider::setMaximumValue(float maximum)
{
    m_maximum = maximum;
    m_minimum = qMin(m_minimum, maximum);
    setValue(m_value);
}

void Slider::setValue(float value, bool animated)
{
    value = qBound(m_minimum, value, m_maximum);
    // The start is the drawn value, so an animation begins where the thumb is shown.
    const float from = m_shownValue;
    m_value = value;
    if (animated) {
        animateTo(m_animation, from, value);
    } else {
        m_animation->stop();
        m_shownValue = value;
        update();
    }
}

void Slider::setThumbImage(const QImage &image)
{
    m_thumb = image;
    update();
}

void Slider::setMinimumTrackTintColor(const QColor &colour)
{
    m_minimumTrack = colour;
    update();
}

void Slider::setMaximumTrackTintColor(const QColor &colour)
{
    m_maximumTrack = colour;
    update();
}

QSizeF Slider::thumbSize() const
{
    // An image thumb sets the size in device-independent pixels; without one the drawn thumb is
    // 28×28.
    if (!m_thumb.isNull())
        return m_thumb.deviceIndependentSize();
    return {28, 28};
}

qreal Slider::thumbCentreX(float value) const
{
    const qreal half = thumbSize().width() / 2;
    const qreal span = width() - 2 * half;
    const float range = m_maximum - m_minimum;
    const qreal fraction = range > 0 ? (value - m_minimum) / range : 0;
    // Width 200 and a 28 px thumb give half 14 and span 172; value 0.5 in 0..1 lands at 14 + 86 =
    // 100. An empty range puts the thumb at the left end.
    return half + fraction * span;
}

float Slider::valueAt(qreal x) const
{
    const qreal half = thumbSize().width() / 2;
    const qreal span = width() - 2 * half;
    // The inverse of thumbCentreX, with x clamped to the track: x ≤ 14 gives the minimum, x ≥ 186
    // the maximum.
    const qreal fraction = span > 0 ? qBound<qreal>(0, (x - half) / span, 1) : 0;
    return float(m_minimum + fraction * (m_maximum - m_minimum));
}

void Slider::setValueByUser(float value)
{
    value = qBound(m_minimum, value, m_maximum);
    // Adding 1 keeps qFuzzyCompare usable near zero; a drag step that leaves the value unchanged
    // emits nothing.
    if (qFuzzyCompare(value + 1, m_value + 1))
        return;
    setValue(value);
    Q_EMIT valueChanged(m_value);
}

void Slider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal centreY = height() / 2.0;
    const qreal thumbX = thumbCentreX(m_shownValue);
    const qreal half = thumbSize().width() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_maximumTrack);
    // The maximum track spans the whole width; the minimum track is drawn over it up to the
    // thumb's centre.
    painter.drawRoundedRect(QRectF(half, centreY - 1, width() - 2 * half, 2), 1, 1);
    painter.setBrush(m_minimumTrack);
    painter.drawRoundedRect(QRectF(half, centreY - 1, thumbX - half, 2), 1, 1);
    const QSizeF size = thumbSize();
    const QRectF thumb(thumbX - size.width() / 2, centreY - size.height() / 2, size.width(), size.height());
    if (!m_thumb.isNull()) {
        painter.drawImage(thumb, m_thumb);
    } else {
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(thumb.translated(0, 1));
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
        painter.drawEllipse(thumb);
    }
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The thumb jumps to the press point and follows the mouse until release.
    setValueByUser(valueAt(event->position().x()));
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        setValueByUser(valueAt(event->position().x()));
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        setValueByUser(valueAt(event->position().x()));
        m_dragging = false;
    }
}

// ---- SegmentedControl ----

SegmentedControl::SegmentedControl(const QStringList &items, QWidget *parent)
    : QWidget(parent)
    , m_items(items)
{
    QFont font = this->font();
    font.setPixelSize(13);
    // Both title fonts start as the widget's font at 13 px until setTitleTextAttributes replaces
    // them.
    m_titleFonts[0] = font;
    m_titleFonts[1] = font;
    resize(sizeHint());
}

void SegmentedControl::setItems(const QStringList &items)
{
    m_items = items;
    // A selection beyond the new items becomes -1; updateGeometry because the size hint follows
    // the count.
    if (m_selected >= m_items.size())
        m_selected = -1;
    updateGeometry();
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selected = index >= 0 && index < m_items.size() ? index : -1;
    update();
}

void SegmentedControl::setTintColor(const QColor &colour)
{
    m_tint = colour;
    update();
}

void SegmentedControl::setTitleTextAttributes(const QColor &colour, const QFont &font, bool selected)
{
    m_titleColours[selected ? 1 : 0] = colour;
    m_titleFonts[selected ? 1 : 0] = font;
    update();
}

QColor SegmentedControl::titleColor(bool selected) const
{
    const QColor set = m_titleColours[selected ? 1 : 0];
    // An invalid colour means none was set: white on the selected (tinted) segment, the tint on
    // the others.
    if (set.isValid())
        return set;
    return selected ? QColor(Qt::white) : tintShown();
}

QColor SegmentedControl::tintShown() const
{
    // A disabled control shows a lighter tint.
    return isEnabled() ? m_tint : m_tint.lighter(160);
}

QSize SegmentedControl::sizeHint() const
{
    return {qMax(1, int(m_items.size())) * 70, 29};
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (m_items.isEmpty() || index < 0 || index >= m_items.size())
        return {};
    const int count = int(m_items.size());
    // Integer division splits the width without gaps: width 200 and three items give 0–66, 66–133,
    // 133–200.
    const int left = width() * index / count;
    const int right = width() * (index + 1) / count;
    return {left, 0, right - left, height()};
}

int SegmentedControl::segmentAt(const QPoint &point) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);
    // Clipping to the rounded outline rounds the corners of the end segments' fills.
    painter.setClipPath(outline);
    const QColor tint = tintShown();
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect segment = segmentRect(i);
        const bool selected = i == m_selected;
        QColor fill = selected ? tint : QColor(Qt::transparent);
        // A pressed segment that isn't selected shows a faint tint.
        if (!selected && i == m_pressed) {
            fill = tint;
            fill.setAlpha(40);
        }
        painter.fillRect(segment, fill);
        if (i > 0) {
            painter.setPen(QPen(tint, 1));
            painter.drawLine(QPointF(segment.left() + 0.5, 0), QPointF(segment.left() + 0.5, height()));
        }
        painter.setPen(titleColor(selected));
        painter.setFont(titleFont(selected));
        painter.drawText(segment, Qt::AlignCenter, m_items.at(i));
    }
    // The outline is drawn unclipped, over every fill.
    painter.setClipping(false);
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press outside every segment gives -1, which the release ignores.
    m_pressed = segmentAt(event->position().toPoint());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // The release must land on the segment pressed; choosing the segment already selected emits
    // nothing.
    if (event->button() != Qt::LeftButton || pressed < 0 || segmentAt(event->position().toPoint()) != pressed)
        return;
    if (pressed == m_selected)
        return;
    m_selected = pressed;
    Q_EMIT valueChanged(m_selected);
}
