#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QPointer>

#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QVector>
#include <QWidget>

class PanGestureRecognizer;
class QKeyEvent;
class ScrollView;

// Distances the content keeps from the scroll view's edges, in points.
struct EdgeInsets
{
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;

    friend bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

// Optional callbacks of a scroll view; every method has an empty default.
// The same moments are also emitted as Qt signals for observers that are not
// the delegate (a refresh header, a tab strip).
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view that shows a part of a larger content and moves it by dragging
// (mouse or touch, with momentum), by the wheel, or from code.
//
// The content lives in contentView(): children added there scroll with it,
// placed in content coordinates. contentOffset is the content point shown at
// the view's top-left corner; contentInset adds room around the content (a
// top inset of 64 with an offset of -64 shows the content's top 64 points
// down). Dragging past an end stretches with resistance when bounces() is on
// and springs back on release, so a pull at the top can be felt and measured.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    QWidget *contentView() const { return m_content; }

    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset, bool animated = false);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);
    EdgeInsets contentInset() const { return m_inset; }
    void setContentInset(const EdgeInsets &inset);

    // The smallest and largest offsets the content rests at.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    // A scroll view whose content fits along an axis takes no drag along it
    // (an outer view or gesture gets it) unless it always bounces that way;
    // then it takes the drag and reports its pan, and with bounces() off its
    // content stays put (a tab strip of a single page that still hears
    // sideways drags: setAlwaysBounceHorizontal(true) + setBounces(false)).
    bool alwaysBounceVertical() const { return m_alwaysBounceV; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceV = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceH; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceH = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool showsVerticalScrollIndicator() const { return m_showsV; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const { return m_showsH; }
    void setShowsHorizontalScrollIndicator(bool on);

    // A transparent colour (the default) paints nothing.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // The finger (or mouse) is down on the content / has moved it.
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    // Moving on after a drag (momentum, bounce back or a page snap).
    bool isDecelerating() const { return m_motion == Motion::Decelerating || m_motion == Motion::Snapping; }

    void scrollRectToVisible(const QRectF &rect, bool animated);
    // Stops momentum and animations where the content stands.
    void stopScrolling();
    // Where an animation or page snap under way brings the content; the
    // offset itself when none runs.
    QPointF targetContentOffset() const;

    // The keyboard, as a desktop reader expects it: Up and Down move the
    // content a line (kKeyLine points), Page Down and Page Up, Space and
    // Shift+Space, a screen less a line (the height its insets leave), Home
    // and End to the ends; never past an end. A key moves a scroll view that
    // holds the focused widget when that widget leaves it unused (a web view
    // on the reading page, a field for Up and Down), or the one that
    // ScreenKeys finds for the window. False for any other key, and where
    // the content cannot move vertically, so that the key goes on to the
    // scroll view around.
    static constexpr qreal kKeyLine = 40;
    static bool isScrollKey(const QKeyEvent *key);
    bool takesScrollKeys() const { return canScroll(Qt::Vertical); }
    bool scrollForKey(const QKeyEvent *key);

    // The drag of the content, as a gesture recogniser of its own: others can
    // require it to fail, add targets to it (to hear every drag, also one
    // that cannot move the content), or take it over.
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }

    ScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate.set(delegate); }

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();

protected:
    // Runs after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    virtual void viewportSizeDidChange() {}

    // Touch handling. A press inside the view reaches touchBegan, and then
    // touchTapped when it is let go without a drag or touchCancelled when a
    // gesture takes it. A drag begins on the innermost scroll view that
    // accepts it, once the finger has moved `translation` from `globalPress`.
    virtual bool acceptsDrag(QPointF translation, QPoint globalPress) const;
    virtual void touchBegan(QWidget *target, QPoint globalPos);
    virtual void touchCancelled();
    virtual void touchTapped(QWidget *target, QPoint globalPos);
    virtual void dragBegan(Qt::Orientation axis, QPoint globalPos);
    virtual void dragMoved(QPoint globalPos);
    virtual void dragEnded(QPoint globalPos);

    bool canScroll(Qt::Orientation axis) const;
    // The child of contentView() that holds `widget`, or nullptr when the
    // widget lies outside the content or inside a scroll view nested in it.
    QWidget *contentChildAt(QWidget *widget) const;
    // A widget that takes clicks of its own (a button, a switch, a field:
    // anything focus can reach), between `target` and `stop`: a tap on it is
    // not a tap on the row around it.
    static bool isControl(QWidget *target, QWidget *stop);
    // The velocity the content has from the drag, points per second.
    QPointF dragVelocity() const;

    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ScrollTouchTracker;
    enum class Motion { None, Decelerating, Snapping, Animating };

    void applyOffset(QPointF offset);
    void startMotion(Motion motion);
    void stopMotion();
    void tick();
    void finishMotion();
    void animateTo(QPointF target, int durationMs, Motion kind);
    QPointF pagingTarget(QPointF velocity) const;
    void endWheelGesture();
    void panChanged();
    void updateIndicators();
    void layoutContent();
    void keepOffsetWithinContent();

    QWidget *m_content = nullptr;
    QWidget *m_indicators = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
    QPointF m_offset;
    QSizeF m_contentSize;
    EdgeInsets m_inset;
    QColor m_background = Qt::transparent;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceV = false;
    bool m_alwaysBounceH = false;
    bool m_scrollEnabled = true;
    bool m_showsV = true;
    bool m_showsH = true;

    WeakDelegate<ScrollViewDelegate> m_delegate;

    // Dragging
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_wheeling = false;
    QPointF m_dragStartOffset;
    QPoint m_dragStartPos;
    Qt::Orientation m_dragAxis = Qt::Vertical;
    QTimer m_wheelIdle;
    QPointF m_wheelRaw;
    QPointF m_wheelDirection;

    // Motion after a drag, or an animation from code
    Motion m_motion = Motion::None;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    QPointF m_velocity;
    QPointF m_animFrom;
    QPointF m_animTo;
    qint64 m_animStart = 0;
    int m_animDuration = 0;
    QElapsedTimer m_indicatorShown;
};
