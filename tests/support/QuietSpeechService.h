#pragma once

#include "platform/services/SpeechSynthesizer.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lanyu::test {

// Points this process's speech-dispatcher at a configuration of the test's
// own XDG folders: spawned for the process, espeak-ng playing to libao's null
// driver (no sound device needed), ending 3 s after its last client. It sets
// HOME to the configuration folder, where libao reads its choice: callers
// put HOME back when done. The engine's deadline for coming up, and the
// bound of a clause's reading, are lifted far past a cold start on a loaded
// machine. False when the files could not be written.
bool quietSpeechService();

// A test function's hold on the real speech service: the service quieted as
// above and, when the test class installs its own synthesizers, the real one
// made by SpeechSynthesizer::create(). On leaving, HOME, the engine's
// deadline and the clause's bound are put back, and so is the test class's
// factory (the one passed in).
class RealSpeechService
{
public:
    explicit RealSpeechService(std::optional<SpeechSynthesizer::Factory> testFactory = std::nullopt);
    ~RealSpeechService();
    RealSpeechService(const RealSpeechService &) = delete;
    RealSpeechService &operator=(const RealSpeechService &) = delete;

    // Whether the service's configuration was written (check with QVERIFY).
    bool isQuiet() const { return m_quiet; }
    // Stops the service spawned for this process, as a restart or an upgrade
    // of it does, and waits until it has gone; the next engine made spawns
    // it anew. False where there is none, or where the service is the
    // user's own (a session with XDG_RUNTIME_DIR), which is left alone.
    bool stopService() const;

private:
    QByteArray m_home;
    std::optional<SpeechSynthesizer::Factory> m_testFactory;
    bool m_quiet = false;
};

// How a long sample article is written.
enum class SampleMarkup {
    PlainText,  // as a synthesizer is handed it
    Paragraphs, // each paragraph in <p>, as an article's body is stored
};

// A news article of numbered paragraphs, long enough that a pause lands
// while the real service is still reading it.
QString longSampleArticle(int paragraphs, SampleMarkup markup);

} // namespace lanyu::test

// Skips the test function where speech-dispatcher is not installed (the
// caller includes <QTextToSpeech>: not every test program links it).
#define LANYU_NEEDS_SPEECH_SERVICE()                                                                                   \
    do {                                                                                                               \
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))                                    \
            QSKIP("speech-dispatcher is not installed");                                                               \
    } while (false)
