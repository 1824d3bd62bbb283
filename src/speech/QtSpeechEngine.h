#pragma once

#include "platform/services/SpeechEngineProtocol.h"
#include "platform/services/SpeechVoices.h"

#include <QHash>
#include <QLocale>
#include <QObject>

class QTextToSpeech;

// Qt TextToSpeech as the engine process speaks with it: every voice of every
// language in one list, a voice chosen by name, the rate, say and an
// immediate stop, and its state as the app's protocol names it.
class QtSpeechEngine : public QObject
{
    Q_OBJECT
public:
    // Starts the named engine (empty: the default); speech-dispatcher's
    // client connects to its service here, and lists its voices.
    QtSpeechEngine(const QString &engineName, QObject *parent = nullptr);

    SpeechEngineProtocol::State state() const;
    // Every voice of every language the engine has, in the engine's order.
    QList<SpeechVoice> voices() const;
    QString voice() const;
    void setVoice(const QString &name);
    // -1 slowest, 0 normal, 1 fastest.
    void setRate(double rate);
    void say(const QString &text);
    // Acts at once, not at the end of a word.
    void stop();

Q_SIGNALS:
    void stateChanged(SpeechEngineProtocol::State state);
    void errorOccurred(const QString &text);

private:
    QList<SpeechVoice> listVoices() const;

    QTextToSpeech *m_speech = nullptr;
    mutable QList<SpeechVoice> m_voices;
    mutable QHash<QString, QLocale> m_locales;
};
