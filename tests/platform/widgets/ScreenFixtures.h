#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QEvent>
#include <QPoint>
#include <QStringList>

#include <memory>

// Screens that write down every lifecycle callback as "name:event", so that
// tests can compare the order the containers give.
class RecordingScreen : public ViewController
{
    Q_OBJECT
public:
    RecordingScreen(const QString &name, QStringList *log)
        : m_name(name)
        , m_log(log)
    {
        setTitle(name);
    }
    ~RecordingScreen() override { note(QStringLiteral("deleted")); }

protected:
    void viewDidLoad() override { note(QStringLiteral("load")); }
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

private:
    void note(const QString &event)
    {
        if (m_log)
            m_log->append(m_name + QLatin1Char(':') + event);
    }
    QString m_name;
    QStringList *m_log;
};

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
