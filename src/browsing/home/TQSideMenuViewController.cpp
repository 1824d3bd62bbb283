/*
 * Runs the side menu container. At rest the centre view fills the container; opening animates the
 * centre's middle to openX while scaling it to m_minification, makes sure the side lies beneath it
 * and lays the mask over the scaled surface, and closing animates back and detaches side and mask.
 * A drag computes scale and position live from the point recorded when the pan began, and the
 * pan's end chooses open or closed by where the centre's left edge lies. Each animation makes the
 * container ignore the mouse until its completion runs, which posts TQSideMenuShowViewType with 1
 * after opening and 0 after closing.
 */
#include "browsing/home/TQSideMenuViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"

#include <QEvent>

#include <cmath>

namespace {
// Positions closer than this count as the same resting place.
constexpr double kSamePlace = 0.5;
} // namespace

TQSideMenuViewController::TQSideMenuViewController(QObject *parent)
    : ViewController(parent)
    , m_leftWidth(Window::mainScreenSize().width() * 250.0 / 320.0)
{
    // The mask starts without a parent; it joins the centre's surface only while the menu is open
    // and is detached again on close.
    auto *mask = new QWidget;
    mask->setObjectName(QStringLiteral("centerMask"));
    mask->setAttribute(Qt::WA_NoSystemBackground);
    mask->resize(0, 0);
    mask->hide();
    m_centerMask = mask;
    // A tap on the mask closes the menu; a drag on it is handled like any other pan.
    m_tap = new TapGestureRecognizer(mask, [this](GestureRecognizer *) { showCenterWithAnimation(); });
    new PanGestureRecognizer(mask, [this](GestureRecognizer *g) { pan(g); });
}

TQSideMenuViewController::~TQSideMenuViewController()
{
    // The mask is ours while it lies off screen; on screen it goes with the centre.
    if (m_centerMask && !m_centerMask->parentWidget())
        delete m_centerMask.data();
}

void TQSideMenuViewController::loadView()
{
    ViewController::loadView();
    view()->setObjectName(QStringLiteral("sideMenuContainer"));
}

void TQSideMenuViewController::viewDidLoad()
{
    // The resize filter keeps an unscaled centre filling the container.
    view()->installEventFilter(this);
    // The tab strip reports every scroll of its pages; nothing shows for it.
    NotificationCenter::defaultCenter().addObserver(this, TQSideMenuOperation, QVariant(), [](const Notification &) {});
    // A scaled centre is a picture of it: a re-skin while the menu is open
    // (its day/night switch) shows on the picture too, once the screens have
    // re-skinned.
    NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                    [this](const Notification &) {
                                                        Dispatch::main(this, [this] {
                                                            if (m_centerView)
                                                                Animation::refreshSnapshot(m_centerView);
                                                        });
                                                    });
}

void TQSideMenuViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Hides the bar at once, without animation.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

bool TQSideMenuViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutCenterAtRest();
    return ViewController::eventFilter(watched, event);
}

void TQSideMenuViewController::layoutCenterAtRest()
{
    // Only an unscaled centre that lies in the container is resized, so a scaled, open centre
    // keeps its animated placement.
    if (m_centerView && m_centerView->parentWidget() == viewIfLoaded() &&
        Animation::transform(m_centerView).isIdentity())
        m_centerView->setGeometry(viewIfLoaded()->rect());
}

void TQSideMenuViewController::setLeftViewController(ViewController *controller)
{
    m_left = controller;
    adoptSide(controller, m_leftView);
}

void TQSideMenuViewController::setRightViewController(ViewController *controller)
{
    m_right = controller;
    adoptSide(controller, m_rightView);
}

void TQSideMenuViewController::adoptSide(ViewController *controller, QPointer<QWidget> &sideView)
{
    if (!controller)
        return;
    sideView = controller->view();
    addChildViewController(controller);
    // A side stays off screen until the container opens it.
    if (sideView->parentWidget())
        sideView->setParent(nullptr);
}

void TQSideMenuViewController::setCenterViewController(ViewController *controller)
{
    m_center = controller;
    if (!controller)
        return;
    m_centerView = controller->view();
    addChildViewController(controller);
    // The centre goes into the container at full size, and each call adds one more pan recogniser
    // to the container view.
    showCenter();
    addPanGestureWith(view());
}

void TQSideMenuViewController::showCenter()
{
    if (!m_centerView)
        return;
    m_centerView->setParent(view());
    m_centerView->setGeometry(view()->rect());
    m_centerView->show();
}

void TQSideMenuViewController::addPanGestureWith(QWidget *target)
{
    new PanGestureRecognizer(target, [this](GestureRecognizer *g) { pan(g); });
}

double TQSideMenuViewController::restX() const
{
    // Rest position: half the container width, 160 on a 320 wide view.
    return QRectF(viewIfLoaded() ? viewIfLoaded()->rect() : QRect()).center().x();
}

double TQSideMenuViewController::openX() const
{
    const double w = viewIfLoaded() ? viewIfLoaded()->width() : Window::mainScreenSize().width();
    // Open position puts the scaled centre's left edge at m_leftWidth: with 250, a 320 wide view
    // and 0.8, 250 + 128 = 378.
    return m_leftWidth + w * m_minification / 2;
}

double TQSideMenuViewController::dragLimit() const
{
    // A drag may overshoot the open position by 20: 398 in the example above.
    return openX() + 20;
}

bool TQSideMenuViewController::isOpen() const
{
    // Open means the mask is showing and the centre sits within half a point of openX.
    return m_centerView && m_centerMask && m_centerMask->isVisible() &&
           std::abs(Animation::center(m_centerView).x() - openX()) < kSamePlace;
}

void TQSideMenuViewController::removeSideViews()
{
    if (m_leftView && m_leftView->parentWidget())
        m_leftView->setParent(nullptr);
    if (m_rightView && m_rightView->parentWidget())
        m_rightView->setParent(nullptr);
}

void TQSideMenuViewController::insertBelowCenter(QWidget *side)
{
    if (!side)
        return;
    // Reparenting hides a widget, hence the show that follows.
    side->setParent(view());
    // Below the centre and its shadow alike.
    side->lower();
    side->show();
}

void TQSideMenuViewController::showShadow(bool show)
{
    if (!m_centerView)
        return;
    if (show)
        Animation::setShadow(m_centerView, 0.7, 4, QPointF(0, 0), 4);
    else
        Animation::setShadow(m_centerView, 0);
}

void TQSideMenuViewController::showLeft()
{
    if (!m_centerView)
        return;
    if (m_leftView) {
        // Only one side lies in the container at a time; the left one's y is reset to 0 before it
        // goes below the centre.
        removeSideViews();
        m_leftView->move(m_leftView->x(), 0);
        insertBelowCenter(m_leftView);
    }
    showShadow(true);
    openMenuAnimationWith(true, m_animationDuration);
}

void TQSideMenuViewController::showRight()
{
    if (!m_centerView)
        return;
    if (m_rightView) {
        removeSideViews();
        m_rightView->move(m_rightView->x(), 0);
        insertBelowCenter(m_rightView);
    }
    // Unlike showLeft, no shadow is added for the right side.
    openMenuAnimationWith(false, m_animationDuration);
}

void TQSideMenuViewController::openMenuAnimationWith(bool left, double duration)
{
    if (!m_centerView)
        return;
    const double w = view()->width();
    // The right side mirrors the left: w - m_rightWidth - w·m/2, which is 320 - 100 - 128 = 92 on
    // a 320 wide view.
    const double x = left ? openX() : w - m_rightWidth - w * m_minification / 2;
    // The whole container takes no touch until the centre has arrived.
    view()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    Animation::Change change;
    change.view = m_centerView;
    change.center = QPointF(x, QRectF(view()->rect()).center().y());
    change.transform = Animation::Transform::scaled(m_minification);
    // The completion may run after the container is gone, so it works through a guarded pointer.
    QPointer<TQSideMenuViewController> self(this);
    Animation::animate(duration, Animation::Curve::EaseInOut, {change}, [self, left](bool) {
        if (!self || !self->m_centerView)
            return;
        QWidget *side = left ? self->m_leftView.data() : self->m_rightView.data();
        // A pan that began leftward ends here without the side having been inserted, so it is
        // inserted now.
        if (side && side->parentWidget() != self->viewIfLoaded())
            self->insertBelowCenter(side);
        if (self->m_centerMask) {
            QWidget *surface = Animation::surface(self->m_centerView);
            self->m_centerMask->setParent(surface);
            self->m_centerMask->setGeometry(surface->rect());
            self->m_centerMask->raise();
            // Shown again because the reparenting above hides it.
            self->m_centerMask->show();
        }
        NotificationCenter::defaultCenter().post(TQSideMenuShowViewType, QVariant(1));
        self->view()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

void TQSideMenuViewController::showCenterWithAnimation()
{
    if (!m_centerView)
        return;
    view()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    Animation::Change change;
    change.view = m_centerView;
    change.center = QRectF(view()->rect()).center();
    change.transform = Animation::Transform();
    // The shadow goes before the centre moves back to full size at the rest centre.
    showShadow(false);
    QPointer<TQSideMenuViewController> self(this);
    Animation::animate(m_animationDuration, Animation::Curve::EaseInOut, {change}, [self](bool) {
        if (!self)
            return;
        if (self->m_leftView && self->m_leftView->parentWidget())
            self->m_leftView->setParent(nullptr);
        if (self->m_centerMask && self->m_centerMask->parentWidget()) {
            self->m_centerMask->hide();
            self->m_centerMask->setParent(nullptr);
        }
        NotificationCenter::defaultCenter().post(TQSideMenuShowViewType, QVariant(0));
        self->view()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

void TQSideMenuViewController::closeLeft()
{
    if (!m_centerView)
        return;
    // An instant reset: no animation, no notification, and the side view stays in the container.
    Animation::setTransform(m_centerView, Animation::Transform());
    Animation::setCenter(m_centerView, QRectF(view()->rect()).center());
    if (m_centerMask && m_centerMask->parentWidget()) {
        m_centerMask->hide();
        m_centerMask->setParent(nullptr);
    }
}

void TQSideMenuViewController::pan(GestureRecognizer *recognizer)
{
    auto *panRecognizer = qobject_cast<PanGestureRecognizer *>(recognizer);
    if (!panRecognizer || !m_centerView)
        return;
    const double tx = panRecognizer->translationInView(view()).x();
    switch (panRecognizer->state()) {
    case GestureRecognizer::State::Began:
        // The start point decides which case animationWith uses for the whole drag.
        m_startPoint = Animation::center(m_centerView);
        // Only a rightward start with a left view prepares the menu underneath; a leftward start
        // leaves whatever side is in place.
        if (panRecognizer->velocityInView(view()).x() > 0 && m_leftView) {
            removeSideViews();
            m_leftView->move(m_leftView->x(), 0);
            insertBelowCenter(m_leftView);
            showShadow(true);
        }
        break;
    case GestureRecognizer::State::Changed: {
        const double c = restX();
        const double p = m_startPoint.x() + tx;
        // The centre follows unless a drag from rest goes left: with c 160, start 160 and tx -30,
        // p is 130 and the start is not right of c, so nothing moves; p equal to c also moves
        // nothing.
        if (p > c || (p < c && m_startPoint.x() > c))
            animationWith(tx, std::abs(openX() - c));
        break;
    }
    case GestureRecognizer::State::Ended: {
        const QRectF frame = Animation::frame(m_centerView);
        LOG_INFO("最后=={:f}-{:f}-{:f}", frame.x(), frame.y(), Animation::center(m_centerView).x());
        // Closes when the centre's left edge is at or left of half the menu width (125 for 250);
        // otherwise opens fully.
        if (frame.x() <= m_leftWidth / 2)
            showCenterWithAnimation();
        else
            openMenuAnimationWith(true, m_animationDuration);
        break;
    }
    default:
        break;
    }
}

void TQSideMenuViewController::animationWith(double tx, double distance)
{
    if (!m_centerView || distance <= 0)
        return;
    const double m = m_minification;
    // Drags may shrink the centre a little past m_minification: 0.75 for 0.8.
    const double floorScale = m - 0.05;
    const double start = m_startPoint.x();
    double s = 1;
    double x = 0;
    // The case is chosen by where the drag began: at rest, open and moving left, open and moving
    // right, or elsewhere.
    if (std::abs(start - restX()) < kSamePlace) {
        // From rest, tx 109 of distance 218 gives scale 1 - 0.2·0.5 = 0.9 and x 160 + 109 = 269.
        s = std::max(1 - (1 - m) * tx / distance, floorScale);
        x = std::min(start + tx, dragLimit());
    } else if (std::abs(start - openX()) < kSamePlace && tx < 0) {
        // From open going left, tx -109 gives scale 0.8 + 0.1 = 0.9 and x 378 - 109 = 269; x never
        // passes left of rest.
        s = std::min(m + (1 - m) * std::abs(tx) / distance, 1.0);
        x = std::max(start + tx, restX());
    } else if (std::abs(start - openX()) < kSamePlace) {
        // Pulling the open centre further right: a tenth of the finger's travel.
        const int k = int(tx) / 10;
        // k is truncated while x uses the exact tenth: tx 55 gives k 5, scale 0.8 - 0.2·5/218 ≈
        // 0.795 and x 383.5.
        s = std::max(m - (1 - m) * k / distance, floorScale);
        x = std::min(start + tx / 10, dragLimit());
    } else {
        const double w = Animation::frame(m_centerView).width();
        // A drag from between the resting places takes its scale from where the centre's left edge
        // (start - w/2) would move to.
        s = std::max(1 - (1 - m) * (start - w / 2 + tx) / distance, floorScale);
        x = std::min(start + tx, dragLimit());
    }
    Animation::setTransform(m_centerView, Animation::Transform::scaled(s));
    // Only x follows the finger; the centre's y stays as it is.
    Animation::setCenter(m_centerView, QPointF(x, Animation::center(m_centerView).y()));
}
