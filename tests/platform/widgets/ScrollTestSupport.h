#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

// Finger moves for scroll tests: press, move in steps with real time between
// them (momentum is measured in real time), release.
namespace scrolltest {

inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 8, int msPerStep = 12, bool release = true)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(widget, p);
        QTest::qWait(msPerStep);
    }
    if (release)
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// A drag that rests before lifting, so no momentum is left.
inline void slowDrag(QWidget *widget, QPoint from, QPoint to)
{
    drag(widget, from, to, 8, 12, false);
    QTest::qWait(150);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace scrolltest
