/*
 * Tracks the on-screen keyboard for the whole application. A single instance, parented to the
 * application, watches the input method's rectangle and visibility. Each change is turned into an
 * end frame and posted through the notification centre only when it differs from the last frame.
 * postFrameChange records the frame and posts. endFrame and animationDuration read those values
 * back from a notification.
 */
#include "platform/widgets/KeyboardService.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>

KeyboardService::KeyboardService()
{
    const QSize screen = Window::mainScreenSize();
    // The starting frame has zero height and lies just below the screen, which reads as no
    // keyboard.
    m_frame = QRectF(0, screen.height(), screen.width(), 0);
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &KeyboardService::inputMethodChanged);
        connect(input, &QInputMethod::visibleChanged, this, &KeyboardService::inputMethodChanged);
    }
}

KeyboardService *KeyboardService::shared()
{
    // Lives with the application, whose input method it watches.
    static QPointer<KeyboardService> service;
    if (!service) {
        service = new KeyboardService;
        // The application deletes the service along with itself. The QPointer then reads null, and
        // a later call would create a new service.
        service->setParent(QCoreApplication::instance());
    }
    return service;
}

// The input method gives its rectangle in the coordinates of the focus
// window, which is the phone screen.
void KeyboardService::inputMethodChanged()
{
    QInputMethod *input = QGuiApplication::inputMethod();
    const QSize screen = Window::mainScreenSize();
    const QRectF rect = input->keyboardRectangle();
    QRectF end;
    if (input->isVisible() && !rect.isEmpty())
        end = rect;
    else // Leaving: the keyboard goes down below the screen's bottom edge.
        end = QRectF(0, screen.height(), screen.width(), m_frame.height());
    // Repeated signals that leave the frame unchanged post nothing.
    if (end == m_frame)
        return;
    postFrameChange(end);
}

void KeyboardService::postFrameChange(const QRectF &endFrame, double duration)
{
    // The frame is stored before posting, so observers that call frame() already see the new one.
    m_frame = endFrame;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(willChangeFrameNotification), QVariant(),
                                             {{QString::fromLatin1(frameEndUserInfoKey), endFrame},
                                              {QString::fromLatin1(animationDurationUserInfoKey), duration}});
}

QRectF KeyboardService::endFrame(const Notification &notification)
{
    // A notification without this key gives a null rectangle, and animationDuration gives 0.0.
    return notification.userInfo.value(QString::fromLatin1(frameEndUserInfoKey)).toRectF();
}

double KeyboardService::animationDuration(const Notification &notification)
{
    return notification.userInfo.value(QString::fromLatin1(animationDurationUserInfoKey)).toDouble();
}
