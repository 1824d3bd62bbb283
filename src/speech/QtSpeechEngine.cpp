// The speech module, liblanyu-speech.so: the only code that links Qt
// TextToSpeech. The platform loads it with the first utterance.
#include "platform/services/SpeechEngine.h"

#include <QTextToSpeech>

namespace {

class QtSpeechEngine : public SpeechEngine
{
public:
    QtSpeechEngine(const QString &engineName, QObject *parent)
        : SpeechEngine(parent)
        , m_speech(engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(engineName, this))
    {
        connect(m_speech, &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { Q_EMIT stateChanged(stateOf(state)); });
        connect(m_speech, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason, const QString &text) { Q_EMIT errorOccurred(text); });
    }

    QList<QLocale> availableLocales() const override { return m_speech->availableLocales(); }
    QLocale locale() const override { return m_speech->locale(); }
    void setLocale(const QLocale &locale) override { m_speech->setLocale(locale); }
    void setRate(double rate) override { m_speech->setRate(rate); }
    void say(const QString &text) override { m_speech->say(text); }
    void pause() override { m_speech->pause(QTextToSpeech::BoundaryHint::Immediate); }
    void resume() override { m_speech->resume(); }
    void stop() override { m_speech->stop(QTextToSpeech::BoundaryHint::Immediate); }
    State state() const override { return stateOf(m_speech->state()); }

private:
    static State stateOf(QTextToSpeech::State state)
    {
        switch (state) {
        case QTextToSpeech::Speaking:
            return State::Speaking;
        case QTextToSpeech::Paused:
            return State::Paused;
        case QTextToSpeech::Error:
            return State::Error;
        case QTextToSpeech::Ready:
            break;
        }
        return State::Ready;
    }

    QTextToSpeech *m_speech;
};

} // namespace

extern "C" Q_DECL_EXPORT SpeechEngine *lanyuSpeechEngine(const QString &engineName, QObject *parent)
{
    return new QtSpeechEngine(engineName, parent);
}
