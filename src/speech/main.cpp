// lanyu-speech-engine: the speech engine (Qt TextToSpeech, and
// speech-dispatcher's client library under it) in a process of its own,
// started by the app's TextToSpeechSynthesizer (SpeechEngineProcess) and
// spoken to over its standard input and output (SpeechEngineProtocol). The
// client library takes its process down when its service goes away at the
// wrong moment (it dereferences replies that never came): here that ends
// this process, and the app starts another for its next utterance.
#include "platform/services/SpeechEngineProtocol.h"
#include "speech/EngineServer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>

int main(int argc, char *argv[])
{
    // A write to a service or an app that has gone fails rather than ending
    // the process unexplained.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QString engineName;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], SpeechEngineProtocol::kEngineOption) == 0)
            engineName = QString::fromLocal8Bit(argv[i + 1]);
    }
    const EngineServer server(engineName);
    if (!server.isUp())
        return 1;
    return QCoreApplication::exec();
}
