// Stand-in application server and data host for running and testing the app.
#include "DataSet.h"
#include "HttpServer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace {

void usage()
{
    std::puts("usage: lanyu-sample-server [options]\n"
              "  --host ADDR       address to listen on (default 127.0.0.1); only loopback\n"
              "                    addresses unless --allow-remote\n"
              "  --port N          port to listen on; 0 picks a free one (default 10082)\n"
              "  --allow-remote    allow a --host that is not a loopback address\n"
              "  --data DIR        folder with dataset.json and, optionally, channels.sql\n"
              "                    (default: the data set of the source tree)\n"
              "  --sign TEXT       accept only this client text in \"sign\" (default: any\n"
              "                    text of 16 ASCII letters and digits)\n"
              "  --help            this text\n"
              "Prints \"listening on http://HOST:PORT\" once it accepts connections.");
}

} // namespace

int main(int argc, char *argv[])
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 10082;
    bool allowRemote = false;
    QString dataDir = QStringLiteral(LANYU_SAMPLE_DATA_DIR);
    QString sign;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            usage();
            return 0;
        } else if (arg == QLatin1String("--allow-remote")) {
            allowRemote = true;
        } else if (arg == QLatin1String("--host") && hasValue) {
            host = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--port") && hasValue) {
            bool ok = false;
            port = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || port < 0 || port > 65535) {
                std::fprintf(stderr, "lanyu-sample-server: bad port %s\n", argv[i]);
                return 2;
            }
        } else if (arg == QLatin1String("--data") && hasValue) {
            dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--sign") && hasValue) {
            sign = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "lanyu-sample-server: unknown argument %s\n", argv[i]);
            usage();
            return 2;
        }
    }
    if (!allowRemote && !sample::isLoopbackAddress(host)) {
        std::fprintf(stderr, "lanyu-sample-server: %s is not a loopback address (use --allow-remote)\n",
                     qPrintable(host));
        return 2;
    }

    // SIGINT and SIGTERM are taken by a thread of their own (sigwait), so
    // every other thread, the server's workers included, starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Pictures are drawn with Qt's painter, whose fonts need a GUI application;
    // the server never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString channelsSql = dataDir + QStringLiteral("/channels.sql");
    if (!QFileInfo::exists(channelsSql))
        channelsSql = QStringLiteral(LANYU_CHANNELS_SQL);
    sample::DataSet data;
    QString error;
    if (!data.load(dataDir, channelsSql, QDateTime::currentDateTime(), &error)) {
        std::fprintf(stderr, "lanyu-sample-server: %s\n", qPrintable(error));
        return 1;
    }

    sample::HttpServer server(data, QStringLiteral(LANYU_SAMPLE_VIDEO), sign);
    port = server.bind(host, port);
    if (port <= 0) {
        std::fprintf(stderr, "lanyu-sample-server: cannot listen on %s\n", qPrintable(host));
        return 1;
    }
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    std::printf("listening on http://%s:%d\n", qPrintable(shownHost), port);
    std::fflush(stdout);

    // On a stop signal the server stops accepting; requests under way get a
    // moment to finish. Idle kept-alive connections would hold the workers
    // until their time-out, so the process does not wait for those.
    std::atomic<bool> finished = false;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (finished)
            return;
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!finished) {
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    server.run();
    finished = true;
    // run() also ends when listening fails; wake the stopper so it can be joined.
    // SIGTERM is blocked and awaited by the stopper's sigwait(): it wakes the
    // wait, it does not end the process.
    pthread_kill(stopper.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
    return 0;
}
