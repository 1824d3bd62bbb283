/*
 * A transparent container that slides a bottom panel up into view and back down, and closes when
 * the backdrop around the panel is tapped or clicked. showContentAnimation first sends its
 * siblings of the same class down through removeSelfFromSuper and then animates its own panel up
 * from below its bottom edge. Closing goes through clickSelf: in custom mode it only calls the
 * hide block, and otherwise it slides the panel down, then hides the container and calls the
 * block. onBackdrop decides which points count as backdrop, and both the tap recogniser and the
 * mouse handlers use it.
 */
#include "reading/NCSubMenuOperationBackGroundView.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/Gestures.h"

#include <QMouseEvent>

NCSubMenuOperationBackGroundView::NCSubMenuOperationBackGroundView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("subMenuBackGroundView"));
    setGeometry(frame);
    // Clear: nothing painted, children clipped to the bounds as every widget's are.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // The recogniser is parented to this view.
    m_tap = new TapGestureRecognizer(this, [this](GestureRecognizer *) { clickSelf(); });
    // The panel's own area is not backdrop.
    m_tap->setShouldReceiveTouch([this](GestureRecognizer *, QWidget *, QPointF local) { return onBackdrop(local); });
}

void NCSubMenuOperationBackGroundView::setContentView(QWidget *contentView)
{
    m_contentView = contentView;
    if (!contentView)
        return;
    contentView->setParent(this);
    contentView->show();
}

bool NCSubMenuOperationBackGroundView::onBackdrop(QPointF pos) const
{
    // Points outside the view are never backdrop; inside it, only the visible panel's frame is
    // excluded.
    if (!rect().contains(pos.toPoint()))
        return false;
    return !(m_contentView && m_contentView->isVisible() && m_contentView->geometry().contains(pos.toPoint()));
}

void NCSubMenuOperationBackGroundView::showContentAnimation()
{
    // Siblings are sent away before this panel moves, so at most one panel is sliding up.
    removeSelfFromSuper();
    if (!m_contentView)
        return;
    setHidden(false);
    QWidget *panel = m_contentView;
    // Starts fully below the bottom edge and ends flush with it. For example, with a height of 600
    // and a panel height of 200, the panel moves from y = 600 to y = 400.
    panel->move(0, height());
    const QRect target(0, height() - panel->height(), panel->width(), panel->height());
    Animation::animate(AnimationSeconds, Animation::Curve::EaseInOut, {{panel, target, {}, {}, {}}});
}

void NCSubMenuOperationBackGroundView::hideContentAnimation()
{
    clickSelf();
}

void NCSubMenuOperationBackGroundView::clickSelf()
{
    // In custom mode the panel and the container are left as they are, and the owner animates them
    // from the block.
    if (m_isCustomOperation) {
        if (m_hideSelfBlock)
            m_hideSelfBlock();
        return;
    }
    // The guard lets the completion skip its work if the container is destroyed during the
    // animation.
    QPointer<NCSubMenuOperationBackGroundView> self(this);
    slidePanelDown([self] {
        if (!self)
            return;
        self->setHidden(true);
        if (self->m_hideSelfBlock)
            self->m_hideSelfBlock();
    });
}

void NCSubMenuOperationBackGroundView::slidePanelDown(std::function<void()> done)
{
    QWidget *panel = m_contentView;
    QList<Animation::Change> changes;
    if (panel)
        changes.append({panel, QRect(panel->x(), height(), panel->width(), panel->height()), {}, {}, {}});
    auto completion = [done = std::move(done)](bool finished) {
        // A panel opened again meanwhile takes the animation over and stays.
        if (finished)
            done();
    };
    // With no panel, an empty animation of the same length still runs, so the completion arrives
    // after the usual delay.
    if (changes.isEmpty()) {
        Animation::run(AnimationSeconds, Animation::easing(Animation::Curve::EaseInOut), this, {}, completion);
        return;
    }
    Animation::animate(AnimationSeconds, Animation::Curve::EaseInOut, changes, completion);
}

void NCSubMenuOperationBackGroundView::removeSelfFromSuper()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Only siblings of this class are affected, and each one is left in the view tree and only
    // hidden after its slide.
    for (QObject *child : parent->children()) {
        auto *other = qobject_cast<NCSubMenuOperationBackGroundView *>(child);
        if (!other || other == this)
            continue;
        QPointer<NCSubMenuOperationBackGroundView> guard(other);
        // Their owners' blocks are not called: the owner sets its menu type to the new panel's.
        other->slidePanelDown([guard] {
            if (guard)
                guard->setHidden(true);
        });
    }
}

void NCSubMenuOperationBackGroundView::mousePressEvent(QMouseEvent *event)
{
    // Taking the press makes the release come here.
    if (onBackdrop(event->position()))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void NCSubMenuOperationBackGroundView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that a recogniser cancelled arrives synthesised, far outside.
    if (event->source() == Qt::MouseEventSynthesizedByApplication || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (onBackdrop(event->position())) {
        event->accept();
        clickSelf();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
