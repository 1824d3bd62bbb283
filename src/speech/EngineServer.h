#pragma once

#include "speech/ServiceWatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QtSpeechEngine;

// The engine process's side of SpeechEngineProtocol: makes the engine, says
// whether it is up, then runs the app's calls from standard input in order,
// answering each, and passes the engine's states and warnings on. The
// engine's connection to its service is watched meanwhile: once it has
// closed, the app is told so and the process ends at once, without a call
// more on it (speech-dispatcher's client would dereference the reply that
// never comes). The end of the input (the app let the engine go, or ended)
// and SIGTERM, SIGINT or SIGHUP (the app started it with SIGTERM as its
// parent-death signal; SIGINT and SIGHUP unless the app was started ignoring
// them) end the process too: the engine's speech is cancelled
// first, so that the service reads nothing more for it, and the process ends
// within a second whatever the service does.
class EngineServer : public QObject
{
    Q_OBJECT
public:
    explicit EngineServer(const QString &engineName, QObject *parent = nullptr);
    ~EngineServer() override;

    // Whether the engine came up; the process ends at once when not.
    bool isUp() const { return m_up; }

    // Writes one line to the app; any thread may call it.
    static void send(const QByteArray &verb, const QStringList &arguments = {});

private:
    void readInput();
    // The quit signals end the process as the end of its input does.
    void endOnSignals();
    // Cancels the engine's speech and ends the process, bounded.
    void end();
    void run(const QByteArray &line);
    void prepare(const QString &language, double rate);

    QtSpeechEngine *m_engine = nullptr;
    ServiceWatch m_watch;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_pending; // input not yet ending in a line break
    bool m_up = false;
    bool m_ending = false;
    QString m_language; // the language m_voice was chosen for
    QString m_voice;
};
