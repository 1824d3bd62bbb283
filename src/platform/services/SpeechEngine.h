#pragma once

#include "platform/services/SpeechVoices.h"

#include <QList>
#include <QObject>
#include <QString>

// The engine that TextToSpeechSynthesizer speaks with: Qt TextToSpeech, in a
// module of its own (src/speech) that the first utterance loads, so that the
// speech libraries cost start-up nothing. It names no Qt TextToSpeech type.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Speaking, Error };

    using QObject::QObject;

    // Every voice of every language the engine has, in the engine's order.
    virtual QList<SpeechVoice> voices() const = 0;
    virtual QString voice() const = 0;
    virtual void setVoice(const QString &name) = 0;
    // -1 slowest, 0 normal, 1 fastest.
    virtual void setRate(double rate) = 0;
    virtual void say(const QString &text) = 0;
    // Acts at once, not at the end of a word. The synthesizer pauses with
    // stop(): speech-dispatcher neither reports a pause nor resumes one.
    virtual void stop() = 0;
    virtual State state() const = 0;
    // Whether the engine's connection to the speech service has closed (the
    // service stopped or restarted): nothing may then be called on it, as
    // its client library would take the process down. Touches no library
    // and waits for nothing, so any thread may ask.
    virtual bool connectionLost() const = 0;

Q_SIGNALS:
    void stateChanged(SpeechEngine::State state);
    void errorOccurred(const QString &text);
};

// The module's entry: a new engine, the named one or (empty) the default.
#define LANYU_SPEECH_ENTRY "lanyuSpeechEngine"
using LanyuSpeechEntry = SpeechEngine *(*)(const QString &engineName, QObject *parent);
