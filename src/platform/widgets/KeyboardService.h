#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

struct Notification;

// The on-screen keyboard's frame changes as a phone announces them: before
// each change the notification willChangeFrameNotification goes out through
// the default notification centre with the keyboard's end frame (screen
// points) and the change's animation time (seconds) in its user info.
//
// On a desktop the keyboard is the input method's keyboard rectangle
// (QInputMethod), when the platform has a virtual keyboard; without one
// nothing is ever posted. Tests post frames with postFrameChange.
class KeyboardService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *willChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    // User info keys: a QRectF and a double.
    static constexpr const char *frameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char *animationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr double AnimationSeconds = 0.25;

    // The application's service, watching the input method from its first use.
    static KeyboardService *shared();

    // The keyboard's last frame; below the screen's bottom edge while none shows.
    QRectF frame() const { return m_frame; }

    // Posts a change to endFrame taking duration seconds.
    void postFrameChange(const QRectF &endFrame, double duration = AnimationSeconds);

    // What a posted notification carries.
    static QRectF endFrame(const Notification &notification);
    static double animationDuration(const Notification &notification);

private:
    KeyboardService();
    void inputMethodChanged();

    QRectF m_frame;
};
