// A child process for the speech test, standing for the app around its
// speech. "engine": holds a bare speech engine, as the app does from the
// first press, until killed (its service's first call may hold it).
#include "platform/services/SpeechEngineProcess.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || std::strcmp(argv[1], "engine") != 0) {
        std::fprintf(stderr, "usage: %s engine\n", argv[0]);
        return 2;
    }
    // An answer bound far past the test's wait: only the kill ends this.
    const SpeechEngineProcess engine(QStringLiteral("speechd"), 3600, nullptr);
    return QCoreApplication::exec();
}
