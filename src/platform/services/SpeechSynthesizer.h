#pragma once

#include "platform/core/Dispatch.h"
#include "platform/services/SpeechEngineProtocol.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SpeechEngineProcess;

// Reads text aloud. speak() starts anew with a language ("zh-TW") and a rate
// on the phone platform's scale: 0 slowest, 0.5 normal, 1 fastest. pause()
// and stop() act at once; continueSpeaking() goes on where the pause left off.
// finished() is emitted when an utterance has been read to its end (or could
// not be read at all, or had nothing to read), never after stop().
//
// Each utterance also reports what becomes of it: started() when its reading
// begins, paused() and continued() as pause() and continueSpeaking() take
// effect, and cancelled() when the app ends it early (stop(), or a speak()
// that replaces it), so that a listener tells a stop it asked for from a
// natural end. An utterance ends with exactly one of finished() and
// cancelled(); an empty text finishes at once, without started().
//
// A finish also tells whether there was a speech service to read with:
// finishedUnavailable() is true for an utterance that ended unread because
// the speech engine never came up (it could not start, or did not within
// its deadline) or went down while it read (its service gone, its process
// ended, no answer or no progress in time, an error of its own), so that a
// screen can say why nothing was read; false for a text read to its end and
// for an empty one. Ask it in a finished() handler.
class SpeechSynthesizer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<SpeechSynthesizer *(QObject *parent)>;

    using QObject::QObject;

    virtual void speak(const QString &text, const QString &language, double rate) = 0;
    virtual void pause() = 0;
    virtual void continueSpeaking() = 0;
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
    virtual bool isPaused() const = 0;
    // Whether the last finish came from the speech engine failing.
    bool finishedUnavailable() const { return m_finishedUnavailable; }

    // A new synthesizer: the QTextToSpeech one, or what a test installed.
    static SpeechSynthesizer *create(QObject *parent = nullptr);
    static void setFactory(Factory factory); // empty: back to QTextToSpeech

    // From the platform scale (0..1, 0.5 normal) to QTextToSpeech's (-1..1, 0 normal).
    static double engineRate(double platformRate);

Q_SIGNALS:
    void finished();
    void started();
    void paused();
    void continued();
    void cancelled();

protected:
    // The utterance's end: finished(), after noting why.
    void finish(bool unavailable);

private:
    bool m_finishedUnavailable = false;
};

// On QTextToSpeech (speech-dispatcher with espeak-ng, or flite). The engine is
// made at the first speak(): starting speech-dispatcher takes seconds, which a
// screen that merely owns a synthesizer must not wait for. The engine runs in
// a process of its own (SpeechEngineProcess), so that the speech service's
// client library never runs in the app's: a service that goes away at the
// wrong moment ends that process, and one that never answers holds only it.
// An utterance waits for the engine to come up; when it has not within
// engineDeadline(), or has failed to start, the utterance ends unread
// (finishedUnavailable()). An engine that goes down once up (its process
// ended, its service gone, a call not answered within engineDeadline(), a
// clause with no word of progress within progressBound(), or an error of its
// own) ends what it was reading, paused or not, unread. Either way the next
// speak() starts a new engine and waits for it again: a speech service that
// comes back reads again.
//
// The voice is the engine's nearest to the language (SpeechVoices::choose).
// speech-dispatcher can neither report nor resume a pause, so the text is
// read clause by clause: a pause silences the clause under way at once, and
// continueSpeaking() reads on from the start of that clause.
class TextToSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT
public:
    explicit TextToSpeechSynthesizer(QObject *parent = nullptr, const QString &engine = QString());

    void speak(const QString &text, const QString &language, double rate) override;
    void pause() override;
    void continueSpeaking() override;
    void stop() override;
    bool isSpeaking() const override;
    bool isPaused() const override;

    // The voice the engine reads with, once it has chosen one for a language.
    QString voice() const { return m_voice; }

    // The clauses a text is read in: each ends after a sentence's or a
    // clause's punctuation, or at a line's end; blank ones are left out.
    static QStringList piecesOf(const QString &text);

    // How long the engine may take to come up from its first utterance, and
    // to answer each call after, in seconds on TimeSource's time. A healthy
    // speech-dispatcher started cold takes a few seconds: its client lists
    // every voice of every module first.
    static constexpr double kEngineDeadline = 10;
    static double engineDeadline();
    // For tests of the real service on a loaded machine; 0: kEngineDeadline.
    static void setEngineDeadline(double seconds);

    // How long a clause may go without the engine reporting its start and
    // its end, in seconds on TimeSource's time: far longer than the slowest
    // voice takes to read it, so that only an engine that has stopped
    // reading (its output gone) overruns it.
    static constexpr double kProgressBase = 20;
    static constexpr double kProgressPerCharacter = 1;
    static double progressBound(const QString &clause);
    // For tests: a bound for every clause; 0: by the clause's length.
    static void setProgressBound(double seconds);

private:
    enum class EngineStatus { None, Starting, Up, Down };

    // A new engine in place of any earlier one (which could not start, or failed).
    void startEngine();
    void engineUp(bool ok);
    // The engine has failed: what it was reading ends unread, and the next
    // utterance starts a new one.
    void engineDown();
    // The waiting utterance ends unread: the engine has not come up.
    void endUnavailable();
    // The waiting utterance is handed to the engine that has come up.
    void beginUtterance();
    void sayPiece();
    void onStateChanged(SpeechEngineProtocol::State state);
    // The clause said last has not been reported read within its bound.
    void noProgress();
    // Ends the utterance under way (if any) as the app asked.
    void cancelCurrent();
    // The current utterance ends at the next turn of the event loop, unless
    // it is cancelled or replaced first.
    void finishSoon();

    QString m_engineName;
    SpeechEngineProcess *m_speech = nullptr;
    EngineStatus m_status = EngineStatus::None;
    QString m_language; // the utterance's language and rate, for the engine
    double m_rate = 0;
    QString m_voice;
    QStringList m_pieces;           // the utterance's clauses
    int m_piece = 0;                // the clause being read
    bool m_active = false;          // an utterance is under way (speaking or paused)
    bool m_waiting = false;         // it waits for the engine to come up
    bool m_started = false;         // the engine has begun the utterance
    bool m_pieceStarted = false;    // the engine has begun the clause: a later Ready is its end
    bool m_paused = false;          // paused by the app: the engine's events wait for continueSpeaking()
    quint64 m_utterance = 0;        // counts utterances, so a late end finds its own
    Dispatch::Work m_progressWatch; // the bound of the clause said last
};

// For tests: records every call and changes state like a real synthesizer,
// reporting each change at once (started, paused, continued, cancelled);
// finishUtterance() plays the end of the text, failUtterance() an end unread
// because the speech engine failed.
class RecordingSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT
public:
    struct Utterance
    {
        QString text;
        QString language;
        double rate = 0;
    };

    using SpeechSynthesizer::SpeechSynthesizer;

    void speak(const QString &text, const QString &language, double rate) override;
    void pause() override;
    void continueSpeaking() override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }
    bool isPaused() const override { return m_paused; }

    void finishUtterance();
    void failUtterance();
    QList<Utterance> utterances;
    QStringList calls; // "speak", "pause", "continue", "stop" in order

private:
    void end(bool unavailable);

    bool m_speaking = false;
    bool m_paused = false;
};
