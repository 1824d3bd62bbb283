/*
 * Wraps one QTextToSpeech object and puts it in the app's protocol terms: its state changes and
 * errors are passed on as this object's signals. Voices are found by name across every locale. The
 * voice list is built once, on first ask, by stepping the engine through each locale and back.
 * That pass also records which locale each voice came from, and setVoice uses this to switch
 * locale before it picks the voice. Rate, say and stop go straight to the engine.
 */
#include "speech/QtSpeechEngine.h"

#include <QTextToSpeech>

namespace {

// Paused reads as Speaking, so the protocol has no paused state. Ready, and any value the switch
// does not name, falls through to Ready.
SpeechEngineProtocol::State stateOf(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
    case QTextToSpeech::Paused:
        return SpeechEngineProtocol::State::Speaking;
    case QTextToSpeech::Error:
        return SpeechEngineProtocol::State::Error;
    case QTextToSpeech::Ready:
        break;
    }
    return SpeechEngineProtocol::State::Ready;
}

} // namespace

QtSpeechEngine::QtSpeechEngine(const QString &engineName, QObject *parent)
    : QObject(parent)
    , m_speech(engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this))
{
    // Both connections are made before the constructor returns, so every state change after that
    // point reaches stateChanged.
    connect(m_speech, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { Q_EMIT stateChanged(stateOf(state)); });
    connect(m_speech, &QTextToSpeech::errorOccurred, this,
            [this](QTextToSpeech::ErrorReason, const QString &text) { Q_EMIT errorOccurred(text); });
}

SpeechEngineProtocol::State QtSpeechEngine::state() const
{
    return stateOf(m_speech->state());
}

QList<SpeechVoice> QtSpeechEngine::voices() const
{
    // Listed on the first call, since listing steps through every locale. An empty result is
    // listed again on the next call.
    if (m_voices.isEmpty())
        m_voices = listVoices();
    return m_voices;
}

QString QtSpeechEngine::voice() const
{
    return m_speech->voice().name();
}

void QtSpeechEngine::setVoice(const QString &name)
{
    // A name that is not in the list leaves the current voice unchanged. This call may also run
    // the first listing, which fills m_locales.
    for (const SpeechVoice &voice : voices()) {
        if (voice.name != name)
            continue;
        // The engine offers the voices of its current locale only.
        const QLocale locale = m_locales.value(name);
        if (m_speech->locale() != locale)
            m_speech->setLocale(locale);
        const QList<QVoice> offered = m_speech->availableVoices();
        for (const QVoice &offer : offered) {
            if (offer.name() == name) {
                m_speech->setVoice(offer);
                return;
            }
        }
    }
}

void QtSpeechEngine::setRate(double rate)
{
    m_speech->setRate(rate);
}

void QtSpeechEngine::say(const QString &text)
{
    m_speech->say(text);
}

void QtSpeechEngine::stop()
{
    m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
}

// The engine lists voices by locale; a voice of a language Qt has no locale
// for (speech-dispatcher's Mandarin, "cmn") comes under the C locale, and
// its name tells its language.
QList<SpeechVoice> QtSpeechEngine::listVoices() const
{
    QList<SpeechVoice> all;
    const QLocale current = m_speech->locale();
    const QVoice currentVoice = m_speech->voice();
    const QList<QLocale> locales = m_speech->availableLocales();
    for (const QLocale &locale : locales) {
        // Stepping through locales changes the engine's locale and can change its voice, so both
        // are put back below and the caller sees no change.
        m_speech->setLocale(locale);
        const QList<QVoice> voices = m_speech->availableVoices();
        for (const QVoice &voice : voices) {
            // For example, a locale named en_US gives the tag en-US. Voices under the C locale
            // take their language from SpeechVoices::languageOfName instead.
            const QString language = locale.language() == QLocale::C ? SpeechVoices::languageOfName(voice.name())
                                                                     : locale.name().replace('_', '-');
            all.append({voice.name(), language});
            m_locales.insert(voice.name(), locale);
        }
    }
    // Locale first, then voice, because the saved voice is one of the saved locale's voices.
    m_speech->setLocale(current);
    m_speech->setVoice(currentVoice);
    return all;
}
