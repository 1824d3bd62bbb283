#pragma once

#include "platform/core/Dispatch.h"
#include "platform/services/SpeechEngineProtocol.h"

#include <QObject>
#include <QString>

class QProcess;

// One synthesizer's speech engine, in a process of its own: the program
// lanyu-speech-engine, beside the platform library, spoken to over its
// standard input and output (SpeechEngineProtocol). The app's process never
// loads the speech libraries: speech-dispatcher's client takes its process
// down when the service goes away at the wrong moment, and waits on the
// service's socket in every call, so a service that never answers holds
// only that process.
//
// The engine counts as down, its process killed at once, when the process
// ends or fails to start, when its connection to the service closes, and
// when a call (the engine's making included) has not been answered within
// the answer bound. Down before up() it gives up(false); after, down(). Either
// way, once: a new engine is a new SpeechEngineProcess. The process ends
// with its owner and at the app's end (QCoreApplication::aboutToQuit), told
// to stop speaking first, as stop() does, and its input closed: the speech
// service reads on what it was handed when its client merely goes. It is
// killed if it lingers (at the app's end after a second, so that a service
// that does not answer cannot hold the quit). When the app's process ends
// otherwise (killed), the engine's process is sent SIGTERM and its input
// ends: it cancels its speech itself and ends.
class SpeechEngineProcess : public QObject
{
    Q_OBJECT
public:
    // Queues the start of the process, which makes the named engine
    // (empty: the default). answerBound: seconds on TimeSource's time.
    SpeechEngineProcess(const QString &engineName, double answerBound, QObject *parent);
    ~SpeechEngineProcess() override;

    // The voice nearest to language (chosen once per language) and the rate
    // (the engine's scale: -1 slowest, 0 normal, 1 fastest) for what follows.
    void prepare(const QString &language, double rate);
    void say(const QString &text);
    // Silences the engine at once.
    void stop();

    // Whether a call (the engine's making included) waits for its answer.
    bool awaitsAnswer() const { return m_phase != Phase::Ended && m_unanswered > 0; }

    // The program, beside the platform library, or the one a test set.
    static QString programPath();
    // For tests: the program started in place of the built one (a missing
    // or broken one); empty: the built one again. Main thread only.
    static void setProgramPath(const QString &path);

Q_SIGNALS:
    // The engine is made: ok when it can speak (not when its process could
    // not start or ended first, nor when the engine reports an error from
    // the start).
    void up(bool ok);
    // The engine's state changed.
    void stateChanged(SpeechEngineProtocol::State state);
    // The voice the engine reads the language with (empty: its default).
    void voiceChosen(const QString &voice);
    // The engine that was up has gone (logged with its reason).
    void down();

private:
    enum class Phase { Starting, Up, Ended };

    // At the app's end: every engine is let go, those whose owners live on
    // (the news player) too, and waited for within the quit's bound.
    static void endAll();
    // Silences the engine and lets its process end, as at the owner's end;
    // nothing is sent or signalled after.
    void end();
    void start();
    void send(const QByteArray &verb, const QStringList &arguments = {});
    void readLines();
    void handle(const QByteArray &line);
    void processEnded();
    // The engine is down: the process killed, the reason logged, up(false)
    // or down() sent.
    void fail(const QString &why);
    void armAnswerBound();

    QString m_engineName;
    double m_answerBound;
    QProcess *m_process = nullptr;
    Phase m_phase = Phase::Starting;
    int m_unanswered = 1; // the making counts as a call
    Dispatch::Work m_answerWatch;
};
