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

QStringList TextToSpeechSynthesizer::piecesOf(const QString &text)
{
    static const QString closing = QStringLiteral("。！？；，：");
    static const QString closingBeforeSpace = QStringLiteral(".!?;,:");
    QStringList pieces;
    qsizetype start = 0;
    const auto cut = [&](qsizetype end) {
        const QString piece = text.mid(start, end - start).trimmed();
        if (!piece.isEmpty())
            pieces << piece;
        start = end;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool last = i + 1 == text.size();
        if (c == QLatin1Char('\n') || closing.contains(c) ||
            (closingBeforeSpace.contains(c) && (last || text.at(i + 1).isSpace())))
            cut(i + 1);
    }
    cut(text.size());
    return pieces;
}

void TextToSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    engine();
    cancelCurrent();
    if (m_speech) {
        chooseVoice(language);
        m_speech->setRate(engineRate(rate));
    }
    ++m_utterance;
    m_active = true;
    m_started = false;
    m_paused = false;
    m_pieces = piecesOf(text);
    m_piece = 0;
    // Nothing can be read, or there is nothing to read (the engine would stay
    // silent and never report an end): the utterance ends at once, so that
    // callers do not wait for it.
    if (!m_speech || m_speech->state() == SpeechEngine::State::Error || m_pieces.isEmpty()) {
        finishSoon();
        return;
    }
    sayPiece();
}

void TextToSpeechSynthesizer::chooseVoice(const QString &language)
{
    if (language != m_language) {
        m_language = language;
        m_voice = SpeechVoices::choose(language, m_speech->voices());
        if (m_voice.isEmpty())
            qCInfo(lcSpeech) << "no voice for" << language << "- speaking with" << m_speech->voice();
    }
    if (!m_voice.isEmpty() && m_speech->voice() != m_voice)
        m_speech->setVoice(m_voice);
}

void TextToSpeechSynthesizer::sayPiece()
{
    m_pieceStarted = false;
    m_speech->say(m_pieces.at(m_piece));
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
    m_paused = false;
    if (m_speech)
        m_speech->stop();
    Q_EMIT cancelled();
}

void TextToSpeechSynthesizer::pause()
{
    if (!m_active || m_paused || m_pieces.isEmpty() || !m_speech)
        return;
    m_paused = true; // the stopped clause's end that follows is not its end
    m_speech->stop();
    Q_EMIT paused();
}

void TextToSpeechSynthesizer::continueSpeaking()
{
    if (!m_active || !m_paused)
        return;
    m_paused = false;
    sayPiece();
    if (m_started)
        Q_EMIT continued();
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
    return m_active && !m_paused;
}

bool TextToSpeechSynthesizer::isPaused() const
{
    return m_active && m_paused;
}

void TextToSpeechSynthesizer::onStateChanged(int state)
{
    if (!m_active || m_paused)
        return;
    switch (SpeechEngine::State(state)) {
    case SpeechEngine::State::Speaking:
        m_pieceStarted = true;
        if (!m_started) {
            m_started = true;
            Q_EMIT started();
        }
        break;
    case SpeechEngine::State::Ready:
        // A Ready before the engine began the clause belongs to one stopped before it.
        if (!m_pieceStarted)
            break;
        if (++m_piece < m_pieces.size()) {
            sayPiece();
            break;
        }
        m_active = false;
        Q_EMIT finished();
        break;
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
