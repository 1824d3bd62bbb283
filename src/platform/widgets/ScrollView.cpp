/*
 * Gives a widget touch-style scrolling: a content child widget sits at the negative of the content
 * offset. Every change of offset goes through applyOffset, which lays out the content and then
 * tells the subclass hook, the delegate and the signals. A pan recogniser drives drags, with
 * rubber-banding past the ends. Wheel turns act as drags that an idle timer ends, and a 16 ms
 * timer drives momentum, the spring back and timed animations, each of which ends in finishMotion.
 * An application-wide event filter reports presses, taps and cancelled presses to the scroll views
 * under them and swallows a press that stops moving content; an overlay paints the position bars
 * while anything moves.
 */
#include "platform/widgets/ScrollView.h"

#include "platform/widgets/Gestures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// About one display frame: the timer's tick interval while a motion runs.
constexpr int kFrameMs = 16;
// Compounded per millisecond of frame time: after one second, 0.998^1000, about 0.135, of the
// speed is left.
constexpr qreal kDecelerationPerMs = 0.998; // momentum kept per millisecond
// Also the spring's rest test. Five times this value, 100 points per second, is the release speed
// that starts momentum after a drag.
constexpr qreal kMinVelocity = 20;          // below this, points per second, motion stops
// With a damping of 2·sqrt(260), about 32.2, in tick, the spring is critically damped and returns
// without overshooting.
constexpr qreal kSpringStiffness = 260;     // bounce back, per second squared
constexpr int kPageSnapMs = 300;
constexpr int kAnimationMs = 300;
constexpr int kWheelIdleMs = 160;
// Angle deltas count 120 per wheel notch, so one notch moves 60 points; pixel deltas from
// touchpads are used as they are.
constexpr qreal kWheelNotch = 60; // points per wheel notch

// Content dragged `excess` points past an end shows less, the more it is
// stretched; `dimension` is the view's size along that axis.
qreal rubberBand(qreal excess, qreal dimension)
{
    // A zero or negative dimension, as in a view not laid out yet, shows no stretch at all.
    if (dimension <= 0)
        return 0;
    const qreal sign = excess < 0 ? -1 : 1;
    const qreal x = std::abs(excess);
    // The stretch shown comes close to the full dimension but never reaches it: in a 600-point
    // view, a pull of 100 shows about 50 and a pull of 600 about 213.
    return sign * (1.0 - 1.0 / (x * 0.55 / dimension + 1.0)) * dimension;
}

qreal axisOf(QPointF p, Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? p.x() : p.y();
}

void setAxis(QPointF &p, Qt::Orientation axis, qreal value)
{
    if (axis == Qt::Horizontal)
        p.setX(value);
    else
        p.setY(value);
}

// Paints the thin bars that show where the content stands while it moves.
class IndicatorOverlay : public QWidget
{
public:
    explicit IndicatorOverlay(ScrollView *owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        // Mouse events pass through to the widgets beneath, so the bars never catch a press.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    bool showV = false;
    bool showH = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        const QPointF off = m_owner->contentOffset();
        const QSizeF content = m_owner->contentSize();
        const EdgeInsets in = m_owner->contentInset();
        if (showV && content.height() > 0) {
            // The bar's length is the visible share of the track, at least 20: a 600-point track
            // over 1800 points of content gives 200. Its position maps the offset within the
            // scrollable range onto the track's free length, so at offset 600 of 1200 the bar
            // starts 200 in; the clamp keeps it inside the track while rubber-banding.
            const qreal track = height() - in.top - in.bottom;
            const qreal total = content.height();
            const qreal len = std::max<qreal>(20, track * std::min<qreal>(1, track / total));
            const qreal pos = in.top + (off.y() + in.top) / std::max<qreal>(1, total - track) * (track - len);
            p.drawRoundedRect(QRectF(width() - 5, std::clamp<qreal>(pos, in.top, in.top + track - len), 2.5, len), 1.25,
                              1.25);
        }
        if (showH && content.width() > 0) {
            const qreal track = width() - in.left - in.right;
            const qreal total = content.width();
            const qreal len = std::max<qreal>(20, track * std::min<qreal>(1, track / total));
            const qreal pos = in.left + (off.x() + in.left) / std::max<qreal>(1, total - track) * (track - len);
            p.drawRoundedRect(QRectF(std::clamp<qreal>(pos, in.left, in.left + track - len), height() - 5, len, 2.5),
                              1.25, 1.25);
        }
    }

private:
    ScrollView *m_owner;
};

} // namespace

// Watches presses inside scroll views for the whole application. The drag
// itself is each scroll view's pan recogniser; this tells the views of the
// press (a cell lights up), of a tap (the press let go where it began), and
// of a press that a recogniser took over (its cancel release). A press that
// stops moving content is swallowed, as a touch that catches a flicked list
// selects nothing.
class ScrollTouchTracker : public QObject
{
public:
    static void ensureInstalled()
    {
        // A single filter serves the whole application and is parented to it; the QPointer lets a
        // new one be made if that one is deleted, and nothing is installed before the application
        // object exists.
        static QPointer<ScrollTouchTracker> instance;
        if (!instance && qApp) {
            instance = new ScrollTouchTracker(qApp);
            qApp->installEventFilter(instance);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        if (type == QEvent::MouseButtonRelease) {
            if (!m_pressed)
                return false;
            // A release that the application synthesised ends the press as cancelled (the
            // recogniser's cancel release) and is not consumed.
            if (mouse->source() == Qt::MouseEventSynthesizedByApplication) {
                cancel();
                return false;
            }
            return release(global);
        }
        // A press that bubbles up to parents reaches the filter again.
        if (m_pressed && global == m_pressGlobal && mouse->timestamp() == m_pressTime)
            return m_swallow;
        // Any other press starts a new tracked press at the widget that received it.
        return press(static_cast<QWidget *>(watched), global, mouse->timestamp());
    }

private:
    explicit ScrollTouchTracker(QObject *parent)
        : QObject(parent)
    {}

    bool press(QWidget *target, QPoint global, quint64 time)
    {
        if (m_pressed)
            cancel(); // the release of the last press never came
        // The chain lists scroll views innermost first, from the pressed widget up to its window.
        for (QWidget *w = target; w; w = w->parentWidget()) {
            if (auto *sv = qobject_cast<ScrollView *>(w))
                m_chain.append(sv);
            if (w->isWindow())
                break;
        }
        // A press outside every scroll view is left alone and not tracked.
        if (m_chain.isEmpty())
            return false;
        m_pressed = true;
        m_target = target;
        m_pressGlobal = global;
        m_pressTime = time;
        m_swallow = false;
        // Any view in the chain that is still decelerating, animating or snapping is stopped, and
        // then the whole press is swallowed: no view hears touchBegan, and both the press and its
        // release are consumed here.
        for (const auto &sv : std::as_const(m_chain)) {
            if (sv->m_motion != ScrollView::Motion::None) {
                sv->stopMotion();
                m_swallow = true;
            }
        }
        for (const auto &sv : std::as_const(m_chain)) {
            // m_tracking is set on every view for the length of the press, swallowed or not.
            sv->m_tracking = true;
            if (!m_swallow)
                sv->touchBegan(target, global);
        }
        return m_swallow;
    }

    bool release(QPoint global)
    {
        const auto chain = finish();
        // A swallowed press consumes its release too, so the widget under it sees neither.
        if (m_swallow)
            return true;
        // Views deleted during the press drop out through their QPointer.
        for (const auto &sv : chain) {
            if (sv)
                sv->touchTapped(m_target, global);
        }
        return false;
    }

    void cancel()
    {
        const auto chain = finish();
        if (m_swallow)
            return;
        for (const auto &sv : chain) {
            if (sv)
                sv->touchCancelled();
        }
    }

    QList<QPointer<ScrollView>> finish()
    {
        m_pressed = false;
        // Empties m_chain before any view is called, so the views are told from a list that a new
        // press can no longer change.
        auto chain = std::exchange(m_chain, {});
        for (const auto &sv : chain) {
            if (sv)
                sv->m_tracking = false;
        }
        return chain;
    }

    bool m_pressed = false;
    bool m_swallow = false;
    QPoint m_pressGlobal;
    quint64 m_pressTime = 0;
    QPointer<QWidget> m_target;
    QList<QPointer<ScrollView>> m_chain;
};

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
{
    ScrollTouchTracker::ensureInstalled();
    m_content->setObjectName(QStringLiteral("scrollContent"));
    auto *overlay = new IndicatorOverlay(this);
    overlay->hide();
    m_indicators = overlay;
    m_pan = new PanGestureRecognizer(this, [this](GestureRecognizer *) { panChanged(); });
    // The pan begins only when the view is enabled and acceptsDrag agrees; the current point minus
    // the translation gives the global point where the drag started.
    m_pan->setShouldBegin([this](GestureRecognizer *) {
        const QPointF translation = m_pan->translationInView();
        const QPoint current = mapToGlobal(m_pan->locationInView(this)).toPoint();
        return isEnabled() && acceptsDrag(translation, current - translation.toPoint());
    });
    // A precise timer keeps ticks close to 16 ms, while tick still measures the real time that has
    // passed.
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScrollView::tick);
    m_wheelIdle.setSingleShot(true);
    m_wheelIdle.setInterval(kWheelIdleMs);
    connect(&m_wheelIdle, &QTimer::timeout, this, &ScrollView::endWheelGesture);
    m_clock.start();
    // Sizes the content to at least the view from the start, before any content size is set.
    layoutContent();
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentOffset(QPointF offset, bool animated)
{
    // Animated moves go through animateTo; a direct move first stops any motion. Neither path
    // clamps the offset to the bounds.
    if (animated) {
        animateTo(offset, kAnimationMs, Motion::Animating);
        return;
    }
    stopMotion();
    applyOffset(offset);
}

QPointF ScrollView::targetContentOffset() const
{
    // While an animation or snap runs, this is where it will stop, not where the content is now.
    return m_motion == Motion::Animating || m_motion == Motion::Snapping ? m_animTo : m_offset;
}

void ScrollView::setContentSize(QSizeF size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    layoutContent();
    keepOffsetWithinContent();
}

// Content that shrank below the visible end would leave the view empty where
// it ended (a shorter text, fewer rows): the offset comes back to the new end.
// A drag, a wheel turn or a spring under way aims at the ends as they are
// when it moves, and a refresh under way keeps the offset its inset holds,
// which lies within them.
void ScrollView::keepOffsetWithinContent()
{
    if (m_dragging || m_motion == Motion::Decelerating)
        return;
    // Only the upper end is enforced: content 1000 tall in a 600-point view, at offset 400, that
    // shrinks to 800 comes back to offset 200.
    const QPointF hi = maximumContentOffset();
    if (m_motion == Motion::Animating || m_motion == Motion::Snapping) {
        // A running animation is given a new target rather than stopped, so it still reports its
        // end.
        m_animTo = {std::min(m_animTo.x(), hi.x()), std::min(m_animTo.y(), hi.y())};
        return;
    }
    if (m_offset.x() > hi.x() || m_offset.y() > hi.y())
        applyOffset({std::min(m_offset.x(), hi.x()), std::min(m_offset.y(), hi.y())});
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    // Only stored: the offset does not move, and the new bounds apply the next time a drag, a
    // motion or a clamp computes them.
    m_inset = inset;
}

QPointF ScrollView::minimumContentOffset() const
{
    // The top and left insets let the content rest that far below and to the right of the view's
    // edge.
    return {-m_inset.left, -m_inset.top};
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF lo = minimumContentOffset();
    // Content 1000 tall in a 600-point view with a bottom inset of 60 stops at 460; content
    // shorter than the view gives the minimum, so it cannot move.
    return {std::max(lo.x(), m_contentSize.width() + m_inset.right - width()),
            std::max(lo.y(), m_contentSize.height() + m_inset.bottom - height())};
}

void ScrollView::setShowsVerticalScrollIndicator(bool on)
{
    m_showsV = on;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    m_showsH = on;
    updateIndicators();
}

void ScrollView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    // The rect is in content coordinates. The bottom edge is checked first and the top second, so
    // a rect taller than the view ends with its top in view; in the same way, left wins over
    // right.
    QPointF target = m_offset;
    const QRectF visible(m_offset, size());
    if (rect.bottom() > visible.bottom())
        target.setY(rect.bottom() - height());
    if (rect.top() < target.y())
        target.setY(rect.top());
    if (rect.right() > visible.right())
        target.setX(rect.right() - width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    // Clamped to the bounds, so a rect near an end never pulls the content past it.
    target = {std::clamp(target.x(), lo.x(), hi.x()), std::clamp(target.y(), lo.y(), hi.y())};
    setContentOffset(target, animated);
}

void ScrollView::stopScrolling()
{
    stopMotion();
}

bool ScrollView::canScroll(Qt::Orientation axis) const
{
    // Disabled scrolling blocks both axes; otherwise, always-bounce lets an axis move even when
    // its content, insets included, fits the view.
    if (!m_scrollEnabled)
        return false;
    if (axis == Qt::Horizontal)
        return m_alwaysBounceH || m_contentSize.width() + m_inset.left + m_inset.right > width();
    return m_alwaysBounceV || m_contentSize.height() + m_inset.top + m_inset.bottom > height();
}

QWidget *ScrollView::contentChildAt(QWidget *widget) const
{
    // Finds the direct child of the content widget that holds widget. A nested scroll view on the
    // way means the widget belongs to that inner view, so none is returned.
    for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        if (w->parentWidget() == m_content)
            return w;
        if (qobject_cast<ScrollView *>(w))
            return nullptr;
    }
    return nullptr;
}

bool ScrollView::isControl(QWidget *target, QWidget *stop)
{
    for (QWidget *w = target; w && w != stop; w = w->parentWidget()) {
        // A button, or any widget that takes focus by tab or click, between target and stop counts
        // as a control.
        if (qobject_cast<QAbstractButton *>(w) || (w->focusPolicy() & (Qt::TabFocus | Qt::ClickFocus)))
            return true;
    }
    return false;
}

bool ScrollView::acceptsDrag(QPointF translation, QPoint) const
{
    // The drag goes by its dominant axis; equal movement on both axes counts as vertical.
    return canScroll(std::abs(translation.x()) > std::abs(translation.y()) ? Qt::Horizontal : Qt::Vertical);
}

void ScrollView::panChanged()
{
    const QPointF translation = m_pan->translationInView();
    const QPoint global = mapToGlobal(m_pan->locationInView(this)).toPoint();
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        dragBegan(std::abs(translation.x()) > std::abs(translation.y()) ? Qt::Horizontal : Qt::Vertical, global);
        break;
    case GestureRecognizer::State::Changed:
        dragMoved(global);
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
        // A cancelled pan ends like a lifted finger, with its velocity and spring back.
        dragEnded(global);
        break;
    default:
        break;
    }
}

// The press hooks do nothing here; the tracker calls them on every view in the chain.
void ScrollView::touchBegan(QWidget *, QPoint) {}

void ScrollView::touchCancelled() {}

void ScrollView::touchTapped(QWidget *, QPoint) {}

void ScrollView::dragBegan(Qt::Orientation axis, QPoint globalPos)
{
    // Catching moving content takes it over from where it stands.
    stopMotion();
    m_dragging = true;
    m_dragAxis = axis;
    m_dragStartOffset = m_offset;
    m_dragStartPos = globalPos;
    if (auto *d = delegate())
        d->scrollViewWillBeginDragging(this);
    Q_EMIT willBeginDragging();
}

void ScrollView::dragMoved(QPoint globalPos)
{
    // Measured from the global start point, not from the recogniser's translation.
    const QPointF translation = QPointF(globalPos - m_dragStartPos);

    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF next = m_offset;
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        // An axis that cannot scroll keeps its current offset.
        if (!canScroll(axis))
            continue;
        // Raw is where the content would be if there were no ends. With no inset, a drag from
        // offset 0 down by 100 points gives -100, which with bounces in a 600-point view shows as
        // about -50; without bounces it stays at 0.
        const qreal raw = axisOf(m_dragStartOffset, axis) - axisOf(translation, axis);
        const qreal min = axisOf(lo, axis), max = axisOf(hi, axis);
        const qreal dim = axis == Qt::Horizontal ? width() : height();
        qreal value = raw;
        if (raw < min)
            value = m_bounces ? min + rubberBand(raw - min, dim) : min;
        else if (raw > max)
            value = m_bounces ? max + rubberBand(raw - max, dim) : max;
        setAxis(next, axis, value);
    }
    applyOffset(next);
}

QPointF ScrollView::dragVelocity() const
{
    // The finger's velocity from the event times (none when it rested before
    // lifting); the content moves the other way.
    return -m_pan->velocityInView();
}

void ScrollView::dragEnded(QPoint)
{
    QPointF velocity = dragVelocity();
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        // Velocity along an axis that cannot scroll is dropped, so it cannot start momentum there.
        if (!canScroll(axis))
            setAxis(velocity, axis, 0);
    }
    // Cleared before the delegate hears of the end, so keepOffsetWithinContent and the indicators
    // no longer treat the view as dragged.
    m_dragging = false;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool outside =
        m_offset.x() < lo.x() || m_offset.y() < lo.y() || m_offset.x() > hi.x() || m_offset.y() > hi.y();
    // Momentum starts only above 100 points per second; paging, or content left past an end, also
    // keeps moving, to snap or to spring back.
    const bool moving = std::hypot(velocity.x(), velocity.y()) > kMinVelocity * 5;
    const bool willDecelerate = m_paging || outside || moving;
    if (auto *d = delegate())
        d->scrollViewDidEndDragging(this, willDecelerate);
    Q_EMIT didEndDragging(willDecelerate);
    if (!willDecelerate)
        return;
    // The delegate may have changed the insets (a refresh header holding
    // itself open): the motion aims at the bounds as they are now.
    if (m_paging) {
        animateTo(pagingTarget(velocity), kPageSnapMs, Motion::Snapping);
        return;
    }
    // A slow release outside the bounds decelerates with no velocity, which only springs back.
    m_velocity = moving ? velocity : QPointF();
    startMotion(Motion::Decelerating);
}

QPointF ScrollView::pagingTarget(QPointF velocity) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF target = m_offset;
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const qreal page = axis == Qt::Horizontal ? width() : height();
        if (page <= 0 || !canScroll(axis))
            continue;
        const qreal start = axisOf(m_dragStartOffset, axis);
        const qreal v = axisOf(velocity, axis);
        // Worked case: pages 400 wide, a drag begun at 800 (page 2), released at 900 moving 500
        // points per second. The nearest page is 2, the flick raises it to 3, and the target is
        // 1200, clamped to the bounds. A flick must pass 300 points per second.
        qreal index = std::round(axisOf(m_offset, axis) / page);
        // A flick goes one page on from where the drag began, never further.
        const qreal from = std::round(start / page);
        if (v > 300)
            index = std::max(index, from + 1);
        else if (v < -300)
            index = std::min(index, from - 1);
        index = std::clamp(index, from - 1, from + 1);
        setAxis(target, axis, std::clamp(index * page, axisOf(lo, axis), axisOf(hi, axis)));
    }
    return target;
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // One notch (angle delta 120) moves 60 points; a pixel delta is used as it is.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelNotch
                                                 : QPointF(event->pixelDelta());
    if (event->inverted())
        delta = -delta;
    // A vertical wheel over content that only moves sideways scrolls it
    // sideways, unless an outer view can take the vertical turn.
    if (!canScroll(Qt::Horizontal))
        delta.setX(0);
    if (!canScroll(Qt::Vertical))
        delta.setY(0);
    // Nothing here that this view can move: the event is ignored, so it goes on to the parent.
    if (delta.isNull()) {
        event->ignore();
        return;
    }
    event->accept();
    // The first turn of a wheel gesture stands in for the start of a drag, with the same delegate
    // call and signal.
    if (!m_wheeling) {
        stopMotion();
        m_wheeling = true;
        m_dragging = true;
        m_dragStartOffset = m_offset;
        m_wheelRaw = m_offset;
        if (auto *d = delegate())
            d->scrollViewWillBeginDragging(this);
        Q_EMIT willBeginDragging();
    }
    m_wheelDirection = -delta;
    // m_wheelRaw accumulates the unstretched position, so the rubber band stretches the whole
    // overscroll and not each step; a notch up, delta 60, lowers it by 60.
    m_wheelRaw -= delta;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF next = m_offset;
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        if (!canScroll(axis))
            continue;
        const qreal raw = axisOf(m_wheelRaw, axis);
        const qreal min = axisOf(lo, axis), max = axisOf(hi, axis);
        const qreal dim = axis == Qt::Horizontal ? width() : height();
        qreal value = raw;
        if (raw < min) {
            value = m_bounces ? min + rubberBand(raw - min, dim) : min;
            // Without bounces, the raw position is pinned to the end, so turning the wheel back
            // moves the content at once.
            if (!m_bounces)
                setAxis(m_wheelRaw, axis, min);
        } else if (raw > max) {
            value = m_bounces ? max + rubberBand(raw - max, dim) : max;
            if (!m_bounces)
                setAxis(m_wheelRaw, axis, max);
        }
        setAxis(next, axis, value);
    }
    applyOffset(next);
    // Restarted on every turn; 160 ms without a turn ends the gesture.
    m_wheelIdle.start();
}

// The wheel has rested: the same end as a lifted finger, so a pull made with
// the wheel refreshes like one made by dragging.
void ScrollView::endWheelGesture()
{
    if (!m_wheeling)
        return;
    m_wheeling = false;
    m_dragging = false;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool outside =
        m_offset.x() < lo.x() || m_offset.y() < lo.y() || m_offset.x() > hi.x() || m_offset.y() > hi.y();
    // A wheel leaves no momentum: only paging or an overscroll keeps moving.
    const bool willDecelerate = m_paging || outside;
    if (auto *d = delegate())
        d->scrollViewDidEndDragging(this, willDecelerate);
    Q_EMIT didEndDragging(willDecelerate);
    if (m_paging) {
        // The last wheel direction stands in for a flick at 1000 points per second, past the 300
        // threshold in pagingTarget, so the page moves one on in that direction.
        const QPointF v(m_wheelDirection.x() > 0   ? 1000
                        : m_wheelDirection.x() < 0 ? -1000
                                                   : 0,
                        m_wheelDirection.y() > 0   ? 1000
                        : m_wheelDirection.y() < 0 ? -1000
                                                   : 0);
        animateTo(pagingTarget(v), kPageSnapMs, Motion::Snapping);
    } else if (outside) {
        m_velocity = {};
        // With zero velocity, the spring only brings the content back.
        startMotion(Motion::Decelerating);
    }
}

void ScrollView::animateTo(QPointF target, int durationMs, Motion kind)
{
    stopMotion();
    // With no offset to move, the end is reported on a later pass of the event loop, and only if
    // no other motion has replaced this one by then.
    if (target == m_offset) {
        // Nothing to move, but the end is still reported.
        m_motion = kind;
        QTimer::singleShot(0, this, [this, kind] {
            if (m_motion == kind)
                finishMotion();
        });
        return;
    }
    m_animFrom = m_offset;
    m_animTo = target;
    m_animStart = m_clock.elapsed();
    m_animDuration = durationMs;
    startMotion(kind);
}

void ScrollView::startMotion(Motion motion)
{
    m_motion = motion;
    // Resetting the last tick makes the first frame measure from now, not from an earlier motion.
    m_lastTick = m_clock.elapsed();
    m_timer.start();
}

void ScrollView::stopMotion()
{
    // Stops without reporting an end; only finishMotion tells the delegate.
    m_timer.stop();
    m_motion = Motion::None;
    m_velocity = {};
}

void ScrollView::tick()
{
    const qint64 now = m_clock.elapsed();
    // Frame time is clamped to 1 to 50 ms, so a late timer cannot jump the content far in one
    // frame.
    const qreal dtMs = std::clamp<qreal>(qreal(now - m_lastTick), 1, 50);
    m_lastTick = now;
    if (m_motion == Motion::Animating || m_motion == Motion::Snapping) {
        const qreal t = std::clamp<qreal>(qreal(now - m_animStart) / std::max(1, m_animDuration), 0, 1);
        // Ease-out cubic: halfway through the time, the content is 87.5% of the way there.
        const qreal eased = 1 - std::pow(1 - t, 3);
        applyOffset(m_animFrom + (m_animTo - m_animFrom) * eased);
        if (t >= 1)
            finishMotion();
        return;
    }
    if (m_motion != Motion::Decelerating)
        return;
    const qreal dt = dtMs / 1000.0;
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    QPointF next = m_offset;
    bool resting = true;
    // A damping of 2·sqrt(stiffness) makes the spring critically damped.
    const qreal damping = 2 * std::sqrt(kSpringStiffness);
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        qreal x = axisOf(m_offset, axis);
        qreal v = axisOf(m_velocity, axis);
        const qreal min = axisOf(lo, axis), max = axisOf(hi, axis);
        // Past an end the spring acts; within the bounds, momentum decays.
        if (x < min || x > max) {
            const qreal bound = x < min ? min : max;
            if (!m_bounces) {
                x = bound;
                v = 0;
            } else {
                // A critically damped spring pulls the content back to its end.
                v += (-kSpringStiffness * (x - bound) - damping * v) * dt;
                x += v * dt;
                // Within half a point of its end and slower than 20 points per second, the spring
                // snaps to the end.
                if (std::abs(x - bound) < 0.5 && std::abs(v) < kMinVelocity) {
                    x = bound;
                    v = 0;
                }
            }
        } else {
            // At 1000 points per second and a 16 ms frame, the content moves 16 points and keeps
            // about 0.968 of its speed.
            x += v * dt;
            v *= std::pow(kDecelerationPerMs, dtMs);
            if (std::abs(v) < kMinVelocity)
                v = 0;
            // With bounces, momentum may carry the content past an end; the spring branch takes
            // over on the next frame.
            if ((x < min || x > max) && !m_bounces) {
                x = std::clamp(x, min, max);
                v = 0;
            }
        }
        // The motion ends only when every axis has stopped inside its bounds.
        if (v != 0 || x < min || x > max)
            resting = false;
        setAxis(next, axis, x);
        setAxis(m_velocity, axis, v);
    }
    applyOffset(next);
    if (resting)
        finishMotion();
}

void ScrollView::finishMotion()
{
    const Motion ended = m_motion;
    stopMotion();
    // Animated moves report the end of an animation; decelerating and snapping report the end of
    // deceleration.
    if (ended == Motion::Animating) {
        if (auto *d = delegate())
            d->scrollViewDidEndScrollingAnimation(this);
        Q_EMIT didEndScrollingAnimation();
    } else if (ended == Motion::Decelerating || ended == Motion::Snapping) {
        if (auto *d = delegate())
            d->scrollViewDidEndDecelerating(this);
        Q_EMIT didEndDecelerating();
    }
    // Runs after stopMotion, so the bars hide now that nothing moves.
    updateIndicators();
}

void ScrollView::applyOffset(QPointF offset)
{
    // An unchanged offset causes no layout and no notifications.
    if (offset == m_offset)
        return;
    m_offset = offset;
    layoutContent();
    // The content is placed before the hook, the delegate and the signal run, so each of them sees
    // it at the new offset.
    contentOffsetDidChange();
    if (auto *d = delegate())
        d->scrollViewDidScroll(this);
    Q_EMIT didScroll();
    updateIndicators();
}

void ScrollView::layoutContent()
{
    const int w = int(std::ceil(std::max<qreal>(m_contentSize.width(), width())));
    const int h = int(std::ceil(std::max<qreal>(m_contentSize.height(), height())));
    // Placed at the negative offset, rounded to whole pixels: offset 120.4 puts the content at
    // -120. It is never smaller than the view.
    m_content->setGeometry(int(std::round(-m_offset.x())), int(std::round(-m_offset.y())), w, h);
}

void ScrollView::updateIndicators()
{
    auto *overlay = static_cast<IndicatorOverlay *>(m_indicators);
    const bool moving = m_dragging || m_motion != Motion::None;
    // Bars show only while something moves, and only for an axis whose content is longer than the
    // view.
    overlay->showV = moving && m_showsV && canScroll(Qt::Vertical) && m_contentSize.height() > height();
    overlay->showH = moving && m_showsH && canScroll(Qt::Horizontal) && m_contentSize.width() > width();
    const bool visible = overlay->showV || overlay->showH;
    if (visible != overlay->isVisible())
        overlay->setVisible(visible);
    if (visible) {
        // Raised above any content children added since.
        overlay->raise();
        overlay->update();
    }
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlay covers the whole view; the offset is not clamped to the new size here.
    m_indicators->setGeometry(rect());
    layoutContent();
    viewportSizeDidChange();
}

void ScrollView::paintEvent(QPaintEvent *)
{
    // A fully transparent background paints nothing, which leaves the parent visible.
    if (m_background.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_background);
}
