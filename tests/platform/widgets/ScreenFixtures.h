/*
 * Declares a test screen that appends each lifecycle callback, and its own deletion, to a shared
 * string list as "name:event".
 */
#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"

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
        // The title is the name, so the screen can be found by its recorded name.
        setTitle(name);
    }
    // The "deleted" entry lets tests see when a container frees the screen.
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
        // With a null log, events are dropped and the screen records nothing.
        if (m_log)
            m_log->append(m_name + QLatin1Char(':') + event);
    }
    QString m_name;
    // Not owned; it must outlive the screen, since the destructor still writes to it.
    QStringList *m_log;
};
