#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class NavigationController;
class NavigationItem;

// A screen: owns a root widget that is built on the first call of view()
// (loadView, then viewDidLoad) and receives the appearance callbacks in the
// order a phone platform gives them: will-appear before the view is on screen,
// did-appear once a transition has finished, and the same for disappearing.
// Containers (navigation stacks, presentations, the window) drive them; a
// plain container forwards them to its children whose views are inside its
// own view, and a child whose view is added to or taken out of an on-screen
// parent's view appears or disappears by itself.
//
// Ownership: a child belongs to its parent controller, a presented controller
// to its presenter, the root controller to its window. The view belongs to its
// controller (and, while embedded, to the widget it sits in).
class ViewController : public QObject
{
    Q_OBJECT
public:
    enum RectEdge {
        RectEdgeNone = 0,
        RectEdgeTop = 1,
        RectEdgeLeft = 2,
        RectEdgeBottom = 4,
        RectEdgeRight = 8,
        RectEdgeAll = 15
    };
    Q_DECLARE_FLAGS(RectEdges, RectEdge)

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The root widget, loaded on first use.
    QWidget *view();
    QWidget *viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    // Sets the root widget; meant for loadView overrides.
    void setView(QWidget *view);

    QString title() const;
    void setTitle(const QString &title);
    NavigationItem *navigationItem();

    // Containment.
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController *parent);
    virtual void didMoveToParentViewController(ViewController *parent);

    // The nearest navigation stack this screen is in (not counting itself).
    NavigationController *navigationController() const;

    // Modal presentation over the whole window, sliding up from the bottom.
    // The completion runs once the presented screen has appeared.
    void present(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents, or else the presentation this
    // screen is part of. The dismissed controller is deleted afterwards.
    void dismiss(bool animated, const std::function<void()> &completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

    // Layout under translucent bars: the edges of the screen the view extends
    // under (all by default), and whether it does so under opaque bars too.
    RectEdges edgesForExtendedLayout() const { return m_edges; }
    void setEdgesForExtendedLayout(RectEdges edges);
    bool extendedLayoutIncludesOpaqueBars() const { return m_underOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool include);
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjust) { m_adjustInsets = adjust; }
    // How many points at the top of the view lie under the status bar and a
    // navigation bar.
    int topLayoutGuide() const;

    // Values handed over by key: declared properties go through their
    // setters, any other key is kept on the controller.
    void setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key) const;

    // The screen whose view contains the widget (the innermost one).
    static ViewController *owning(const QWidget *widget);

    // For containers: start and finish an appearance change of a child.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // Containers that drive their children's appearance themselves say no.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }
    // A container's view was resized or its bars changed.
    virtual void viewDidLayoutSubviews() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class NavigationController;
    friend class Window;
    void childViewChangedParent(ViewController *child);
    void forwardAppearance(bool begin, bool appearing, bool animated);
    ViewController *rootAncestor();
    void finishDismissal(ViewController *presented, bool animated, const std::function<void()> &completion);

    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_loading = false;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    RectEdges m_edges = RectEdgeAll;
    bool m_underOpaqueBars = false;
    bool m_adjustInsets = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ViewController::RectEdges)
