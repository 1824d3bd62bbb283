// A child process for the speech test, standing for the app around its
// speech. "engine": holds a bare speech engine, as the app does from the
// first press, until killed (its service's first call may hold it). "read
// TEXT": reads the text through the real synthesizer, writes "started" to
// its standard output once the reading has begun, and quits on SIGTERM,
// SIGINT or SIGHUP as the app does (QuitSignals, the event loop's end, then
// its objects and the application object going).
#include "platform/core/QuitSignals.h"
#include "platform/services/SpeechEngineProcess.h"
#include "platform/services/SpeechSynthesizer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "engine") == 0) {
        // An answer bound far past the test's wait: only the kill ends this.
        const SpeechEngineProcess engine(QStringLiteral("speechd"), 3600, nullptr);
        return QCoreApplication::exec();
    }
    if (argc != 3 || std::strcmp(argv[1], "read") != 0) {
        std::fprintf(stderr, "usage: %s engine | read TEXT\n", argv[0]);
        return 2;
    }
    const QuitSignals quit;
    QObject::connect(&quit, &QuitSignals::received, &app, [] { QCoreApplication::quit(); });
    TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
    QObject::connect(&synthesizer, &SpeechSynthesizer::started, &app, [] {
        std::puts("started");
        std::fflush(stdout);
    });
    synthesizer.speak(QString::fromUtf8(argv[2]), QStringLiteral("zh-TW"), 0.5);
    return QCoreApplication::exec();
}
