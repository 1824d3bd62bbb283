#include "Wheel.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

// The window system's entry for wheel events (Qt's platform interface, whose
// header is private); QtTest has no wheel of its own for windows.
class QWindowSystemInterface
{
public:
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
};

void turnWheel(QWidget *window, QPoint at, int notches)
{
    QWindow *handle = window->windowHandle();
    const QPoint global = window->mapToGlobal(at);
    const int step = notches > 0 ? -120 : 120;
    for (int i = 0; i < std::abs(notches); ++i) {
        QWindowSystemInterface::handleWheelEvent(handle, at, global, QPoint(), QPoint(0, step), Qt::NoModifier,
                                                 Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
        QCoreApplication::processEvents();
    }
}
