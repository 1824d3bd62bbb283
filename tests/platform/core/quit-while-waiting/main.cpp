// Quits while pool work waits for the main thread to run a call of its own.
// The dispatch test runs it and expects it to end.
#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::atomic<bool> started{false};
    Dispatch::global(nullptr, [&] {
        started = true;
        started.notify_all();
        Dispatch::mainSync(nullptr, [] {});
    });
    started.wait(false);
    // Long enough for the pool work to be waiting; the event loop never runs
    // again, as when an application returns from its loop.
    QThread::msleep(100);
    return 0;
}
