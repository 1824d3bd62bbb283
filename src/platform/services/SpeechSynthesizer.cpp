#include "platform/services/SpeechSynthesizer.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTextToSpeech>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSpeech, "lanyu.speech")

namespace {

QMutex factoryMutex;
SpeechSynthesizer::Factory &factorySlot()
{
    static SpeechSynthesizer::Factory factory;
    return factory;
}

} // namespace

SpeechSynthesizer *SpeechSynthesizer::create(QObject *parent)
{
    Factory factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = factorySlot();
    }
    return factory ? factory(parent) : new TextToSpeechSynthesizer(parent);
}

void SpeechSynthesizer::setFactory(Factory factory)
{
    QMutexLocker lock(&factoryMutex);
    factorySlot() = std::move(factory);
}

QLocale SpeechSynthesizer::nearestLocale(const QLocale &wanted, const QList<QLocale> &available)
{
    const QLocale *sameLanguage = nullptr;
    for (const QLocale &locale : available) {
        if (locale.language() != wanted.language())
            continue;
        if (locale.territory() == wanted.territory())
            return locale;
        // A locale of the wanted script (traditional characters for zh-TW) reads the text most faithfully.
        if (!sameLanguage || (locale.script() == wanted.script() && sameLanguage->script() != wanted.script()))
            sameLanguage = &locale;
    }
    return sameLanguage ? *sameLanguage : QLocale::c();
}

double SpeechSynthesizer::engineRate(double platformRate)
{
    return qBound(-1.0, (platformRate - 0.5) * 2.0, 1.0);
}

TextToSpeechSynthesizer::TextToSpeechSynthesizer(QObject *parent, const QString &engine)
    : SpeechSynthesizer(parent)
    , m_engineName(engine)
{}

QTextToSpeech *TextToSpeechSynthesizer::engine()
{
    if (m_speech)
        return m_speech;
    m_speech = m_engineName.isEmpty() ? new QTextToSpeech(this) : new QTextToSpeech(m_engineName, this);
    connect(m_speech, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { onStateChanged(state); });
    connect(m_speech, &QTextToSpeech::errorOccurred, this,
            [](QTextToSpeech::ErrorReason, const QString &text) { qCWarning(lcSpeech) << "speech:" << text; });
    return m_speech;
}

void TextToSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    engine();
    if (m_active) {
        m_active = false;
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }
    const QLocale wanted(language);
    const QLocale locale = nearestLocale(wanted, m_speech->availableLocales());
    if (locale != QLocale::c()) {
        if (m_speech->locale() != locale)
            m_speech->setLocale(locale);
    } else {
        qCInfo(lcSpeech) << "no voice for" << language << "- speaking with" << m_speech->locale().name();
    }
    m_speech->setRate(engineRate(rate));
    m_active = true;
    m_started = false;
    if (m_speech->state() == QTextToSpeech::Error) {
        // Nothing can be read: the utterance ends at once, so that callers do not wait for it.
        m_active = false;
        QTimer::singleShot(0, this, &SpeechSynthesizer::finished);
        return;
    }
    m_speech->say(text);
}

void TextToSpeechSynthesizer::pause()
{
    if (m_speech && m_speech->state() == QTextToSpeech::Speaking)
        m_speech->pause(QTextToSpeech::BoundaryHint::Immediate);
}

void TextToSpeechSynthesizer::continueSpeaking()
{
    if (m_speech && m_speech->state() == QTextToSpeech::Paused)
        m_speech->resume();
}

void TextToSpeechSynthesizer::stop()
{
    m_active = false; // the end that follows is not a finish
    if (m_speech)
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
}

bool TextToSpeechSynthesizer::isSpeaking() const
{
    return m_speech && m_speech->state() == QTextToSpeech::Speaking;
}

bool TextToSpeechSynthesizer::isPaused() const
{
    return m_speech && m_speech->state() == QTextToSpeech::Paused;
}

void TextToSpeechSynthesizer::onStateChanged(int state)
{
    if (!m_active)
        return;
    if (state == QTextToSpeech::Speaking)
        m_started = true;
    // A Ready before the engine began belongs to the utterance stopped before this one.
    if ((state == QTextToSpeech::Ready && m_started) || state == QTextToSpeech::Error) {
        m_active = false;
        Q_EMIT finished();
    }
}

void RecordingSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    calls << QStringLiteral("speak");
    utterances.append({text, language, rate});
    m_speaking = true;
    m_paused = false;
}

void RecordingSpeechSynthesizer::pause()
{
    calls << QStringLiteral("pause");
    if (m_speaking) {
        m_speaking = false;
        m_paused = true;
    }
}

void RecordingSpeechSynthesizer::continueSpeaking()
{
    calls << QStringLiteral("continue");
    if (m_paused) {
        m_paused = false;
        m_speaking = true;
    }
}

void RecordingSpeechSynthesizer::stop()
{
    calls << QStringLiteral("stop");
    m_speaking = false;
    m_paused = false;
}

void RecordingSpeechSynthesizer::finishUtterance()
{
    if (!m_speaking && !m_paused)
        return;
    m_speaking = false;
    m_paused = false;
    Q_EMIT finished();
}
