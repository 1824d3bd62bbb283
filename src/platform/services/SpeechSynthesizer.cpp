/*
 * Turns speak(), pause(), continueSpeaking() and stop() into clause-by-clause requests to a
 * SpeechEngineProcess, and turns the engine's up, down and state reports back into the utterance
 * signals. create() returns either what a test's factory makes or a TextToSpeechSynthesizer.
 * speak() splits the text with piecesOf() and starts an engine when there is none or the last one
 * failed. It then either says the first clause or waits for up(). Each Ready that follows a
 * Speaking moves on to the next clause, and the last one ends in finish(false), while a clause's
 * watch or the engine's failure reports end the utterance unread through finish(true).
 */
#include "platform/services/SpeechSynthesizer.h"

#include "platform/services/SpeechEngineProcess.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

#include <atomic>

Q_LOGGING_CATEGORY(lcSpeech, "lanyu.speech")

namespace {

// Zero, or any value not above it, means no override; kept atomic so a setter on one thread does
// not race a reader on another.
std::atomic<double> engineDeadlineOverride{0};
std::atomic<double> progressBoundOverride{0};

// Guards the factory slot, a function-local static made on first use.
QMutex factoryMutex;
SpeechSynthesizer::Factory &factorySlot()
{
    static SpeechSynthesizer::Factory factory;
    return factory;
}

} // namespace

SpeechSynthesizer *SpeechSynthesizer::create(QObject *parent)
{
    // The factory is copied under the lock and called after the lock is released, so a factory
    // that itself calls create() or setFactory() does not block on the mutex.
    Factory factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = factorySlot();
    }
    // An empty factory, as at the start or after setFactory() with an empty one, falls back to a
    // TextToSpeechSynthesizer with an empty engine name.
    return factory ? factory(parent) : new TextToSpeechSynthesizer(parent);
}

void SpeechSynthesizer::setFactory(Factory factory)
{
    QMutexLocker lock(&factoryMutex);
    factorySlot() = std::move(factory);
}

void SpeechSynthesizer::finish(bool unavailable)
{
    // Set before the signal, so finished() handlers read finishedUnavailable() for this utterance.
    m_finishedUnavailable = unavailable;
    Q_EMIT finished();
}

double SpeechSynthesizer::engineRate(double platformRate)
{
    // Maps 0..1 around 0.5 onto -1..1 around 0, clamped: 0.75 gives 0.5, 0.25 gives -0.5, and 1.2
    // would give 1.4, held at 1.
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

double TextToSpeechSynthesizer::progressBound(const QString &clause)
{
    if (progressBoundOverride > 0)
        return progressBoundOverride;
    // A clause of 10 characters gets 20 + 1 × 10 = 30 seconds; a positive override applies to
    // every clause alike.
    return kProgressBase + kProgressPerCharacter * double(clause.size());
}

void TextToSpeechSynthesizer::setProgressBound(double seconds)
{
    progressBoundOverride = seconds;
}

void TextToSpeechSynthesizer::startEngine()
{
    // The engine that failed goes, at the next turn: a speak() from a
    // finished() handler runs inside that engine's signal.
    if (m_speech) {
        m_speech->disconnect(this);
        m_speech->deleteLater();
    }
    m_status = EngineStatus::Starting;
    // The deadline is read here, so a changed override affects only engines started later.
    m_speech = new SpeechEngineProcess(m_engineName, engineDeadline(), this);
    connect(m_speech, &SpeechEngineProcess::up, this, &TextToSpeechSynthesizer::engineUp);
    connect(m_speech, &SpeechEngineProcess::down, this, &TextToSpeechSynthesizer::engineDown);
    connect(m_speech, &SpeechEngineProcess::stateChanged, this, &TextToSpeechSynthesizer::onStateChanged);
    // The voice is only recorded for voice(); nothing here reads it.
    connect(m_speech, &SpeechEngineProcess::voiceChosen, this, [this](const QString &voice) { m_voice = voice; });
}

QStringList TextToSpeechSynthesizer::piecesOf(const QString &text)
{
    static const QString closing = QStringLiteral("。！？；，：");
    static const QString closingBeforeSpace = QStringLiteral(".!?;,:");
    QStringList pieces;
    qsizetype start = 0;
    // Takes the text from start up to end, trimmed, and moves start past it; a piece that trims to
    // nothing is dropped, so runs of marks or blank lines add no empty clause.
    const auto cut = [&](qsizetype end) {
        const QString piece = text.mid(start, end - start).trimmed();
        if (!piece.isEmpty())
            pieces << piece;
        start = end;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool last = i + 1 == text.size();
        // Full-width marks always end a clause; ASCII ones only before whitespace or at the text's
        // end, so "3.5" stays whole: "Hi. 3.5 ok。" gives "Hi." and "3.5 ok。".
        if (c == QLatin1Char('\n') || closing.contains(c) ||
            (closingBeforeSpace.contains(c) && (last || text.at(i + 1).isSpace())))
            cut(i + 1);
    }
    // The tail after the last mark; for a text ending in a mark it is empty and dropped.
    cut(text.size());
    return pieces;
}

void TextToSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    // Any utterance under way ends with cancelled() before this one's state is reset.
    cancelCurrent();
    // The new number makes a finishSoon() still pending for an earlier utterance do nothing.
    ++m_utterance;
    m_active = true;
    m_waiting = false;
    m_started = false;
    m_paused = false;
    m_pieces = piecesOf(text);
    m_piece = 0;
    m_language = language;
    m_rate = engineRate(rate);
    // Nothing to read: the engine would stay silent and never report an
    // end, so the utterance ends at once, and callers do not wait for it.
    if (m_pieces.isEmpty()) {
        finishSoon();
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
    // The engine is starting: up() will either say the utterance or end it unread.
    m_waiting = true;
}

void TextToSpeechSynthesizer::engineUp(bool ok)
{
    // An up() from an engine that is no longer starting is ignored.
    if (m_status != EngineStatus::Starting)
        return;
    m_status = ok ? EngineStatus::Up : EngineStatus::Down;
    // With no utterance waiting, the status is only recorded for the next speak().
    if (!m_active || !m_waiting)
        return;
    if (ok) {
        m_waiting = false;
        // beginUtterance() prepares the engine but holds back the first clause if the app paused
        // while waiting.
        beginUtterance();
        return;
    }
    endUnavailable();
}

void TextToSpeechSynthesizer::engineDown()
{
    // A down() from an engine that is not up is ignored; the clause watch is cancelled so it
    // cannot fire on the dead engine.
    if (m_status != EngineStatus::Up)
        return;
    m_status = EngineStatus::Down;
    m_progressWatch.cancel();
    qCInfo(lcSpeech) << "speech: a new speech engine is started for the next utterance";
    // A paused utterance is still active, so it too ends unread.
    if (m_active)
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
    // Cleared before the say, so a Ready still due from an earlier clause is not taken as this
    // clause's end.
    m_pieceStarted = false;
    const QString &piece = m_pieces.at(m_piece);
    m_speech->say(piece);
    m_progressWatch.cancel();
    // Replaces any earlier clause's watch; it calls noProgress() once this clause's bound has
    // passed.
    m_progressWatch = Dispatch::after(progressBound(piece), this, [this] { noProgress(); });
}

void TextToSpeechSynthesizer::noProgress()
{
    // A watch that fires after the engine went down, after the utterance ended, or during a pause
    // is ignored.
    if (m_status != EngineStatus::Up || !m_active || m_paused)
        return;
    qCWarning(lcSpeech) << "speech: the speech engine has not read a clause of" << m_pieces.value(m_piece).size()
                        << "characters within" << progressBound(m_pieces.value(m_piece)) << "s; the engine is ended";
    // Its process goes with it: the next utterance starts a new one.
    m_speech->disconnect(this);
    // Deleted at the next turn and disconnected first, so its late signals do not reach this
    // object; engineDown() then ends the utterance unread.
    m_speech->deleteLater();
    m_speech = nullptr;
    engineDown();
}

void TextToSpeechSynthesizer::finishSoon()
{
    // Deferred so the caller of speak() returns before finished(); the captured number tells
    // whether this utterance is still the current one.
    QTimer::singleShot(0, this, [this, utterance = m_utterance] {
        if (!m_active || utterance != m_utterance)
            return;
        m_active = false;
        finish(false);
    });
}

void TextToSpeechSynthesizer::cancelCurrent()
{
    if (!m_active)
        return;
    m_active = false; // the end that follows is not a finish
    m_paused = false;
    m_waiting = false;
    m_progressWatch.cancel();
    // Only an engine that is up is told to stop; while waiting, nothing has been said.
    if (m_status == EngineStatus::Up)
        m_speech->stop();
    Q_EMIT cancelled();
}

void TextToSpeechSynthesizer::pause()
{
    // An empty text has no clause to pause: it is already finishing.
    if (!m_active || m_paused || m_pieces.isEmpty())
        return;
    m_paused = true; // the stopped clause's end that follows is not its end
    m_progressWatch.cancel();
    // While waiting for the engine nothing is being said, so only the flag is set.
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
    // continued() is emitted only for an utterance the engine has begun.
    if (m_started)
        Q_EMIT continued();
}

void TextToSpeechSynthesizer::stop()
{
    if (m_active) {
        cancelCurrent();
        return;
    }
    // With no utterance under way nothing is emitted, but an engine that is up is still told to
    // stop.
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

void TextToSpeechSynthesizer::onStateChanged(SpeechEngineProtocol::State state)
{
    // An engine that reports an error once up reads nothing more: what it
    // was reading ends unread, and the next utterance starts a new one.
    if (state == SpeechEngineProtocol::State::Error) {
        if (m_status != EngineStatus::Up)
            return;
        qCWarning(lcSpeech) << "speech: the speech engine failed";
        engineDown();
        return;
    }
    // Paused or waiting, the reports belong to a stopped clause or to none, so they are dropped
    // until the clause is said again.
    if (!m_active || m_paused || m_waiting)
        return;
    switch (state) {
    case SpeechEngineProtocol::State::Speaking:
        m_pieceStarted = true;
        if (!m_started) {
            m_started = true;
            Q_EMIT started();
        }
        break;
    case SpeechEngineProtocol::State::Ready:
        // A Ready before the engine began the clause belongs to one stopped before it.
        if (!m_pieceStarted)
            break;
        m_progressWatch.cancel();
        // With three clauses, clause 0's Ready says clause 1, clause 1's says clause 2, and clause
        // 2's ends the utterance with finish(false).
        if (++m_piece < m_pieces.size()) {
            sayPiece();
            break;
        }
        m_active = false;
        finish(false);
        break;
    case SpeechEngineProtocol::State::Error:
        // Handled above; listed so the switch names every state.
        break;
    }
}

void RecordingSpeechSynthesizer::speak(const QString &text, const QString &language, double rate)
{
    calls << QStringLiteral("speak");
    utterances.append({text, language, rate});
    // A speak() over an utterance under way ends that one with cancelled() first.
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
    // Only an utterance under way ends, so a second finishUtterance() emits nothing.
    if (!m_speaking && !m_paused)
        return;
    m_speaking = false;
    m_paused = false;
    finish(unavailable);
}
