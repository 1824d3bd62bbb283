#pragma once

#include "platform/services/SpeechSynthesizer.h"

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QPointer>
#include <QTemporaryDir>

#include <optional>

class QLocalSocket;

namespace lanyu::test {

// A speech service that takes every connection and never answers: a local
// socket in a temporary folder, named to this process's speech client by
// SPEECHD_ADDRESS for as long as the stand-in lives. Its end closes the
// socket and the connections it took, so that the calls they held fail and
// the speech thread is free for what follows. When the test class installs
// synthesizers of its own, the real one is made meanwhile, and the class's
// factory (the one passed in) is put back on leaving.
class SilentSpeechService
{
public:
    explicit SilentSpeechService(std::optional<SpeechSynthesizer::Factory> testFactory = std::nullopt);
    ~SilentSpeechService();
    SilentSpeechService(const SilentSpeechService &) = delete;
    SilentSpeechService &operator=(const SilentSpeechService &) = delete;

    // Whether the socket listens (check with QVERIFY).
    bool isListening() const { return m_server.isListening(); }
    // The connections it has taken so far (the main thread's event loop
    // takes them in).
    int connections() const { return int(m_taken.size()); }

private:
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QList<QPointer<QLocalSocket>> m_taken;
    std::optional<QByteArray> m_address;
    std::optional<SpeechSynthesizer::Factory> m_testFactory;
};

} // namespace lanyu::test
