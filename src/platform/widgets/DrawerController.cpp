/*
 * Slides a centre view sideways inside a container and shows the drawer on the uncovered side
 * underneath it. Every change of position, whether from a pan, openDrawerSide or
 * closeDrawerAnimated, ends in applyOffset. applyOffset moves the container, attaches or detaches
 * drawer views, calls the visual-state block and blocks the centre's mouse input while a drawer
 * shows. Moves after a pan is released, and moves made in code, run through animateTo. m_openSide
 * changes only when such a run finishes, so during a pan it still names the side that was open
 * when the pan began.
 */
#include "platform/widgets/DrawerController.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"

#include <QEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
// At or above this outward speed on release, the flick's direction alone decides whether the
// drawer opens, overriding the half-width rule in pan.
constexpr double kDecisiveVelocity = 200; // a flick this fast decides on its own
constexpr double kShortestAnimation = 0.1;
} // namespace

DrawerController::DrawerController(QObject *parent)
    : ViewController(parent)
{}

DrawerController::~DrawerController()
{
    // Stops a running slide before the controller goes, since its step and completion callbacks
    // capture this.
    if (m_animation)
        m_animation->stop();
}

DrawerController::VisualStateBlock DrawerController::parallaxVisualStateBlock(double parallaxFactor)
{
    // The drawer trails by width / factor, scaled by the part still hidden. With width 280, factor
    // 2 and half visible, that is 70 points: a left drawer sits at x = -70, and a right one 70
    // points right of its resting place. At full visibility it rests in place, and a factor of
    // zero or less leaves the view where applyOffset put it.
    return [parallaxFactor](DrawerController *drawer, Side side, double percentVisible) {
        ViewController *controller = drawer->drawerViewController(side);
        if (!controller || parallaxFactor <= 0)
            return;
        const double width = drawer->maximumDrawerWidth(side);
        const double hidden = width / parallaxFactor * (1 - std::min(percentVisible, 1.0));
        QWidget *view = controller->view();
        if (side == Side::Left)
            view->move(int(std::lround(-hidden)), 0);
        else
            view->move(int(std::lround(drawer->view()->width() - width + hidden)), 0);
    };
}

void DrawerController::loadView()
{
    ViewController::loadView();
    view()->setObjectName(QStringLiteral("drawerContainer"));
    m_centerContainer = new QWidget(view());
    m_centerContainer->setObjectName(QStringLiteral("centerContainer"));
    m_centerContainer->setGeometry(view()->rect());
    m_pan = new PanGestureRecognizer(m_centerContainer,
                                     [this](GestureRecognizer *g) { pan(static_cast<PanGestureRecognizer *>(g)); });
    m_pan->setShouldBegin([this](GestureRecognizer *g) { return panMayBegin(static_cast<PanGestureRecognizer *>(g)); });
    view()->installEventFilter(this);
}

bool DrawerController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutContainer();
    return ViewController::eventFilter(watched, event);
}

// The container keeps the view's full size, shifted by the current offset, and the centre fills
// it; applyOffset places the drawer again because a right drawer's x depends on the view's width.
void DrawerController::layoutContainer()
{
    const QRect bounds = view()->rect();
    m_centerContainer->setGeometry(int(std::lround(m_offset)), 0, bounds.width(), bounds.height());
    if (m_center)
        m_center->view()->setGeometry(QRect(QPoint(0, 0), bounds.size()));
    applyOffset(m_offset);
}

void DrawerController::setCenterViewController(ViewController *controller)
{
    if (m_center)
        m_center->view()->setParent(nullptr);
    m_center = controller;
    if (!controller)
        return;
    addChildViewController(controller);
    QWidget *centre = controller->view();
    // Loads this controller's view so that m_centerContainer exists before the centre is put into
    // it.
    view(); // the container the centre goes into
    centre->setParent(m_centerContainer);
    centre->setGeometry(m_centerContainer->rect());
    centre->show();
    controller->didMoveToParentViewController(this);
}

// A drawer becomes a child controller at once, but its view is detached here and attached by
// applyOffset only when the offset uncovers its side.
void DrawerController::adoptDrawer(ViewController *controller)
{
    if (!controller)
        return;
    addChildViewController(controller);
    // A drawer stays off screen until it is shown.
    if (controller->view()->parentWidget())
        controller->view()->setParent(nullptr);
    controller->didMoveToParentViewController(this);
}

void DrawerController::setLeftDrawerViewController(ViewController *controller)
{
    m_left = controller;
    adoptDrawer(controller);
}

void DrawerController::setRightDrawerViewController(ViewController *controller)
{
    m_right = controller;
    adoptDrawer(controller);
}

ViewController *DrawerController::drawerViewController(Side side) const
{
    switch (side) {
    case Side::Left:
        return m_left;
    case Side::Right:
        return m_right;
    case Side::None:
        break;
    }
    return nullptr;
}

double DrawerController::maximumDrawerWidth(Side side) const
{
    return side == Side::Left ? m_maxLeft : side == Side::Right ? m_maxRight : 0;
}

void DrawerController::applyOffset(double x)
{
    // The offset is stored even before the view is loaded, so that layoutContainer applies it
    // later.
    m_offset = x;
    if (!m_centerContainer)
        return;
    m_centerContainer->move(int(std::lround(x)), 0);
    const Side showing = x > 0 ? Side::Left : x < 0 ? Side::Right : Side::None;
    for (Side side : {Side::Left, Side::Right}) {
        ViewController *drawer = drawerViewController(side);
        if (!drawer)
            continue;
        QWidget *drawerView = drawer->view();
        if (side != showing) {
            if (drawerView->parentWidget())
                drawerView->setParent(nullptr);
            continue;
        }
        const double width = maximumDrawerWidth(side);
        if (drawerView->parentWidget() != view()) {
            drawerView->setParent(view());
            drawerView->lower();
            drawerView->show();
        }
        // A right drawer is aligned to the right edge: in a view 375 wide with width 280, it
        // starts at x = 95.
        const int left = side == Side::Left ? 0 : view()->width() - int(width);
        drawerView->setGeometry(left, 0, int(width), view()->height());
        // How much shows: x = 140 of width 280 gives 0.5; a zero width counts as fully shown,
        // which avoids dividing by zero.
        if (m_visualState)
            m_visualState(this, side, width > 0 ? std::abs(x) / width : 1.0);
    }
    // While a drawer shows, the centre's own widgets take no touches; the
    // container's pan still closes it.
    if (m_center)
        m_center->view()->setAttribute(Qt::WA_TransparentForMouseEvents, showing != Side::None);
}

void DrawerController::openDrawerSide(Side side, bool animated, std::function<void(bool)> completion)
{
    if (side == Side::None || !drawerViewController(side)) {
        if (completion)
            completion(false);
        return;
    }
    view();
    const double target = side == Side::Left ? m_maxLeft : -m_maxRight;
    animateTo(target, animated, side, std::move(completion));
}

void DrawerController::closeDrawerAnimated(bool animated, std::function<void(bool)> completion)
{
    view();
    animateTo(0, animated, Side::None, std::move(completion));
}

void DrawerController::animateTo(double x, bool animated, Side sideAtEnd, std::function<void(bool)> completion)
{
    if (m_animation)
        m_animation->stop();
    const double from = m_offset;
    // Duration grows with distance at kAnimationVelocity, so 0 to 280 takes 280 / 840 = 0.33 s; a
    // move that is not animated gets zero seconds.
    const double seconds = animated ? std::max(std::abs(x - from) / kAnimationVelocity, kShortestAnimation) : 0;
    m_animation = Animation::run(
        seconds, Animation::easing(Animation::Curve::EaseInOut), this,
        [this, from, x](double t) { applyOffset(from + (x - from) * t); },
        [this, sideAtEnd, completion = std::move(completion)](bool finished) {
            // Only a run reported as finished sets the open side; any other run leaves it
            // unchanged.
            if (finished)
                m_openSide = sideAtEnd;
            if (completion)
                completion(finished);
        });
}

bool DrawerController::panMayBegin(PanGestureRecognizer *pan)
{
    // While a drawer is open, only the close mask counts. When closed, the panning mode opens from
    // anywhere, and the custom mode asks the block with the touch point in this controller's view
    // coordinates. Without a block, the custom mode refuses.
    if (m_openSide != Side::None)
        return (m_closeMask & CloseDrawerGestureModePanningCenterView) != 0;
    if (m_openMask & OpenDrawerGestureModePanningCenterView)
        return true;
    if ((m_openMask & OpenDrawerGestureModeCustom) && m_shouldRecognize)
        return m_shouldRecognize(this, pan->locationInView(view()));
    return false;
}

void DrawerController::pan(PanGestureRecognizer *pan)
{
    using State = GestureRecognizer::State;
    switch (pan->state()) {
    case State::Began:
        // A pan catches a running slide and continues from wherever it stopped.
        if (m_animation)
            m_animation->stop();
        m_panStartOffset = m_offset;
        break;
    case State::Changed: {
        // A pan that started on an open drawer only moves within that drawer.
        double low = m_right ? -m_maxRight : 0;
        double high = m_left ? m_maxLeft : 0;
        if (m_openSide == Side::Left)
            low = 0;
        else if (m_openSide == Side::Right)
            high = 0;
        applyOffset(std::clamp(m_panStartOffset + pan->translationInView(view()).x(), low, high));
        break;
    }
    case State::Ended:
    case State::Cancelled: {
        // On release, position or speed decides for the showing side. An offset of 150 of 280 is
        // past half and opens, but an inward flick of 300 points per second closes anyway. At
        // offset 0 the side is None and it closes.
        const Side side = m_offset > 0 ? Side::Left : m_offset < 0 ? Side::Right : Side::None;
        const double width = maximumDrawerWidth(side);
        // Velocity towards the outside of the showing drawer.
        const double outward = side == Side::Left ? pan->velocityInView(view()).x() : -pan->velocityInView(view()).x();
        bool open = std::abs(m_offset) > width / 2;
        if (std::abs(outward) >= kDecisiveVelocity)
            open = outward > 0;
        if (side != Side::None && open)
            openDrawerSide(side, true);
        else
            closeDrawerAnimated(true);
        break;
    }
    default:
        break;
    }
}
