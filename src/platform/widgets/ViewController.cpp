/*
 * Runs a screen's life: building its view on first use, keeping parent and child links, presenting
 * and dismissing full-window screens with a vertical slide, and moving each screen through the
 * Disappeared, Appearing, Appeared and Disappearing states. A presentation is recorded as a pair
 * of links, m_presented on the presenter and m_presenting on the presented screen, both kept on
 * the root of a child tree. Each view holds a property pointing back to its controller, which
 * owning() follows, and an event filter that reports when the view is reparented so the parent
 * controller can make the child appear or disappear. beginAppearanceTransition calls the
 * will-callbacks and endAppearanceTransition the did-callbacks; both forward to children unless a
 * container opts out.
 */
#include "platform/widgets/ViewController.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

// Dynamic property on each view that points back to its controller.
constexpr const char *ControllerProperty = "_lanyu_viewController";
constexpr double PresentationDuration = 0.4;

// Moves a presented view vertically between two positions.
void slide(QWidget *view, int fromY, int toY, bool animated, QEasingCurve::Type curve, QObject *context,
           std::function<void()> done)
{
    Animation::run(
        animated ? PresentationDuration : 0, curve, context,
        [v = QPointer<QWidget>(view), fromY, toY](double t) {
            // The view may be deleted while the slide runs, so moves stop then; with fromY 800 and
            // toY 0, t = 0.25 puts it at y 600.
            if (v)
                v->move(0, qRound(fromY + (toY - fromY) * t));
        },
        [done = std::move(done)](bool) { done(); });
}

bool isExplicitlyHidden(const QWidget *w)
{
    // True only when the widget itself was hidden, not when it was never shown or hidden
    // explicitly.
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

ViewController::ViewController(QObject *parent)
    : QObject(parent)
{}

ViewController::~ViewController()
{
    // Unlinks from the parent's list and the presenter so neither keeps a dangling entry; the view
    // is deleted even while embedded elsewhere.
    if (m_parent)
        m_parent->m_children.removeAll(this);
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    delete m_view.data();
}

QWidget *ViewController::view()
{
    // m_loading makes a view() call from inside loadView return null instead of recursing.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override that set no view gets the base white one.
        if (!m_view)
            ViewController::loadView();
        m_loading = false;
        // Runs after m_loading is cleared, so viewDidLoad may call view().
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *w = new QWidget;
    w->resize(Window::mainScreenSize());
    // Screens are white unless they say otherwise, as scenes of a storyboard are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    setView(w);
}

void ViewController::setView(QWidget *view)
{
    if (view == m_view)
        return;
    // The old view loses its filter and back-link, so owning() no longer finds this controller
    // through it.
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->setProperty(ControllerProperty, QVariant());
    }
    m_view = view;
    if (!view)
        return;
    if (view->objectName().isEmpty())
        view->setObjectName(QString::fromLatin1(metaObject()->className()));
    view->setProperty(ControllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    // Lets eventFilter tell the parent controller when this view moves to another widget.
    view->installEventFilter(this);
}

QString ViewController::title() const
{
    return m_title;
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        // Created once, as a child of the controller, carrying the current title.
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> out;
    // Children deleted since they were added are skipped.
    for (const auto &c : m_children)
        if (c)
            out.append(c);
    return out;
}

void ViewController::addChildViewController(ViewController *child)
{
    // Null, itself and an existing child are ignored; a child of another parent is removed there
    // first.
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.append(child);
    child->m_parent = this;
    // The QObject parent makes the child deleted with this controller.
    child->setParent(this);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    parent->m_children.removeAll(this);
    m_parent = nullptr;
    // The child is no longer deleted with its former parent.
    setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController *) {}

void ViewController::didMoveToParentViewController(ViewController *) {}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller gets the stack around it, not itself.
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

ViewController *ViewController::rootAncestor()
{
    ViewController *c = this;
    while (c->m_parent)
        c = c->m_parent;
    return c;
}

ViewController *ViewController::presentingViewController() const
{
    const ViewController *c = this;
    while (c->m_parent)
        c = c->m_parent;
    // Presentation links live on the root, so any child reports its root's presenter.
    return c->m_presenting;
}

void ViewController::present(ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    // Presents from the root, then from the last screen it presents in turn, so presentations
    // stack.
    ViewController *presenter = rootAncestor();
    while (presenter->m_presented)
        presenter = presenter->m_presented;
    Window *window = Window::windowOf(presenter->view());
    if (!window) {
        qWarning("ViewController: cannot present from a screen that is on no window");
        return;
    }
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    // The presented controller is owned by its presenter.
    controller->setParent(presenter);
    controller->m_beingPresented = true;

    QWidget *v = controller->view();
    const QRect full = window->rect();
    // Both will-callbacks run before the view is shown, the presenter's first.
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    v->setParent(window);
    // Animated, it starts one window height down: with a height of 800 it goes from y 800 to 0.
    v->setGeometry(full.translated(0, animated ? full.height() : 0));
    v->show();
    v->raise();
    window->keepStatusBarOnTop();

    // Either controller may be deleted before the slide ends.
    QPointer<ViewController> guard(controller);
    QPointer<ViewController> presenterGuard(presenter);
    slide(v, full.height(), 0, animated, QEasingCurve::OutCubic, controller,
          [guard, presenterGuard, completion = std::move(completion)] {
              if (presenterGuard) {
                  presenterGuard->endAppearanceTransition();
                  // Nothing shows through a full-screen presentation; skip painting
                  // it, unless the presentation is already going away again.
                  if (QWidget *pv = presenterGuard->viewIfLoaded(); pv && guard && !guard->m_beingDismissed)
                      pv->hide();
              }
              if (guard) {
                  guard->m_beingPresented = false;
                  guard->endAppearanceTransition();
              }
              if (completion)
                  completion();
          });
}

void ViewController::dismiss(bool animated, const std::function<void()> &completion)
{
    // This screen if it presents something, else the presenter of its root's presentation; nothing
    // happens when there is none or it is already being dismissed.
    ViewController *presenter = m_presented ? this : rootAncestor()->m_presenting.data();
    if (!presenter || !presenter->m_presented || presenter->m_presented->m_beingDismissed)
        return;
    ViewController *presented = presenter->m_presented;
    // Whatever the presented screen presents in turn goes with it, at once.
    if (presented->m_presented)
        presented->finishDismissal(presented->m_presented, false, {});
    presenter->finishDismissal(presented, animated, completion);
}

void ViewController::finishDismissal(ViewController *presented, bool animated, const std::function<void()> &completion)
{
    // Set first, so a present() completion still pending leaves the presenter's view shown.
    presented->m_beingDismissed = true;
    QWidget *v = presented->view();
    // The presenter's view is shown again so it lies under the sliding view.
    if (QWidget *pv = viewIfLoaded())
        pv->show();
    presented->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    // Slides down by the window's height, or the view's own without a parent.
    const int height = v->parentWidget() ? v->parentWidget()->height() : v->height();
    QPointer<ViewController> self(this);
    QPointer<ViewController> guard(presented);
    slide(v, 0, height, animated, QEasingCurve::InOutQuad, presented, [self, guard, completion] {
        if (guard) {
            if (QWidget *gv = guard->viewIfLoaded())
                gv->hide();
            guard->endAppearanceTransition();
            // The links are cleared before deletion is scheduled and the completion runs.
            guard->m_presenting = nullptr;
        }
        if (self) {
            self->m_presented = nullptr;
            self->endAppearanceTransition();
        }
        if (guard)
            guard->deleteLater();
        if (completion)
            completion();
    });
}

void ViewController::setEdgesForExtendedLayout(RectEdges edges)
{
    m_edges = edges;
    // A navigation parent lays out again for the new edges.
    if (auto *nav = qobject_cast<NavigationController *>(m_parent.data()))
        nav->layoutViews();
}

void ViewController::setExtendedLayoutIncludesOpaqueBars(bool include)
{
    m_underOpaqueBars = include;
    if (auto *nav = qobject_cast<NavigationController *>(m_parent.data()))
        nav->layoutViews();
}

int ViewController::topLayoutGuide() const
{
    auto *nav = qobject_cast<NavigationController *>(m_parent.data());
    // Under a shown navigation bar the guide is status plus navigation bar height only when the
    // content frame starts at 0, and 0 otherwise; elsewhere it comes from the parent, and at the
    // root it is the status bar height unless that bar is hidden.
    if (nav && !nav->isNavigationBarHidden())
        return nav->contentFrameFor(const_cast<ViewController *>(this)).top() == 0
                   ? Window::StatusBarHeight + NavigationBar::Height
                   : 0;
    if (m_parent)
        return m_parent->topLayoutGuide();
    return Window::isStatusBarHidden() ? 0 : Window::StatusBarHeight;
}

void ViewController::setValue(const QString &key, const QVariant &value)
{
    // A declared property goes through its setter; any other key becomes a dynamic property.
    setProperty(key.toUtf8().constData(), value);
}

QVariant ViewController::value(const QString &key) const
{
    return property(key.toUtf8().constData());
}

ViewController *ViewController::owning(const QWidget *widget)
{
    // Walks up from the widget itself, so the innermost controller's view wins.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(ControllerProperty);
        if (v.isValid())
            if (auto *c = qobject_cast<ViewController *>(v.value<QObject *>()))
                return c;
    }
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A repeated begin in the same direction is ignored, so will-callbacks never run twice;
        // view() loads the view before viewWillAppear.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    if (shouldAutomaticallyForwardAppearanceMethods())
        forwardAppearance(true, appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // With no transition under way nothing is called or forwarded.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    if (shouldAutomaticallyForwardAppearanceMethods())
        forwardAppearance(false, false, false);
}

void ViewController::forwardAppearance(bool begin, bool appearing, bool animated)
{
    // Copied because callbacks may add or remove children while the loop runs.
    const QList<QPointer<ViewController>> children = m_children;
    for (const auto &child : children) {
        if (!child)
            continue;
        if (begin) {
            QWidget *cv = child->viewIfLoaded();
            // A view drawn as its snapshot for a transform (a screen shrunk
            // beside a side menu) is on screen all the same.
            const bool inside =
                cv && m_view && m_view->isAncestorOf(cv) && (!isExplicitlyHidden(cv) || Animation::showsSnapshot(cv));
            // Appearing reaches only children shown inside this view; disappearing reaches every
            // child, and those already gone ignore it.
            if (inside || !appearing)
                child->beginAppearanceTransition(appearing, animated);
        } else {
            child->endAppearanceTransition();
        }
    }
}

void ViewController::childViewChangedParent(ViewController *child)
{
    if (!shouldAutomaticallyForwardAppearanceMethods())
        return;
    // Only a parent that is appearing or on screen moves its children.
    if (m_appearance != Appearance::Appeared && m_appearance != Appearance::Appearing)
        return;
    QWidget *cv = child->viewIfLoaded();
    const bool inside = cv && m_view && m_view->isAncestorOf(cv);
    const Appearance state = child->appearance();
    if (inside && (state == Appearance::Disappeared || state == Appearance::Disappearing)) {
        child->beginAppearanceTransition(true, false);
        // While the parent is still Appearing, the child is finished by the parent's own end.
        if (m_appearance == Appearance::Appeared)
            child->endAppearanceTransition();
    } else if (!inside && (state == Appearance::Appeared || state == Appearance::Appearing)) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a reparenting of this controller's own view, and only while it has a parent controller.
    if (watched == m_view && event->type() == QEvent::ParentChange && m_parent)
        m_parent->childViewChangedParent(this);
    return QObject::eventFilter(watched, event);
}
