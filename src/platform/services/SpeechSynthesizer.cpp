#include "platform/services/SpeechSynthesizer.h"

#include "platform/core/LibraryModule.h"
#include "platform/services/SpeechEngine.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSpeech, "lanyu.speech")

namespace {

LibraryModule &speechModule()
{
    static LibraryModule module(LANYU_SPEECH_MODULE_FILE, LANYU_SPEECH_ENTRY, "nothing can be read aloud");
    return module;
}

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

SpeechEngine *TextToSpeechSynthesizer::engine()
{
    if (m_speech)
        return m_speech;
    const auto entry = speechModule().entry<LanyuSpeechEntry>();
    if (!entry)
        return nullptr;
    m_speech = entry(m_engineName, this);
    connect(m_speech, &SpeechEngine::stateChanged, this,
            [this](SpeechEngine::State state) { onStateChanged(int(state)); });
    connect(m_speech, &SpeechEngine::errorOccurred, this,
            [](const QString &text) { qCWarning(lcSpeech) << "speech:" << text; });
    return m_speech;
}

void TextToSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    engine();
    cancelCurrent();
    if (m_speech) {
        const QLocale wanted(language);
        const QLocale locale = nearestLocale(wanted, m_speech->availableLocales());
        if (locale != QLocale::c()) {
            if (m_speech->locale() != locale)
                m_speech->setLocale(locale);
        } else {
            qCInfo(lcSpeech) << "no voice for" << language << "- speaking with" << m_speech->locale().name();
        }
        m_speech->setRate(engineRate(rate));
    }
    ++m_utterance;
    m_active = true;
    m_started = false;
    m_paused = false;
    // Nothing can be read, or there is nothing to read (the engine would stay
    // silent and never report an end): the utterance ends at once, so that
    // callers do not wait for it.
    if (!m_speech || m_speech->state() == SpeechEngine::State::Error || text.trimmed().isEmpty()) {
        finishSoon();
        return;
    }
    m_speech->say(text);
}

void TextToSpeechSynthesizer::finishSoon()
{
    QTimer::singleShot(0, this, [this, utterance = m_utterance] {
        if (!m_active || utterance != m_utterance)
            return;
        m_active = false;
        Q_EMIT finished();
    });
}

void TextToSpeechSynthesizer::cancelCurrent()
{
    if (!m_active)
        return;
    m_active = false; // the end that follows is not a finish
    if (m_speech)
        m_speech->stop();
    Q_EMIT cancelled();
}

void TextToSpeechSynthesizer::pause()
{
    if (m_speech && m_speech->state() == SpeechEngine::State::Speaking)
        m_speech->pause();
}

void TextToSpeechSynthesizer::continueSpeaking()
{
    if (m_speech && m_speech->state() == SpeechEngine::State::Paused)
        m_speech->resume();
}

void TextToSpeechSynthesizer::stop()
{
    if (m_active) {
        cancelCurrent();
        return;
    }
    if (m_speech)
        m_speech->stop();
}

bool TextToSpeechSynthesizer::isSpeaking() const
{
    return m_speech && m_speech->state() == SpeechEngine::State::Speaking;
}

bool TextToSpeechSynthesizer::isPaused() const
{
    return m_speech && m_speech->state() == SpeechEngine::State::Paused;
}

void TextToSpeechSynthesizer::onStateChanged(int state)
{
    if (!m_active)
        return;
    switch (SpeechEngine::State(state)) {
    case SpeechEngine::State::Speaking:
        if (!m_started) {
            m_started = true;
            m_paused = false;
            Q_EMIT started();
        } else if (m_paused) {
            m_paused = false;
            Q_EMIT continued();
        }
        break;
    case SpeechEngine::State::Paused:
        m_started = true;
        if (!m_paused) {
            m_paused = true;
            Q_EMIT paused();
        }
        break;
    case SpeechEngine::State::Ready:
        // A Ready before the engine began belongs to the utterance stopped before this one.
        if (!m_started)
            break;
        [[fallthrough]];
    case SpeechEngine::State::Error:
        m_active = false;
        Q_EMIT finished();
        break;
    }
}

void RecordingSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    calls << QStringLiteral("speak");
    utterances.append({text, language, rate});
    if (m_speaking || m_paused) {
        m_speaking = false;
        m_paused = false;
        Q_EMIT cancelled();
    }
    m_speaking = true;
    Q_EMIT started();
}

void RecordingSpeechSynthesizer::pause()
{
    calls << QStringLiteral("pause");
    if (m_speaking) {
        m_speaking = false;
        m_paused = true;
        Q_EMIT paused();
    }
}

void RecordingSpeechSynthesizer::continueSpeaking()
{
    calls << QStringLiteral("continue");
    if (m_paused) {
        m_paused = false;
        m_speaking = true;
        Q_EMIT continued();
    }
}

void RecordingSpeechSynthesizer::stop()
{
    calls << QStringLiteral("stop");
    const bool underWay = m_speaking || m_paused;
    m_speaking = false;
    m_paused = false;
    if (underWay)
        Q_EMIT cancelled();
}

void RecordingSpeechSynthesizer::finishUtterance()
{
    if (!m_speaking && !m_paused)
        return;
    m_speaking = false;
    m_paused = false;
    Q_EMIT finished();
}
