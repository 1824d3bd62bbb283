#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM from a session's logout or
// shutdown and from `kill`, SIGINT from the terminal's Ctrl-C, SIGHUP when
// the terminal goes away), brought to the main thread as received(), so that
// the program quits through its own path instead of ending on the spot. The
// handler only writes the signal's number into a pipe (all a handler may
// safely do); a watch's notifier on the pipe's other end wakes the main loop.
//
// install() takes them from a program's first instruction on, before any
// application object exists: what comes before a watch is kept in the pipe,
// and the watch made later receives it once its loop runs. Each handler acts
// once: a second signal of the same kind, while the quit the first asked for
// is under way, has its default action (a hung quit still ends on a second
// Ctrl-C). A signal that was ignored when the program started (a launch under
// nohup) stays ignored. One watch at a time; when it ends, the signals have
// their default again.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Needs an application object; installs the handlers unless install() did.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // Takes the signals from now on, keeping them for a later watch. Needs
    // nothing else: a program's first step.
    static void install();
    // The first signal taken since install(), or 0.
    static int firstReceived();
    // For a program that ends before a watch acts: when a signal was taken,
    // ends the process as that signal's default does (a shell sees the
    // Ctrl-C), else returns.
    static void endIfReceived();

    // "SIGTERM", "SIGINT", "SIGHUP", or "signal N".
    static QString nameOf(int signal);

Q_SIGNALS:
    // On the main thread, once for each signal received.
    void received(int signal);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
