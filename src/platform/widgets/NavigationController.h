#pragma once

#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>

#include <memory>

class QVariantAnimation;
class PanGestureRecognizer;

// A stack of screens with a navigation bar. Pushes slide the new screen in
// from the right, pops slide it out; dragging from the left edge pops
// interactively (swipe back). Other gestures can defer to the swipe back by
// requiring interactivePopGestureRecognizer() to fail.
//
// The stack owns its screens; a popped screen is deleted once its transition
// has finished (later, on the event loop).
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double TransitionDuration = 0.35;
    static constexpr double HideShowBarDuration = 0.2;
    static constexpr int EdgeWidth = 20;

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The top screen, or what it presents.
    ViewController *visibleViewController() const;

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    // Animated, the bar slides up out of the screen (or down into it) while
    // the top screen's view grows (or shrinks) with it when it does not lie
    // under the bar. isNavigationBarHidden() is the new state at once.
    void setNavigationBarHidden(bool hidden, bool animated = false);

    PanGestureRecognizer *interactivePopGestureRecognizer();
    bool isInTransition() const { return m_transition != nullptr; }

    // The frame a screen's view takes in the stack's view.
    QRect contentFrameFor(ViewController *controller) const;

Q_SIGNALS:
    // A push or pop (animated or not, interactive or not) has finished.
    void transitionFinished();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ViewController;
    friend class NavigationBar;
    struct Transition;
    void startTransition(ViewController *from, ViewController *to, bool push, bool animated,
                         const QList<ViewController *> &removed, bool interactive = false);
    void setTransitionProgress(double progress);
    void finishTransition(bool completed);
    void completeRunningTransition();
    void layoutViews();
    void updateBar();
    void handleSwipeBack();
    void attachView(ViewController *controller);
    void removeFromStack(ViewController *controller);
    // A screen that has left the stack for good: deleted on the event loop.
    void release(ViewController *controller);
    bool isShowing() const;

    NavigationBar *m_bar = nullptr;
    bool m_barHidden = false;
    QPointer<QVariantAnimation> m_barAnimation;
    int m_barAnimations = 0;
    PanGestureRecognizer *m_swipeBack = nullptr;
    std::unique_ptr<Transition> m_transition;
};
