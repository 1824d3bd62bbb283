#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

// The engine that TextToSpeechSynthesizer speaks with: Qt TextToSpeech, in a
// module of its own (src/speech) that the first utterance loads, so that the
// speech libraries cost start-up nothing. It names no Qt TextToSpeech type.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Speaking, Paused, Error };

    using QObject::QObject;

    virtual QList<QLocale> availableLocales() const = 0;
    virtual QLocale locale() const = 0;
    virtual void setLocale(const QLocale &locale) = 0;
    // -1 slowest, 0 normal, 1 fastest.
    virtual void setRate(double rate) = 0;
    virtual void say(const QString &text) = 0;
    // pause() and stop() act at once, not at the end of a word.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged(SpeechEngine::State state);
    void errorOccurred(const QString &text);
};

// The module's entry: a new engine, the named one or (empty) the default.
#define LANYU_SPEECH_ENTRY "lanyuSpeechEngine"
using LanyuSpeechEntry = SpeechEngine *(*)(const QString &engineName, QObject *parent);
