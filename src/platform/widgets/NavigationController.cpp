/*
 * Keeps a stack of screen controllers as this controller's children, shows the top one's view
 * below a navigation bar and moves between screens with sliding transitions. Push, pop and replace
 * calls first settle any running transition, change the child list at once, then hand the visual
 * change to startTransition, which drives setTransitionProgress and ends in finishTransition; a
 * left-edge pan runs the same path interactively. The single optional Transition holds the screens
 * leaving, the progress and the animation, and while it exists layout defers to it. Appearance
 * calls reach child screens only by hand, either here or from the transition.
 */
#include "platform/widgets/NavigationController.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Window.h"

#include <QEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Bottom edge of the bar, which also covers the status bar area, so a screen under an opaque bar
// starts at this y.
constexpr int BarBottom = Window::StatusBarHeight + NavigationBar::Height;

} // namespace

// State of the one push or pop in progress; QPointer members read null if a screen is deleted
// mid-transition.
struct NavigationController::Transition
{
    QPointer<ViewController> from;
    QPointer<ViewController> to;
    bool push = true;
    bool interactive = false;
    // Whether this controller was appearing or appeared when the transition began; appearance
    // calls are sent only then.
    bool onScreen = false;
    // Set by a swipe's release to pick the end state; stays true for programmatic transitions.
    bool completing = true;
    double progress = 0;
    // Screens already out of m_children that are released when the transition completes, or put
    // back when it is cancelled.
    QList<QPointer<ViewController>> removed;
    QPointer<QVariantAnimation> animation;
};

NavigationController::NavigationController(ViewController *root, QObject *parent)
    : ViewController(parent)
{
    if (root)
        setViewControllers({root});
}

NavigationController::~NavigationController()
{
    // Screens still waiting in a running transition are no longer in the child stack, so they are
    // deleted here.
    if (m_transition) {
        for (const auto &c : std::as_const(m_transition->removed))
            delete c.data();
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return childViewControllers();
}

ViewController *NavigationController::topViewController() const
{
    const auto stack = childViewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

NavigationBar *NavigationController::navigationBar()
{
    // view() loads the view on demand so that m_bar exists; before any load it would still be
    // null.
    view();
    return m_bar;
}

PanGestureRecognizer *NavigationController::interactivePopGestureRecognizer()
{
    view();
    return m_swipeBack;
}

bool NavigationController::isShowing() const
{
    // A screen still appearing counts as showing, so transitions started during that phase animate
    // and forward appearance.
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

void NavigationController::loadView()
{
    auto *w = new QWidget;
    w->resize(Window::mainScreenSize());
    setView(w);
    m_bar = new NavigationBar(this, w);
    // The bar spans the whole width from y 0, the status bar area included.
    m_bar->setGeometry(0, 0, w->width(), BarBottom);
}

void NavigationController::viewDidLoad()
{
    if (ViewController *top = topViewController())
        attachView(top);
    updateBar();

    m_swipeBack = new PanGestureRecognizer(viewIfLoaded(), [this](GestureRecognizer *) { handleSwipeBack(); });
    m_swipeBack->setObjectName(QStringLiteral("swipeBack"));
    m_swipeBack->setShouldReceiveTouch([this](GestureRecognizer *, QWidget *, QPointF at) {
        // Touches reach the swipe only with a screen to go back to, no transition running and a
        // start within EdgeWidth of the left edge.
        return childViewControllers().size() > 1 && !m_transition && at.x() <= EdgeWidth;
    });
    m_swipeBack->setShouldBegin([](GestureRecognizer *r) {
        const QPointF t = static_cast<PanGestureRecognizer *>(r)->translationInView();
        // Begins only on a rightward drag that is more horizontal than vertical, so vertical
        // scrolling is left alone.
        return t.x() > 0 && std::abs(t.x()) > std::abs(t.y());
    });
}

void NavigationController::viewWillAppear(bool animated)
{
    // During a transition the transition sends the appearance calls itself, so none are sent
    // twice.
    if (!m_transition)
        if (ViewController *top = topViewController())
            top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool)
{
    if (!m_transition)
        if (ViewController *top = topViewController())
            top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated)
{
    // Settles any transition first so the screen told it will disappear is the final top.
    completeRunningTransition();
    if (ViewController *top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool)
{
    if (ViewController *top = topViewController())
        top->endAppearanceTransition();
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize) {
        // Width follows the view; y is kept because a hide/show slide may be moving the bar.
        m_bar->setGeometry(0, m_bar->y(), viewIfLoaded()->width(), BarBottom);
        if (m_transition)
            setTransitionProgress(m_transition->progress);
        else
            layoutViews();
        viewDidLayoutSubviews();
    }
    return ViewController::eventFilter(watched, event);
}

QRect NavigationController::contentFrameFor(ViewController *controller) const
{
    const QWidget *v = viewIfLoaded();
    // Before the view loads, the main screen size stands in for the frame.
    const QRect full = v ? v->rect() : QRect(QPoint(), Window::mainScreenSize());
    if (m_barHidden || !controller)
        return full;
    // With no bar yet the bar is treated as translucent.
    const bool translucent = m_bar ? m_bar->isTranslucent() : true;
    // A screen extending under the top edge gets the full frame if the bar is translucent or it
    // opts in under opaque bars; otherwise it starts below the bar.
    if ((controller->edgesForExtendedLayout() & RectEdgeTop) &&
        (translucent || controller->extendedLayoutIncludesOpaqueBars()))
        return full;
    return full.adjusted(0, BarBottom, 0, 0);
}

void NavigationController::attachView(ViewController *controller)
{
    QWidget *host = viewIfLoaded();
    if (!host || !controller)
        return;
    QWidget *v = controller->view();
    if (v->parentWidget() != host)
        v->setParent(host);
    v->setGeometry(contentFrameFor(controller));
    v->show();
    // The bar is raised again so the newly shown view never covers it.
    m_bar->raise();
}

void NavigationController::layoutViews()
{
    if (!viewIfLoaded() || !m_bar)
        return;
    // The bar stays visible while a hide slide is still running, even though m_barHidden is
    // already true.
    m_bar->setVisible(!m_barHidden || m_barAnimation);
    if (m_transition) {
        setTransitionProgress(m_transition->progress);
        return;
    }
    ViewController *top = topViewController();
    for (ViewController *c : childViewControllers()) {
        QWidget *v = c->viewIfLoaded();
        // Views never attached or moved to another parent are left as they are.
        if (!v || v->parentWidget() != viewIfLoaded())
            continue;
        if (c == top)
            v->setGeometry(contentFrameFor(c));
        else
            v->hide();
    }
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    // During a transition the bar already shows the destination screen.
    ViewController *shown = m_transition && m_transition->to ? m_transition->to.data() : topViewController();
    const int index = childViewControllers().indexOf(shown);
    // A back button is asked for only when the shown screen is above the root, that is at index 1
    // or higher.
    m_bar->showItem(shown ? shown->navigationItem() : nullptr, index > 0);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_barHidden)
        return;
    // A change while the bar still slides goes on from where the bar is.
    const bool sliding = m_barAnimation;
    // Start y: the bar's current y when sliding or visible, else fully above the screen at
    // -BarBottom.
    const int barFrom = sliding || (m_bar && !m_bar->isHidden()) ? (m_bar ? m_bar->y() : 0) : -BarBottom;
    // The generation counter makes the finish callback of any earlier, stopped slide do nothing.
    ++m_barAnimations;
    if (QVariantAnimation *running = m_barAnimation)
        running->stop();
    m_barAnimation = nullptr;
    // Content is resized along with the bar only outside a push or pop.
    ViewController *top = m_transition ? nullptr : topViewController();
    QPointer<QWidget> content = top ? top->viewIfLoaded() : nullptr;
    const QRect contentFrom = content ? content->geometry() : QRect();
    m_barHidden = hidden;
    // Without animation, off screen or without a bar the change is applied at once; a hidden bar
    // is then just made invisible at y 0.
    if (!animated || !m_bar || !isShowing()) {
        if (m_bar)
            m_bar->move(0, 0);
        layoutViews();
        return;
    }
    const QRect contentTo = content ? contentFrameFor(top) : QRect();
    const int barTo = hidden ? -BarBottom : 0;
    m_bar->move(0, barFrom);
    m_bar->show();
    m_bar->raise();
    const int generation = m_barAnimations;
    m_barAnimation = Animation::run(
        HideShowBarDuration, QEasingCurve::InOutQuad, this,
        [this, barFrom, barTo, content, contentFrom, contentTo](double p) {
            m_bar->move(0, qRound(barFrom + (barTo - barFrom) * p));
            if (content && !m_transition) {
                // Each corner moves linearly; at p 0.5 a top going from 0 to 64 is at 32.
                const auto mix = [p](int a, int b) { return qRound(a + (b - a) * p); };
                content->setGeometry(
                    QRect(QPoint(mix(contentFrom.left(), contentTo.left()), mix(contentFrom.top(), contentTo.top())),
                          QPoint(mix(contentFrom.right(), contentTo.right()),
                                 mix(contentFrom.bottom(), contentTo.bottom()))));
            }
        },
        [this, generation](bool) {
            if (generation != m_barAnimations)
                return;
            m_barAnimation = nullptr;
            // The bar is put back at y 0 whether hidden or shown; layoutViews then sets its
            // visibility.
            m_bar->move(0, 0);
            layoutViews();
        });
}

void NavigationController::removeFromStack(ViewController *controller)
{
    // Out of the stack at once, as callers expect, but still this stack's
    // child until its transition has finished.
    m_children.removeAll(controller);
}

void NavigationController::release(ViewController *controller)
{
    if (QWidget *v = controller->viewIfLoaded())
        v->hide();
    // The stack's parent link is cleared before the Qt parent so the controller no longer counts
    // as this stack's child.
    controller->m_parent = nullptr;
    controller->setParent(nullptr);
    controller->didMoveToParentViewController(nullptr);
    // Deletion waits for the event loop, so callers still holding the pointer right after a pop
    // can use it.
    controller->deleteLater();
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // A null controller or one already in the stack is ignored.
    if (!controller || childViewControllers().contains(controller))
        return;
    completeRunningTransition();
    ViewController *from = topViewController();
    addChildViewController(controller);
    // With no view yet or an empty stack there is nothing to slide from, so the screen is attached
    // directly and only told it appeared when this stack has appeared.
    if (!isViewLoaded() || !from) {
        attachView(controller);
        updateBar();
        if (appearance() == Appearance::Appeared) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
        controller->didMoveToParentViewController(this);
        return;
    }
    startTransition(from, controller, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    const auto stack = childViewControllers();
    if (stack.size() < 2)
        return nullptr;
    completeRunningTransition();
    ViewController *top = stack.last();
    // The popped screen is returned even though popToViewController hands back a list.
    popToViewController(stack.at(stack.size() - 2), animated);
    return top;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const auto stack = childViewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    completeRunningTransition();
    const auto stack = childViewControllers();
    const int index = stack.indexOf(controller);
    // A controller not in the stack, or already on top, pops nothing.
    if (index < 0 || index == stack.size() - 1)
        return {};
    QList<ViewController *> removed = stack.mid(index + 1);
    for (ViewController *c : removed) {
        // Each screen above the target leaves the child list now, so viewControllers() is correct
        // at once; release waits for the transition.
        c->willMoveToParentViewController(nullptr);
        removeFromStack(c);
    }
    if (!isViewLoaded()) {
        for (ViewController *c : removed)
            release(c);
        return removed;
    }
    // The transition goes from the current top (last removed) straight to the target; screens in
    // between never show.
    startTransition(removed.last(), controller, false, animated, removed);
    return removed;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    completeRunningTransition();
    const auto old = childViewControllers();
    ViewController *oldTop = old.isEmpty() ? nullptr : old.last();
    QList<ViewController *> removed;
    for (ViewController *c : old) {
        if (!controllers.contains(c)) {
            c->willMoveToParentViewController(nullptr);
            removeFromStack(c);
            removed.append(c);
        }
    }
    // Kept screens are re-appended in the new order; only screens not yet children go through the
    // add and move calls.
    m_children.clear();
    for (ViewController *c : controllers) {
        if (!c)
            continue;
        if (c->m_parent == this) {
            m_children.append(c);
        } else {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
        }
    }
    ViewController *newTop = topViewController();
    if (isViewLoaded() && oldTop && newTop && oldTop != newTop) {
        // It counts as a push when the new top was not in the old stack, e.g. from [A, B] to [A,
        // C]; [A, B] to [A] is a pop.
        startTransition(oldTop, newTop, !old.contains(newTop), animated, removed);
        return;
    }
    if (isViewLoaded() && newTop) {
        attachView(newTop);
        // Appearance is forwarded only when the stack was empty; a kept top stays appeared as it
        // was.
        if (!oldTop && appearance() == Appearance::Appeared) {
            newTop->beginAppearanceTransition(true, false);
            newTop->endAppearanceTransition();
        }
    }
    for (ViewController *c : removed)
        release(c);
    layoutViews();
    updateBar();
}

void NavigationController::startTransition(ViewController *from, ViewController *to, bool push, bool animated,
                                           const QList<ViewController *> &removed, bool interactive)
{
    m_transition = std::make_unique<Transition>();
    Transition *t = m_transition.get();
    t->from = from;
    t->to = to;
    t->push = push;
    t->interactive = interactive;
    // Whether to forward appearance is fixed here, so a later appearance change does not unbalance
    // the calls.
    t->onScreen = isShowing();
    for (ViewController *c : removed)
        t->removed.append(c);

    attachView(to);
    // A pushed screen slides in over the old one; a popped-to screen sits under the one sliding
    // out.
    if (push)
        to->view()->raise();
    else if (from && from->viewIfLoaded())
        to->view()->stackUnder(from->viewIfLoaded());
    m_bar->raise();
    // Off screen a transition is never animated.
    animated = animated && t->onScreen;
    if (t->onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated || interactive);
        to->beginAppearanceTransition(true, animated || interactive);
    }
    if (t->onScreen && (animated || interactive))
        m_bar->beginItemFade();
    updateBar();
    setTransitionProgress(0);
    // An interactive transition stays at progress 0 until handleSwipeBack moves it.
    if (interactive)
        return;
    if (!animated) {
        finishTransition(true);
        return;
    }
    t->animation = Animation::run(
        TransitionDuration, QEasingCurve::OutCubic, this, [this](double p) { setTransitionProgress(p); },
        [this, t](bool) {
            // Runs only if this transition is still current, since finishTransition may already
            // have ended it.
            if (m_transition.get() == t)
                finishTransition(t->completing);
        });
}

void NavigationController::setTransitionProgress(double progress)
{
    Transition *t = m_transition.get();
    if (!t)
        return;
    t->progress = progress;
    // Push at width 375 and progress 0.5: the new view sits at x 188 and the old one at x -56.
    const int w = viewIfLoaded()->width();
    // The covered screen moves a third as far, as on a phone.
    auto place = [this](ViewController *c, double dx) {
        if (!c || !c->viewIfLoaded())
            return;
        c->viewIfLoaded()->setGeometry(contentFrameFor(c).translated(qRound(dx), 0));
    };
    if (t->push) {
        place(t->to, w * (1 - progress));
        place(t->from, -w * 0.3 * progress);
    } else {
        place(t->from, w * progress);
        place(t->to, -w * 0.3 * (1 - progress));
    }
    m_bar->setItemFade(progress);
}

void NavigationController::finishTransition(bool completed)
{
    Transition *t = m_transition.get();
    if (!t)
        return;
    if (QVariantAnimation *a = t->animation) {
        t->animation = nullptr;
        // Disconnected first so the stopped animation's finish callback cannot finish again.
        a->disconnect();
        a->stop();
        a->deleteLater();
    }
    setTransitionProgress(completed ? 1 : 0);
    // m_transition is emptied before any callbacks so isInTransition() is false in them, while t
    // stays valid until reset.
    std::unique_ptr<Transition> finished = std::move(m_transition);

    ViewController *gone = completed ? t->from.data() : t->to.data();
    ViewController *shown = completed ? t->to.data() : t->from.data();
    if (!completed) {
        // A cancelled swipe back: the popped screens return to the stack.
        for (const auto &c : std::as_const(t->removed))
            if (c)
                m_children.append(c.data());
        t->removed.clear();
        // The begin calls are reversed so each screen ends in the state it started in.
        if (t->onScreen) {
            if (t->from)
                t->from->beginAppearanceTransition(true, true);
            if (t->to)
                t->to->beginAppearanceTransition(false, true);
        }
    }
    if (gone && gone->viewIfLoaded())
        gone->viewIfLoaded()->hide();
    if (shown && shown->viewIfLoaded())
        shown->viewIfLoaded()->setGeometry(contentFrameFor(shown));
    if (t->onScreen) {
        if (gone)
            gone->endAppearanceTransition();
        if (shown)
            shown->endAppearanceTransition();
    }
    // Only a completed push gives the new screen its move-to-parent call; a pop's target was
    // already a child.
    if (completed && t->push && t->to)
        t->to->didMoveToParentViewController(this);
    for (const auto &c : std::as_const(t->removed))
        if (c)
            release(c);
    finished.reset();
    layoutViews();
    updateBar();
    m_bar->endItemFade();
    Q_EMIT transitionFinished();
}

void NavigationController::completeRunningTransition()
{
    if (!m_transition)
        return;
    // An interactive swipe whose finger is still down has no settle animation yet, so it is
    // cancelled.
    if (m_transition->interactive && !m_transition->animation)
        finishTransition(false);
    else
        finishTransition(m_transition->completing);
}

void NavigationController::handleSwipeBack()
{
    // At least 1 so the progress division never divides by zero.
    const int w = qMax(1, viewIfLoaded()->width());
    switch (m_swipeBack->state()) {
    case GestureRecognizer::State::Began: {
        const auto stack = childViewControllers();
        if (stack.size() < 2 || m_transition)
            return;
        ViewController *top = stack.last();
        ViewController *below = stack.at(stack.size() - 2);
        top->willMoveToParentViewController(nullptr);
        // The top leaves the stack as soon as the drag begins; a cancel puts it back in
        // finishTransition.
        removeFromStack(top);
        startTransition(top, below, false, false, {top}, true);
        break;
    }
    case GestureRecognizer::State::Changed:
        if (m_transition && m_transition->interactive)
            setTransitionProgress(qBound(0.0, m_swipeBack->translationInView().x() / w, 1.0));
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        Transition *t = m_transition.get();
        if (!t || !t->interactive)
            return;
        const double v = m_swipeBack->velocityInView().x();
        const bool ended = m_swipeBack->state() == GestureRecognizer::State::Ended;
        // A release moving right faster than 300 completes, faster than 300 left cancels,
        // otherwise past halfway completes; a cancelled gesture always cancels.
        t->completing = ended && (v > 300 || (v > -300 && t->progress > 0.5));
        const double from = t->progress;
        const double to = t->completing ? 1.0 : 0.0;
        // The settle time scales with the distance left: from 0.6 to 1 takes 0.35 × 0.4 = 0.14 s,
        // never under 0.1 s.
        const double seconds = qMax(0.1, TransitionDuration * std::abs(to - from));
        t->animation = Animation::run(
            seconds, QEasingCurve::OutCubic, this,
            [this, from, to](double p) { setTransitionProgress(from + (to - from) * p); },
            [this, t](bool) {
                if (m_transition.get() == t)
                    finishTransition(t->completing);
            });
        break;
    }
    default:
        break;
    }
}
