#pragma once

#include <QPoint>

class QWidget;

// Turns the mouse wheel over a window as the window system delivers it: a
// spontaneous event that Qt hands to the widget under the pointer and on up
// its parents while none takes it (a sent event reaches its receiver
// alone). `notches` down the page when positive, up when negative, one
// event each, all delivered when this returns.
void turnWheel(QWidget *window, QPoint at, int notches);
