/*
 * Implements the recognisers and one application-wide arena that routes left-button mouse presses
 * to them. The arena is an application event filter: it reads each mouse event once, gathers the
 * enabled recognisers of the widget under a press and of its ancestors, and passes moves and
 * releases to them. Subclasses report progress through setState; leaving Possible asks the arena's
 * mayRecognize, which lets the recogniser go on, parks its wish in m_pending until required
 * failures arrive, or fails it. A recognition fails its rivals and cancels the touch with a
 * synthesised release. Finished recognisers return to Possible in settle, and only when no press
 * is in progress.
 */
#include "platform/widgets/Gestures.h"

#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

// Feeds presses to the recognisers of the widgets under them and arbitrates
// between them. Events are read once, as they reach the top-level window;
// cancelled touches are swallowed as they reach widgets.
class GestureArena : public QObject
{
public:
    // Created on first use, which needs qApp to exist already. It is parented to qApp, so the
    // application object owns it, and the event filter is installed exactly once.
    static GestureArena *instance()
    {
        static GestureArena *arena = [] {
            auto *a = new GestureArena(qApp);
            qApp->installEventFilter(a);
            return a;
        }();
        return arena;
    }

    void add(GestureRecognizer *r) { m_all.append(r); }
    // Called from the recogniser's destructor, so a dying recogniser leaves both the registry and
    // the current press.
    void remove(GestureRecognizer *r)
    {
        m_all.removeAll(r);
        m_active.removeAll(r);
    }

    bool isActive(const GestureRecognizer *r) const
    {
        for (const auto &a : m_active)
            if (a == r)
                return true;
        return false;
    }

    // Whether r may leave Possible now (true), must wait (nullopt) or fails.
    std::optional<bool> mayRecognize(GestureRecognizer *r) const
    {
        // A dependency only counts while it takes part in this press. If it is still Possible, r
        // waits; if it failed or was cancelled, it no longer blocks; in any other state it has
        // won, so r fails. For example, a single tap that requires a double tap to fail waits
        // while the double tap is Possible.
        bool waiting = false;
        for (const auto &dep : r->m_requiredToFail) {
            if (!dep || !isActive(dep))
                continue;
            switch (dep->m_state) {
            case GestureRecognizer::State::Possible:
                waiting = true;
                break;
            case GestureRecognizer::State::Failed:
            case GestureRecognizer::State::Cancelled:
                break;
            default:
                return false;
            }
        }
        // Even with no dependencies, a rival that is already Began or Changed and not paired for
        // simultaneity makes r fail. This check runs before the wait is reported.
        for (const auto &other : m_active) {
            if (!other || other == r || simultaneous(r, other))
                continue;
            const auto s = other->m_state;
            if (s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed)
                return false;
        }
        if (waiting)
            return std::nullopt;
        return true;
    }

    static bool simultaneous(GestureRecognizer *a, GestureRecognizer *b)
    {
        // Either side's delegate may allow the pair; a recogniser without a delegate allows
        // nothing.
        return (a->m_simultaneous && a->m_simultaneous(a, b)) || (b->m_simultaneous && b->m_simultaneous(b, a));
    }

    // r has recognised: competitors fail, the touch is cancelled.
    void recognized(GestureRecognizer *r)
    {
        // The loop walks a copy because commit emits stateChanged, and handlers may change
        // m_active.
        const auto active = m_active;
        for (const auto &other : active) {
            if (!other || other == r || simultaneous(r, other))
                continue;
            if (other->m_state == GestureRecognizer::State::Possible) {
                // The pending wish is dropped first, so that failed() can never promote this loser
                // later.
                other->m_pending.reset();
                other->commit(GestureRecognizer::State::Failed);
            }
        }
        if (r->m_cancelsTouches)
            cancelTouches();
    }

    // r has failed: whoever waited on it may go on.
    void failed(GestureRecognizer *r)
    {
        // Re-asks every recogniser that waits with a pending wish and lists r among its required
        // failures. One still waiting on another dependency is skipped. Otherwise its wish is
        // committed and it wins, or it fails. Example: a double tap's interval expires, so the
        // waiting single tap commits its pending Ended and fires its actions.
        const auto active = m_active;
        for (const auto &other : active) {
            if (!other || !other->m_pending)
                continue;
            bool dependsOnR = false;
            for (const auto &dep : other->m_requiredToFail)
                dependsOnR = dependsOnR || dep == r;
            if (!dependsOnR)
                continue;
            const auto verdict = mayRecognize(other);
            if (!verdict)
                continue;
            const auto pending = *other->m_pending;
            other->m_pending.reset();
            if (*verdict) {
                other->commit(pending);
                recognized(other);
                other->fire();
            } else {
                other->commit(GestureRecognizer::State::Failed);
            }
        }
        settle();
    }

    // Outside a press, recognisers that are done go back to Possible.
    void settle()
    {
        // During a press, states must persist so that every recogniser sees the release. Null
        // entries are recognisers that were destroyed.
        if (m_pressing)
            return;
        const auto active = m_active;
        for (const auto &r : active) {
            if (!r) {
                m_active.removeAll(r);
                continue;
            }
            const auto s = r->m_state;
            if (s == GestureRecognizer::State::Ended || s == GestureRecognizer::State::Cancelled ||
                s == GestureRecognizer::State::Failed) {
                m_active.removeAll(r);
                r->reset();
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only mouse button and move events are examined; everything else passes untouched.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // The synthesised cancel release must reach the widget without being read as a new event
        // or swallowed.
        if (m_sendingCancel)
            return false;
        const Key key{type, me->timestamp(), me->globalPosition(), me->buttons()};
        // Window-level delivery comes first for ordinary events. Recording its key lets the later
        // delivery of the same event to widgets be recognised as a repeat.
        if (watched->isWindowType()) {
            m_lastKey = key;
            handleWindowEvent(static_cast<QWindow *>(watched), nullptr, me);
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        // Events sent straight to a widget (not through its window) are read
        // at the first widget that gets them; their propagation to parents is
        // the same event again.
        if (!(key == m_lastKey)) {
            m_lastKey = key;
            auto *widget = static_cast<QWidget *>(watched);
            handleWindowEvent(widget->window()->windowHandle(), widget, me);
        }
        // A cancelled touch: the widget sees nothing more of this press.
        return m_cancelled && (m_pressing || type != QEvent::MouseMove);
    }

private:
    using QObject::QObject;

    // Identifies one event across its several deliveries by type, timestamp, global position and
    // buttons.
    struct Key
    {
        QEvent::Type type = QEvent::None;
        quint64 time = 0;
        QPointF global;
        Qt::MouseButtons buttons;
        bool operator==(const Key &o) const
        {
            return type == o.type && time == o.time && global == o.global && buttons == o.buttons;
        }
    };

    // `receiver` is the widget a direct event was sent to, else null.
    void handleWindowEvent(QWindow *window, QWidget *receiver, QMouseEvent *me)
    {
        const GestureRecognizer::Touch touch{me->globalPosition(), qint64(me->timestamp())};
        switch (me->type()) {
        case QEvent::MouseButtonPress:
            // Only the left button starts a press. A further press while one is held is ignored.
            if (me->button() != Qt::LeftButton || m_pressing)
                return;
            begin(window, receiver, me, touch);
            break;
        case QEvent::MouseMove:
            if (!m_pressing || !(me->buttons() & Qt::LeftButton))
                return;
            for (const auto &r : activeCopy())
                if (r && r->m_enabled)
                    r->m_lastGlobal = touch.globalPos, r->touchMoved(touch);
            break;
        case QEvent::MouseButtonRelease:
            if (!m_pressing || me->button() != Qt::LeftButton)
                return;
            // Still pressing while the recognisers hear of the release, so
            // that none of them is reset before its turn.
            for (const auto &r : activeCopy()) {
                // Skips any recogniser dropped from the press while earlier ones handled the
                // release.
                if (!r || !r->m_enabled || !isActive(r))
                    continue;
                r->m_lastGlobal = touch.globalPos;
                r->touchEnded(touch);
                // A recogniser still waiting on another when the touch ends
                // never recognised.
                if (r->m_pending && *r->m_pending != GestureRecognizer::State::Ended) {
                    r->m_pending.reset();
                    r->commit(GestureRecognizer::State::Failed);
                    failed(r);
                }
            }
            // Recognisers still Possible, such as a tap waiting for its second tap, stay active
            // into the next press.
            m_pressing = false;
            settle();
            break;
        default:
            break;
        }
    }

    void begin(QWindow *window, QWidget *receiver, QMouseEvent *me, const GestureRecognizer::Touch &touch)
    {
        // For a direct event the receiver acts as the top widget, since the event position is
        // local to it. Otherwise the first top-level widget whose window handle matches is used.
        QWidget *top = receiver;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!top && window && w->windowHandle() == window)
                top = w;
        if (!top)
            return;
        QWidget *hit = top->childAt(me->position().toPoint());
        if (!hit)
            hit = top;
        m_hit = hit;
        m_cancelled = false;

        // Recognisers of a previous press that still wait (a double tap) stay
        // in only when this press is on their view too.
        QList<GestureRecognizer *> chain;
        // Collects recognisers from the innermost widget outwards, which sets their order in
        // m_active.
        for (QWidget *w = hit; w; w = w->parentWidget())
            for (const auto &r : std::as_const(m_all))
                if (r && r->m_view == w && r->m_enabled)
                    chain.append(r);
        // A recogniser still lingering from the previous press, such as a pending double tap,
        // fails if this press is not on its view.
        for (const auto &r : activeCopy()) {
            if (r && !chain.contains(r.data())) {
                r->m_pending.reset();
                r->commit(GestureRecognizer::State::Failed);
            }
        }
        // Resets the ones that just failed before the press is marked as started. Once m_pressing
        // is set, settle does nothing until release.
        settle();
        m_pressing = true;
        for (GestureRecognizer *r : chain) {
            // Only recognisers back in Possible may join. Each subclass's ignoresTouchOn veto
            // comes before the delegate.
            if (r->m_state != GestureRecognizer::State::Possible || r->ignoresTouchOn(hit))
                continue;
            const QPointF local = r->m_view->mapFromGlobal(touch.globalPos);
            if (r->m_shouldReceive && !r->m_shouldReceive(r, hit, local))
                continue;
            if (!isActive(r))
                m_active.append(r);
        }
        // touchBegan reaches every active recogniser, including carried-over ones, in list order.
        for (const auto &r : activeCopy()) {
            if (!r)
                continue;
            r->m_lastGlobal = touch.globalPos;
            r->touchBegan(touch);
        }
    }

    QList<QPointer<GestureRecognizer>> activeCopy() const { return m_active; }

    void cancelTouches()
    {
        // Runs at most once per press.
        if (m_cancelled || !m_pressing)
            return;
        m_cancelled = true;
        if (!m_hit)
            return;
        // A release far outside the widget ends its press without counting as a click on it.
        const QPointF far(-100000, -100000);
        QMouseEvent release(QEvent::MouseButtonRelease, far, m_hit->mapTo(m_hit->window(), far.toPoint()),
                            m_hit->mapToGlobal(far), Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
                            Qt::MouseEventSynthesizedByApplication);
        // The flag keeps the filter from treating this event as new input and from swallowing it.
        m_sendingCancel = true;
        QCoreApplication::sendEvent(m_hit, &release);
        m_sendingCancel = false;
    }

    // m_all holds every registered recogniser. m_active holds those in the current press, or still
    // lingering from the previous one.
    QList<QPointer<GestureRecognizer>> m_all;
    QList<QPointer<GestureRecognizer>> m_active;
    QPointer<QWidget> m_hit;
    Key m_lastKey;
    bool m_pressing = false;
    bool m_cancelled = false;
    bool m_sendingCancel = false;
};

// ---------------------------------------------------------------------------

GestureRecognizer::GestureRecognizer(QWidget *view, Action action)
    : QObject(view)
    , m_view(view)
{
    // The recogniser is a child of its view, so it is destroyed with the view. An empty action is
    // ignored.
    if (action)
        m_actions.append(std::move(action));
    GestureArena::instance()->add(this);
}

GestureRecognizer::~GestureRecognizer()
{
    GestureArena::instance()->remove(this);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling mid-gesture cancels the gesture and fires the actions. While Possible, the
    // recogniser fails and lets any recognisers waiting on it proceed.
    if (!enabled && GestureArena::instance()->isActive(this)) {
        m_pending.reset();
        if (m_state == State::Began || m_state == State::Changed) {
            commit(State::Cancelled);
            fire();
        } else if (m_state == State::Possible) {
            commit(State::Failed);
            GestureArena::instance()->failed(this);
        }
    }
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.append(std::move(action));
}

void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer *other)
{
    // Null and self are refused, since waiting on itself could never resolve.
    if (other && other != this)
        m_requiredToFail.append(other);
}

void GestureRecognizer::setShouldBegin(std::function<bool(GestureRecognizer *)> shouldBegin)
{
    m_shouldBegin = std::move(shouldBegin);
}

void GestureRecognizer::setShouldRecognizeSimultaneously(
    std::function<bool(GestureRecognizer *, GestureRecognizer *)> both)
{
    m_simultaneous = std::move(both);
}

void GestureRecognizer::setShouldReceiveTouch(std::function<bool(GestureRecognizer *, QWidget *, QPointF)> receive)
{
    m_shouldReceive = std::move(receive);
}

QPointF GestureRecognizer::locationInView(const QWidget *view) const
{
    const QWidget *v = view ? view : m_view.data();
    // With no view at all, the global position is returned unchanged.
    return v ? v->mapFromGlobal(m_lastGlobal) : m_lastGlobal;
}

QString GestureRecognizer::stateName(State state)
{
    // Indexed by the enum's value, so this table must follow the order of State.
    static const char *names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    return QString::fromLatin1(names[int(state)]);
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_pending.reset();
}

bool GestureRecognizer::ignoresTouchOn(QWidget *) const
{
    return false;
}

void GestureRecognizer::setState(State state)
{
    GestureArena *arena = GestureArena::instance();
    // A failure or cancellation requested from Possible is committed as Failed, and the arena is
    // told. Changed is turned into Began. Example: a pan's first qualifying move asks for Changed
    // or Began and gets Began if allowed.
    if (m_state == State::Possible) {
        if (state == State::Possible)
            return;
        if (state == State::Failed || state == State::Cancelled) {
            m_pending.reset();
            commit(State::Failed);
            arena->failed(this);
            return;
        }
        // While parked, only an upgrade to Ended is recorded. The shouldBegin delegate is not
        // consulted again when failed() later commits the parked wish.
        if (m_pending) {
            // Still waiting for a required failure: remember the latest wish.
            if (state == State::Ended)
                m_pending = State::Ended;
            return;
        }
        if (m_shouldBegin && !m_shouldBegin(this)) {
            commit(State::Failed);
            arena->failed(this);
            return;
        }
        const State target = state == State::Changed ? State::Began : state;
        const auto verdict = arena->mayRecognize(this);
        if (!verdict) {
            m_pending = target;
            return;
        }
        if (!*verdict) {
            commit(State::Failed);
            arena->failed(this);
            return;
        }
        commit(target);
        arena->recognized(this);
        fire();
        // A gesture that goes straight to Ended, such as a tap, is settled at once. This takes
        // effect only outside a press, for example after a timer.
        if (target == State::Ended)
            arena->settle();
        return;
    }
    // Once a gesture is under way, Began becomes Changed, and any terminal state ends it and
    // settles. Requests made in a terminal state are ignored.
    if (m_state == State::Began || m_state == State::Changed) {
        if (state == State::Began)
            state = State::Changed;
        commit(state);
        fire();
        if (state != State::Changed)
            arena->settle();
    }
}

void GestureRecognizer::commit(State state)
{
    // Repeated Changed is emitted every time, so each move signals. Other repeats are silent.
    if (m_state == state && state != State::Changed)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void GestureRecognizer::fire()
{
    // The actions are copied, so targets added while firing wait for the next round. The guard
    // stops the loop if an action destroys the recogniser.
    QPointer<GestureRecognizer> self(this);
    const auto actions = m_actions;
    for (const auto &a : actions) {
        if (!self)
            return;
        a(this);
    }
}

// ---------------------------------------------------------------------------

TapGestureRecognizer::TapGestureRecognizer(QWidget *view, Action action)
    : GestureRecognizer(view, std::move(action))
{
    // Too long a wait for the next tap fails the gesture.
    m_interval.setSingleShot(true);
    // The single-shot timer fails the gesture if the next tap does not come within the interval.
    m_interval.setInterval(MaximumTapInterval);
    connect(&m_interval, &QTimer::timeout, this, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::touchBegan(const Touch &touch)
{
    // A new press arrived in time. The start is recorded only at the first tap, so every later tap
    // is measured from that spot.
    m_interval.stop();
    if (m_taps == 0)
        m_start = touch.globalPos;
}

void TapGestureRecognizer::touchMoved(const Touch &touch)
{
    if (state() == State::Possible && QLineF(m_start, touch.globalPos).length() > AllowableMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch &touch)
{
    // A recogniser that already wishes to end and is waiting on another must not count the tap
    // twice.
    if (state() != State::Possible || isWaiting())
        return;
    if (QLineF(m_start, touch.globalPos).length() > AllowableMovement) {
        setState(State::Failed);
        return;
    }
    // Example: with two taps required, the first release makes m_taps 1 and starts the 350 ms
    // timer. A second press within that time stops it, and the second release reaches 2 and ends.
    if (++m_taps >= m_tapsRequired) {
        setState(State::Ended);
        return;
    }
    if (!m_interval.isActive()) {
        m_interval.setSingleShot(true);
        m_interval.setInterval(MaximumTapInterval);
        // Connected once; the timer lives as long as the recogniser.
        static_cast<void>(connect(
            &m_interval, &QTimer::timeout, this, [this] { setState(State::Failed); }, Qt::UniqueConnection));
    }
    m_interval.start();
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_taps = 0;
    m_interval.stop();
}

bool TapGestureRecognizer::ignoresTouchOn(QWidget *hit) const
{
    // Only buttons strictly between the hit widget and the view count. The view itself is never
    // checked.
    for (QWidget *w = hit; w && w != view(); w = w->parentWidget())
        if (qobject_cast<QAbstractButton *>(w))
            return true;
    return false;
}

bool PanGestureRecognizer::ignoresTouchOn(QWidget *hit) const
{
    for (QWidget *w = hit; w && w != view(); w = w->parentWidget())
        if (qobject_cast<Slider *>(w))
            return true;
    return false;
}

// ---------------------------------------------------------------------------

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget *view, Action action)
    : GestureRecognizer(view, std::move(action))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Begins only if movement has not already failed the recogniser.
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchBegan(const Touch &touch)
{
    m_start = touch.globalPos;
    // Seconds are converted to milliseconds, with negative values clamped to 0. For example, 0.5
    // gives 500 ms.
    m_timer.start(qMax(0, qRound(m_duration * 1000)));
}

void LongPressGestureRecognizer::touchMoved(const Touch &touch)
{
    if (state() == State::Possible) {
        if (QLineF(m_start, touch.globalPos).length() > m_allowable) {
            m_timer.stop();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch &)
{
    // A release before the timer fires means the hold was too short, so the recogniser fails.
    m_timer.stop();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_timer.stop();
}

// ---------------------------------------------------------------------------

QPointF PanGestureRecognizer::translationInView(const QWidget *) const
{
    // Views are never rotated or scaled, so a translation is the same in all.
    return m_lastGlobal - m_origin;
}

void PanGestureRecognizer::setTranslation(QPointF translation, const QWidget *)
{
    // Moves the origin so that the current translation equals the argument. Example: last position
    // (120, 50) and translation (0, 0) give an origin of (120, 50).
    m_origin = m_lastGlobal - translation;
}

QPointF PanGestureRecognizer::velocityInView(const QWidget *) const
{
    return m_velocity;
}

void PanGestureRecognizer::sample(const Touch &touch)
{
    m_samples.append(touch);
    // Velocity over the moves of the last 100 ms.
    while (m_samples.size() > 2 && touch.time - m_samples.first().time > 100)
        m_samples.removeFirst();
    const Touch &first = m_samples.first();
    const qint64 dt = touch.time - first.time;
    if (dt > 0)
        m_velocity = (touch.globalPos - first.globalPos) * (1000.0 / double(dt));
}

void PanGestureRecognizer::touchBegan(const Touch &touch)
{
    m_origin = touch.globalPos;
    m_samples = {touch};
    m_velocity = {};
}

void PanGestureRecognizer::touchMoved(const Touch &touch)
{
    sample(touch);
    if (state() == State::Possible) {
        if (QLineF(m_origin, touch.globalPos).length() >= Hysteresis || isWaiting())
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch &touch)
{
    // A gap of more than 100 ms since the last move counts as holding still, so release velocity
    // is zero.
    if (m_samples.isEmpty() || touch.time - m_samples.last().time > 100)
        m_velocity = {}; // held still before letting go
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && !isWaiting())
        setState(State::Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_samples.clear();
}

// ---------------------------------------------------------------------------

void SwipeGestureRecognizer::touchBegan(const Touch &touch)
{
    m_start = touch;
}

void SwipeGestureRecognizer::touchMoved(const Touch &touch)
{
    if (state() != State::Possible || isWaiting())
        return;
    if (touch.time - m_start.time > MaximumDuration) {
        setState(State::Failed);
        return;
    }
    const QPointF d = touch.globalPos - m_start.globalPos;
    // Only the dominant axis counts, and ties go horizontal. The first move that covers 50 points
    // decides. Example: a move of (-60, 20) is Left; if Left is not allowed, the recogniser fails.
    const bool horizontal = std::abs(d.x()) >= std::abs(d.y());
    const double along = horizontal ? std::abs(d.x()) : std::abs(d.y());
    if (along < MinimumDistance)
        return;
    Direction dir = horizontal ? (d.x() > 0 ? Right : Left) : (d.y() > 0 ? Down : Up);
    setState(m_directions.testFlag(dir) ? State::Ended : State::Failed);
}

void SwipeGestureRecognizer::touchEnded(const Touch &)
{
    // A release without a qualifying stroke fails the swipe.
    if (state() == State::Possible && !isWaiting())
        setState(State::Failed);
}
