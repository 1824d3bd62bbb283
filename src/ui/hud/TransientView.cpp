/*
 * Carries out the shared lifecycle of transient views. addFadingIn parents the view, fades it from
 * alpha 0 to 1 and then schedules its dismissal; the timer calls the subclass's dismiss(), which
 * normally calls fadeOutAndRemove. m_dismissPending follows whether a timer is set, and
 * m_dismissing, once set, stays set for the view's lifetime.
 */
#include "ui/hud/TransientView.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/Animation.h"
#include "ui/hud/HUDSupport.h"

#include <QPointer>

#include <utility>

void TransientView::addFadingIn(QWidget *host, std::function<double()> life)
{
    setParent(host);
    Animation::setAlpha(this, 0.0);
    show();
    raise();
    // Guards against the view being freed during the 0.25 s fade.
    QPointer<TransientView> self = this;
    Animation::animate(kFade, Animation::Curve::EaseInOut, {{this, {}, {}, 1.0, {}}},
                       [self, life = std::move(life)](bool) {
                           // Skips scheduling when a fade-out has already begun during the
                           // fade-in.
                           if (self && !self->m_dismissing)
                               self->scheduleDismiss(life());
                       });
}

void TransientView::scheduleDismiss(double seconds)
{
    // Cleared again before dismiss() runs, so hasPendingDismiss is false during the dismissal.
    m_dismissPending = true;
    Dispatch::after(seconds, this, [this] {
        m_dismissPending = false;
        dismiss();
    });
}

void TransientView::cancelDismiss()
{
    // Cancels what was scheduled with this view as context, and clears the flag even when nothing
    // was pending.
    Dispatch::cancelAfter(this);
    m_dismissPending = false;
}

bool TransientView::fadeOutAndRemove(QWidget *other, std::function<void(bool finished)> done)
{
    // m_dismissing is never reset, so a view fades out and is removed only once.
    if (m_dismissing)
        return false;
    m_dismissing = true;
    m_dismissPending = false;
    // Each change animates one view's alpha to 0.
    QList<Animation::Change> changes{{this, {}, {}, 0.0, {}}};
    if (other)
        changes.append({other, {}, {}, 0.0, {}});
    QPointer<TransientView> self = this;
    QPointer<QWidget> second = other;
    Animation::animate(kFade, Animation::Curve::EaseInOut, changes,
                       [self, second, done = std::move(done)](bool finished) {
                           // If this view was freed during the fade, done is not called and the
                           // other view is not removed.
                           if (!self)
                               return;
                           if (done)
                               done(finished);
                           // The other view, which is null when none was given or it was freed, is
                           // removed before this one.
                           HUDSupport::removeFromSuperview(second.data());
                           HUDSupport::removeFromSuperview(self.data());
                       });
    return true;
}
