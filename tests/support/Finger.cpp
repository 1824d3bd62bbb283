#include "Finger.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

// The entry point QtTest itself uses to feed mouse events to a window.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {
// Far from anything QtTest's own mouse functions use, and never reused.
int s_clock = 50000000;
} // namespace

std::unique_ptr<Window> showWindow(ViewController *root)
{
    auto window = std::make_unique<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("test window was not exposed");
    // The root has appeared once the first frame is out.
    if (!QTest::qWaitFor([&] { return window->hasPaintedFirstFrame(); }))
        qWarning("test window painted no frame");
    return window;
}

void Finger::send(QEvent::Type type, Qt::MouseButtons buttons, int ms)
{
    // Realtime: a finger's moves are spaced on the real clock, which the
    // scroll view's momentum and the gesture timers measure.
    if (ms > 0)
        QTest::qWait(ms);
    s_clock += qMax(1, ms);
    QWindow *w = m_window->windowHandle();
    qt_handleMouseEvent(w, m_pos, w->mapToGlobal(m_pos), buttons, Qt::LeftButton, type, Qt::NoModifier, s_clock);
    QCoreApplication::processEvents();
}

void Finger::press(QPoint at)
{
    m_pos = at;
    send(QEvent::MouseButtonPress, Qt::LeftButton, 0);
}

void Finger::move(QPoint to, int ms)
{
    m_pos = to;
    send(QEvent::MouseMove, Qt::LeftButton, ms);
}

void Finger::release(int ms)
{
    send(QEvent::MouseButtonRelease, Qt::NoButton, ms);
}

void Finger::drag(QPoint from, QPoint to, int steps, int stepMs, int holdMs)
{
    press(from);
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * i / steps, stepMs);
    if (holdMs > 0)
        move(to, holdMs);
    release(stepMs);
    s_clock += 1000; // the next press is no double click
}

void Finger::tap(QPoint at)
{
    press(at);
    release(20);
}
