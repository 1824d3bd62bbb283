// Installs the log in a folder, says an information line through the log
// and one through Qt, tells its parent "ready" and waits to be killed. The
// log test kills it with SIGKILL and reads the day's file.
#include "platform/core/Log.h"

#include <QtGlobal>

#include <cstdio>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Log::install({QString::fromLocal8Bit(argv[1]), QStringLiteral("lanyu-reader"), false, 7});
    LOG_INFO("information before the kill");
    qInfo("information from Qt before the kill");
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
