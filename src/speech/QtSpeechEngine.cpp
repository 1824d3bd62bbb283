// The speech module, liblanyu-speech.so: the only code that links Qt
// TextToSpeech. The platform loads it with the first utterance.
#include "platform/services/SpeechEngine.h"
#include "speech/ServiceSockets.h"

#include <QHash>
#include <QTextToSpeech>

namespace {

class QtSpeechEngine : public SpeechEngine
{
public:
    QtSpeechEngine(const QString &engineName, QObject *parent)
        : SpeechEngine(parent)
    {
        // The engine connects to its service as it is made.
        const ServiceSockets before = ServiceSockets::openNow();
        m_speech = engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this);
        m_sockets = ServiceSockets::openedSince(before);
        connect(m_speech, &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { Q_EMIT stateChanged(stateOf(state)); });
        connect(m_speech, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason, const QString &text) { Q_EMIT errorOccurred(text); });
    }

    QList<SpeechVoice> voices() const override
    {
        if (m_voices.isEmpty())
            m_voices = listVoices();
        return m_voices;
    }
    QString voice() const override { return m_speech->voice().name(); }
    void setVoice(const QString &name) override
    {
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
    void setRate(double rate) override { m_speech->setRate(rate); }
    void say(const QString &text) override { m_speech->say(text); }
    void stop() override { m_speech->stop(QTextToSpeech::BoundaryHint::Immediate); }
    State state() const override { return stateOf(m_speech->state()); }
    bool connectionLost() const override { return m_sockets.anyClosed(); }

private:
    static State stateOf(QTextToSpeech::State state)
    {
        switch (state) {
        case QTextToSpeech::Speaking:
        case QTextToSpeech::Paused:
            return State::Speaking;
        case QTextToSpeech::Error:
            return State::Error;
        case QTextToSpeech::Ready:
            break;
        }
        return State::Ready;
    }

    // The engine lists voices by locale; a voice of a language Qt has no
    // locale for (speech-dispatcher's Mandarin, "cmn") comes under the C
    // locale, and its name tells its language.
    QList<SpeechVoice> listVoices() const
    {
        QList<SpeechVoice> all;
        const QLocale current = m_speech->locale();
        const QVoice currentVoice = m_speech->voice();
        const QList<QLocale> locales = m_speech->availableLocales();
        for (const QLocale &locale : locales) {
            m_speech->setLocale(locale);
            const QList<QVoice> voices = m_speech->availableVoices();
            for (const QVoice &voice : voices) {
                const QString language = locale.language() == QLocale::C ? SpeechVoices::languageOfName(voice.name())
                                                                         : locale.name().replace('_', '-');
                all.append({voice.name(), language});
                m_locales.insert(voice.name(), locale);
            }
        }
        m_speech->setLocale(current);
        m_speech->setVoice(currentVoice);
        return all;
    }

    QTextToSpeech *m_speech = nullptr;
    ServiceSockets m_sockets; // noted once, as the engine is made
    mutable QList<SpeechVoice> m_voices;
    mutable QHash<QString, QLocale> m_locales;
};

} // namespace

extern "C" Q_DECL_EXPORT SpeechEngine *lanyuSpeechEngine(const QString &engineName, QObject *parent)
{
    return new QtSpeechEngine(engineName, parent);
}
