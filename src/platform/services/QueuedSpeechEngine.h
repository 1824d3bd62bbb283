#pragma once

#include <QObject>
#include <QString>

class SpeechEngine;
class SpeechEngineWorker;

// One synthesizer's speech engine, made and called on the speech thread: the
// speech service's client library waits on the service's socket in every
// call (connecting, listing voices, saying, stopping), and a service that
// takes the connection and never answers must hold that thread, never the
// caller's. The process has one speech thread; calls on it run in the order
// they were made, and the engine's reports come back as signals on the
// owner's thread.
class QueuedSpeechEngine : public QObject
{
    Q_OBJECT
public:
    // Queues the making of the engine: the speech module loaded and the
    // named engine started (empty: the default). up() follows once made.
    QueuedSpeechEngine(const QString &engineName, QObject *parent);
    // The engine is ended on the speech thread when that is free; calls
    // still queued are dropped.
    ~QueuedSpeechEngine() override;

    // The voice nearest to language (chosen once per language) and the rate
    // (the engine's scale: -1 slowest, 0 normal, 1 fastest) for what follows.
    void prepare(const QString &language, double rate);
    void say(const QString &text);
    // Silences the engine at once.
    void stop();
    // Whether the engine's connection to the speech service has closed (the
    // service stopped or restarted), asked here and now, without waiting for
    // the speech thread. False before up(). The engine itself, so found,
    // takes no further call and reports SpeechEngine::State::Error.
    bool isConnectionLost() const;

    // Waits up to ms until every call queued on the speech thread so far has
    // run; false when one still holds it then. For tests, which change the
    // speech service only once the engine has done as it was told.
    static bool waitForQueuedCalls(int ms);

    // Whether the speech thread is held by the making of an engine that
    // overran its caller's deadline (markThreadStalled()): an engine queued
    // now would wait behind it. Cleared when an engine's making ends.
    static bool isThreadStalled();
    static void markThreadStalled();

Q_SIGNALS:
    // The engine is made: ok when it can speak (not without the module, nor
    // when the engine reports an error from the start).
    void up(bool ok);
    // The engine's state changed (a SpeechEngine::State).
    void stateChanged(int state);
    // The voice the engine reads the language with (empty: its default).
    void voiceChosen(const QString &voice);

private:
    SpeechEngineWorker *m_worker;
    const SpeechEngine *m_engine = nullptr; // the worker's, once made
};
