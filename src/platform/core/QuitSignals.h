#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM from a session's logout or
// shutdown and from `kill`, SIGINT from the terminal's Ctrl-C, SIGHUP when
// the terminal goes away), brought to the main thread as received(), so that
// the program quits through its own path instead of ending on the spot. The
// handler only writes the signal's number into a pipe (all a handler may
// safely do); a notifier on the pipe's other end wakes the main loop. A
// signal that was ignored when the program started (a launch under nohup)
// stays ignored. One watch at a time; when it ends, the signals it took
// have their default again.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // "SIGTERM", "SIGINT", "SIGHUP", or "signal N".
    static QString nameOf(int signal);

Q_SIGNALS:
    // On the main thread, once for each signal received.
    void received(int signal);

private:
    void readSignals();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_taken; // the signals whose handler this watch set
};
