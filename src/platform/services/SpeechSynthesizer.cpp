#include "platform/services/SpeechSynthesizer.h"

#include "platform/core/Dispatch.h"
#include "platform/services/QueuedSpeechEngine.h"
#include "platform/services/SpeechEngine.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

#include <atomic>

Q_LOGGING_CATEGORY(lcSpeech, "lanyu.speech")

namespace {

std::atomic<double> engineDeadlineOverride{0};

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

void SpeechSynthesizer::finish(bool unavailable)
{
    m_finishedUnavailable = unavailable;
    Q_EMIT finished();
}

double SpeechSynthesizer::engineRate(double platformRate)
{
    return qBound(-1.0, (platformRate - 0.5) * 2.0, 1.0);
}

TextToSpeechSynthesizer::TextToSpeechSynthesizer(QObject *parent, const QString &engine)
    : SpeechSynthesizer(parent)
    , m_engineName(engine)
{}

double TextToSpeechSynthesizer::engineDeadline()
{
    return engineDeadlineOverride > 0 ? engineDeadlineOverride.load() : kEngineDeadline;
}

void TextToSpeechSynthesizer::setEngineDeadline(double seconds)
{
    engineDeadlineOverride = seconds;
}

void TextToSpeechSynthesizer::startEngine()
{
    // The engine that could not start goes, at the next turn: a speak() from
    // a finished() handler runs inside that engine's up().
    if (m_speech) {
        m_speech->disconnect(this);
        m_speech->deleteLater();
    }
    m_status = EngineStatus::Starting;
    ++m_engineStarts;
    m_deadlineArmed = false;
    m_speech = new QueuedSpeechEngine(m_engineName, this);
    connect(m_speech, &QueuedSpeechEngine::up, this, &TextToSpeechSynthesizer::engineUp);
    connect(m_speech, &QueuedSpeechEngine::stateChanged, this, &TextToSpeechSynthesizer::onStateChanged);
    connect(m_speech, &QueuedSpeechEngine::voiceChosen, this, [this](const QString &voice) { m_voice = voice; });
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
    // The service went away since the engine last spoke (a restart, an
    // upgrade): nothing is said on the closed connection, this utterance
    // ends unread, and the next one starts a new engine.
    const bool lost = m_status == EngineStatus::Up && m_speech->isConnectionLost();
    if (lost)
        engineDown("the connection to the speech service has closed");
    cancelCurrent();
    ++m_utterance;
    m_active = true;
    m_waiting = false;
    m_started = false;
    m_paused = false;
    m_endingUnavailable = false;
    m_pieces = piecesOf(text);
    m_piece = 0;
    m_language = language;
    m_rate = engineRate(rate);
    // Nothing to read (the engine would stay silent and never report an
    // end), or nothing can read it: the utterance ends at once, so that
    // callers do not wait for it.
    if (m_pieces.isEmpty()) {
        finishSoon();
        return;
    }
    if (lost) {
        finishSoon(true);
        return;
    }
    // An engine that could not start, or failed since, is tried anew: the
    // service may be back.
    if (m_status == EngineStatus::None || m_status == EngineStatus::Down)
        startEngine();
    if (m_status == EngineStatus::Up) {
        beginUtterance();
        return;
    }
    if (QueuedSpeechEngine::isThreadStalled()) {
        qCInfo(lcSpeech) << "speech: the speech service still has not answered; nothing is read";
        finishSoon(true);
        return;
    }
    m_waiting = true;
    if (!m_deadlineArmed) {
        m_deadlineArmed = true;
        Dispatch::after(engineDeadline(), this, [this, start = m_engineStarts] { engineOverran(start); });
    }
}

void TextToSpeechSynthesizer::engineUp(bool ok)
{
    if (m_status != EngineStatus::Starting)
        return;
    m_status = ok ? EngineStatus::Up : EngineStatus::Down;
    if (!ok)
        qCWarning(lcSpeech) << "speech: the speech engine could not start; nothing is read";
    if (!m_active || !m_waiting)
        return;
    if (ok) {
        m_waiting = false;
        beginUtterance();
        return;
    }
    endUnavailable();
}

void TextToSpeechSynthesizer::engineDown(const char *why)
{
    m_status = EngineStatus::Down;
    qCWarning(lcSpeech) << "speech:" << why << "- a new engine is started for the next utterance";
}

void TextToSpeechSynthesizer::engineOverran(quint64 start)
{
    // A deadline of an engine already let go is not this one's.
    if (start != m_engineStarts)
        return;
    m_deadlineArmed = false;
    if (m_status != EngineStatus::Starting)
        return;
    // The speech thread is held: every engine queued behind would wait too.
    QueuedSpeechEngine::markThreadStalled();
    if (!m_active || !m_waiting)
        return;
    qCWarning(lcSpeech) << "speech: the speech service did not answer within" << engineDeadline()
                        << "s; the utterance ends unread";
    endUnavailable();
}

void TextToSpeechSynthesizer::endUnavailable()
{
    m_waiting = false;
    m_active = false;
    m_paused = false;
    finish(true);
}

void TextToSpeechSynthesizer::beginUtterance()
{
    m_speech->prepare(m_language, m_rate);
    if (!m_paused)
        sayPiece();
}

void TextToSpeechSynthesizer::sayPiece()
{
    m_pieceStarted = false;
    m_speech->say(m_pieces.at(m_piece));
}

void TextToSpeechSynthesizer::finishSoon(bool unavailable)
{
    m_endingUnavailable = unavailable;
    QTimer::singleShot(0, this, [this, utterance = m_utterance, unavailable] {
        if (!m_active || utterance != m_utterance)
            return;
        m_active = false;
        finish(unavailable);
    });
}

void TextToSpeechSynthesizer::cancelCurrent()
{
    if (!m_active)
        return;
    m_active = false; // the end that follows is not a finish
    m_paused = false;
    m_waiting = false;
    if (m_status == EngineStatus::Up)
        m_speech->stop();
    Q_EMIT cancelled();
}

void TextToSpeechSynthesizer::pause()
{
    if (!m_active || m_paused || m_pieces.isEmpty())
        return;
    m_paused = true; // the stopped clause's end that follows is not its end
    if (!m_waiting && m_status == EngineStatus::Up)
        m_speech->stop();
    Q_EMIT paused();
}

void TextToSpeechSynthesizer::continueSpeaking()
{
    if (!m_active || !m_paused)
        return;
    m_paused = false;
    // An utterance still waiting for the engine is said when it comes up.
    if (!m_waiting)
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
    if (m_status == EngineStatus::Up)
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

bool TextToSpeechSynthesizer::willFinishUnavailable() const
{
    return m_active && m_endingUnavailable;
}

void TextToSpeechSynthesizer::onStateChanged(int state)
{
    // An engine that fails once up (its service gone, or an error of its
    // own) reads nothing more: what it was reading ends unread, as with an
    // engine that never came up, and the next utterance starts a new one.
    if (SpeechEngine::State(state) == SpeechEngine::State::Error) {
        if (m_status != EngineStatus::Up)
            return;
        engineDown("the speech engine failed");
        if (m_active)
            endUnavailable();
        return;
    }
    if (!m_active || m_paused || m_waiting)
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
        finish(false);
        break;
    case SpeechEngine::State::Error:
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
    end(false);
}

void RecordingSpeechSynthesizer::failUtterance()
{
    end(true);
}

void RecordingSpeechSynthesizer::end(bool unavailable)
{
    if (!m_speaking && !m_paused)
        return;
    m_speaking = false;
    m_paused = false;
    finish(unavailable);
}
