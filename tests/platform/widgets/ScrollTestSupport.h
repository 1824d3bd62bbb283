#pragma once

#include "platform/widgets/ScrollView.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

// Finger moves for scroll tests: press, move in steps, release. The steps
// are `msPerStep` apart in the events' own times, which is what velocities
// are measured from, so a flick stays a flick on a loaded machine.
namespace scrolltest {

inline void drag(QWidget *widget, QPoint from, QPoint to, int steps = 8, int msPerStep = 12, bool release = true)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(widget, p, msPerStep);
    }
    if (release)
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to, msPerStep);
}

// A drag that rests before lifting, so no momentum is left.
inline void slowDrag(QWidget *widget, QPoint from, QPoint to)
{
    drag(widget, from, to, 8, 12, false);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to, 150);
}

// A scroll view over content filling a 320×480 window, both shown; null when
// the window never shows.
inline ScrollView *showView(QWidget *window, QSizeF content)
{
    window->resize(320, 480);
    auto *view = new ScrollView(window);
    view->setGeometry(0, 0, 320, 480);
    view->setContentSize(content);
    view->show();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return view;
}

} // namespace scrolltest
