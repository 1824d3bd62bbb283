#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

// Gesture recognisers in the manner of a phone platform, fed by mouse (and
// touch, as Qt turns it into mouse) events. A recogniser is attached to a
// view and owned by it; it sees every press that lands on the view or on any
// widget inside it. Of the recognisers that see a press, the first to
// recognise wins and the others fail, unless a pair is allowed to recognise
// together. A recogniser can require another to fail first (it waits while
// the other is still possible), which is how a gesture defers to a navigation
// stack's swipe back. When a recogniser recognises, the widget under the
// press gets its touch cancelled: it receives a synthesised release far
// outside itself (source Qt::MouseEventSynthesizedByApplication) and no
// further events of that press.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(QWidget *view, Action action = {});
    ~GestureRecognizer() override;

    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void addTarget(Action action);
    void requireGestureRecognizerToFail(GestureRecognizer *other);
    void setShouldBegin(std::function<bool(GestureRecognizer *)> shouldBegin);
    void setShouldRecognizeSimultaneously(std::function<bool(GestureRecognizer *, GestureRecognizer *)> both);
    // Asked at each press with the widget under it and the press position in
    // this recogniser's view; false keeps the recogniser out of that press.
    void setShouldReceiveTouch(std::function<bool(GestureRecognizer *, QWidget *, QPointF)> receive);
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }

    // Where the touch is (or last was), in the given view (this one's by default).
    QPointF locationInView(const QWidget *view = nullptr) const;

    static QString stateName(State state);

Q_SIGNALS:
    void stateChanged(GestureRecognizer::State state);

protected:
    struct Touch
    {
        QPointF globalPos;
        qint64 time = 0; // milliseconds
    };
    virtual void touchBegan(const Touch &touch) = 0;
    virtual void touchMoved(const Touch &touch) = 0;
    virtual void touchEnded(const Touch &touch) = 0;
    virtual void reset();
    // A press this kind of recogniser leaves alone, whatever its delegate says.
    virtual bool ignoresTouchOn(QWidget *hit) const;

    // Moves the state on. Leaving Possible for Began or Ended is arbitrated:
    // the delegate may refuse, and required failures and competing
    // recognisers are taken into account.
    void setState(State state);
    bool isWaiting() const { return m_pending.has_value(); }

    QPointF m_lastGlobal;

private:
    friend class GestureArena;
    void commit(State state);
    void fire();

    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    std::optional<State> m_pending;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    QList<Action> m_actions;
    QList<QPointer<GestureRecognizer>> m_requiredToFail;
    std::function<bool(GestureRecognizer *)> m_shouldBegin;
    std::function<bool(GestureRecognizer *, GestureRecognizer *)> m_simultaneous;
    std::function<bool(GestureRecognizer *, QWidget *, QPointF)> m_shouldReceive;
};

// One or more taps (numberOfTapsRequired) without moving more than 10 points.
// A tap on a button inside the view is left to the button.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr int AllowableMovement = 10;
    static constexpr int MaximumTapInterval = 350; // ms between taps

    explicit TapGestureRecognizer(QWidget *view, Action action = {});
    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = qMax(1, taps); }

protected:
    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void reset() override;
    bool ignoresTouchOn(QWidget *hit) const override;

private:
    int m_tapsRequired = 1;
    int m_taps = 0;
    QPointF m_start;
    QTimer m_interval;
};

// Begins after the press is held for minimumPressDuration without moving
// more than allowableMovement; then changes with every move and ends on release.
class LongPressGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(QWidget *view, Action action = {});
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_allowable; }
    void setAllowableMovement(double points) { m_allowable = points; }

protected:
    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void reset() override;

private:
    double m_duration = 0.5;
    double m_allowable = 10;
    QPointF m_start;
    QTimer m_timer;
};

// Begins once the touch has moved 10 points, changes with every move, ends on
// release. Translation is measured from the press (or from the last
// setTranslation); velocity is in points per second over the latest moves.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr int Hysteresis = 10;

    using GestureRecognizer::GestureRecognizer;
    QPointF translationInView(const QWidget *view = nullptr) const;
    void setTranslation(QPointF translation, const QWidget *view = nullptr);
    QPointF velocityInView(const QWidget *view = nullptr) const;

protected:
    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void reset() override;
    // A press on a slider is the slider's drag, as a phone's control keeps
    // its own stroke from the pans of the views around it.
    bool ignoresTouchOn(QWidget *hit) const override;

private:
    void sample(const Touch &touch);
    QPointF m_origin;
    QList<Touch> m_samples;
    QPointF m_velocity;
};

// A quick stroke of at least 50 points in one of the allowed directions,
// within half a second.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    Q_DECLARE_FLAGS(Directions, Direction)
    static constexpr int MinimumDistance = 50;
    static constexpr int MaximumDuration = 500; // ms

    using GestureRecognizer::GestureRecognizer;
    Directions direction() const { return m_directions; }
    void setDirection(Directions directions) { m_directions = directions; }

protected:
    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;

private:
    Directions m_directions = Right;
    Touch m_start;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeGestureRecognizer::Directions)
