#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QEvent>
#include <QPoint>

#include <memory>

// A phone window on screen for the length of a test.
std::unique_ptr<Window> showWindow(ViewController *root);

// One finger on a window's screen, delivered through the window system as a
// real mouse or touch screen is (so widgets get Qt's own routing and grabs).
// Each step advances the event clock and the real clock by the same time.
class Finger
{
public:
    explicit Finger(QWidget *window)
        : m_window(window)
    {}
    void press(QPoint at);
    void move(QPoint to, int ms = 10);
    void release(int ms = 10);
    // Press, move in even steps, optionally hold still, lift.
    void drag(QPoint from, QPoint to, int steps = 8, int stepMs = 12, int holdMs = 0);
    void tap(QPoint at);

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons, int ms);
    QWidget *m_window;
    QPoint m_pos;
};
