#pragma once

#include <QWidget>

#include <functional>

// What the message HUD and the toast share: a fade-in of 0.25 s after which
// a life is counted, a dismissal scheduled with the view as context (so a
// freed view gets no call), and a 0.25 s fade-out that removes the view.
class TransientView : public QWidget
{
    Q_OBJECT
public:
    // Fades the view out and removes it; its timer calls it.
    virtual void dismiss() = 0;
    // A dismissal is scheduled.
    bool hasPendingDismiss() const { return m_dismissPending; }

protected:
    using QWidget::QWidget;

    // Puts the view on host at alpha 0, fades it in, then schedules the
    // dismissal after `life()` seconds (read when the fade ends).
    void addFadingIn(QWidget *host, std::function<double()> life);
    void scheduleDismiss(double seconds);
    void cancelDismiss();
    // Fades this view and `other` out, calls done with the finished flag,
    // then removes both. False (and nothing happens) when already fading out.
    bool fadeOutAndRemove(QWidget *other, std::function<void(bool finished)> done = {});

    static constexpr double kFade = 0.25;

private:
    bool m_dismissPending = false;
    bool m_dismissing = false;
};
