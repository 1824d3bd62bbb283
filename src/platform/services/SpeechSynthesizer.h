#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QueuedSpeechEngine;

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
// the speech engine never came up (it could not start, it did not within
// its deadline, or the speech thread is still held by one that did not) or
// failed since (its service gone, or an error of its own), so that a screen
// can say why nothing was read; false for a text read to its end and for an
// empty one. Ask it in a finished() handler. Where that is already known as
// speak() returns, willFinishUnavailable() says so at once.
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
    // Whether the last finish came from the speech engine never coming up.
    bool finishedUnavailable() const { return m_finishedUnavailable; }
    // Right after speak(): whether its utterance is already known to end
    // unread (the speech thread still held, or the engine's service gone),
    // its finished() with finishedUnavailable() following at the next turn.
    // False where that cannot be known yet (an engine still starting).
    virtual bool willFinishUnavailable() const { return false; }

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
// screen that merely owns a synthesizer must not wait for. The engine lives
// in the speech module, loaded then too, and is made and called on the speech
// thread (QueuedSpeechEngine), so that a speech service that never answers
// holds no screen. An utterance waits for the engine to come up; when it has
// not within engineDeadline() (the speech service took the connection and is
// silent), the utterance ends unread (finishedUnavailable()), and so does
// every later one at once while the speech thread is still held. An engine
// that could not start (no module, no service, or the service went away
// while it started) is let go at the next speak(), which starts a new one
// and waits for it again: a speech service that comes back reads again.
// So is an engine that came up and failed since: one that reported an
// error, or whose connection to the service has closed (a restart or an
// upgrade of the service), found before anything is said on it. What it
// was reading, or the speak() that found it, ends unread.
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
    bool willFinishUnavailable() const override;

    // The voice the engine reads with, once it has chosen one for a language.
    QString voice() const { return m_voice; }

    // The clauses a text is read in: each ends after a sentence's or a
    // clause's punctuation, or at a line's end; blank ones are left out.
    static QStringList piecesOf(const QString &text);

    // How long the engine may take to come up from its first utterance, in
    // seconds on TimeSource's time. A healthy speech-dispatcher started cold
    // takes a few seconds: its client lists every voice of every module first.
    static constexpr double kEngineDeadline = 10;
    static double engineDeadline();
    // For tests of the real service on a loaded machine; 0: kEngineDeadline.
    static void setEngineDeadline(double seconds);

private:
    enum class EngineStatus { None, Starting, Up, Down };

    // A new engine in place of any earlier one (which could not start).
    void startEngine();
    void engineUp(bool ok);
    // The engine that was up has failed: the next utterance starts a new one.
    void engineDown(const char *why);
    // The deadline of the engine's start has passed with it still not up.
    void engineOverran(quint64 start);
    // The waiting utterance ends unread: the engine has not come up.
    void endUnavailable();
    // The waiting utterance is handed to the engine that has come up.
    void beginUtterance();
    void sayPiece();
    void onStateChanged(int state);
    // Ends the utterance under way (if any) as the app asked.
    void cancelCurrent();
    // The current utterance ends at the next turn of the event loop, unless
    // it is cancelled or replaced first.
    void finishSoon(bool unavailable = false);

    QString m_engineName;
    QueuedSpeechEngine *m_speech = nullptr;
    EngineStatus m_status = EngineStatus::None;
    quint64 m_engineStarts = 0; // counts engines started, so a late deadline finds its own
    bool m_deadlineArmed = false;
    QString m_language; // the utterance's language and rate, for the engine
    double m_rate = 0;
    QString m_voice;
    QStringList m_pieces;             // the utterance's clauses
    int m_piece = 0;                  // the clause being read
    bool m_active = false;            // an utterance is under way (speaking or paused)
    bool m_waiting = false;           // it waits for the engine to come up
    bool m_started = false;           // the engine has begun the utterance
    bool m_pieceStarted = false;      // the engine has begun the clause: a later Ready is its end
    bool m_paused = false;            // paused by the app: the engine's events wait for continueSpeaking()
    bool m_endingUnavailable = false; // the utterance is bound to end unread at the next turn
    quint64 m_utterance = 0;          // counts utterances, so a late end finds its own
};

// For tests: records every call and changes state like a real synthesizer,
// reporting each change at once (started, paused, continued, cancelled);
// finishUtterance() plays the end of the text, failUtterance() an end unread
// because the speech engine never came up.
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
