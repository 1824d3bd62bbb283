#include "platform/core/QuitSignals.h"

#include "platform/core/Log.h"

#include <QList>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWatched[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end while the handlers are in, else -1, and the first
// signal they took. Read and written by the handler, so lock-free.
std::atomic<int> s_writeEnd{-1};
std::atomic<int> s_first{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The rest is the main thread's.
int s_readEnd = -1;
bool s_taken[std::size(kWatched)] = {}; // whose handler install() set
QuitSignals *s_watch = nullptr;

void onSignal(int signal)
{
    // write() is async-signal-safe; errno is kept for the code the signal
    // interrupted. A full pipe drops the byte: the ones in it already wake
    // the main loop.
    const int savedErrno = errno;
    int none = 0;
    s_first.compare_exchange_strong(none, signal);
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

void setDefault(int signal)
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

void uninstall()
{
    for (std::size_t i = 0; i < std::size(kWatched); ++i) {
        if (std::exchange(s_taken[i], false))
            setDefault(kWatched[i]);
    }
    if (s_readEnd == -1)
        return;
    ::close(s_writeEnd.exchange(-1));
    ::close(std::exchange(s_readEnd, -1));
    s_first.store(0);
}

} // namespace

void QuitSignals::install()
{
    if (s_readEnd != -1)
        return;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG_WARN("cannot watch the quit signals: {}", std::strerror(errno));
        return;
    }
    s_readEnd = ends[0];
    s_writeEnd.store(ends[1]);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The interrupted calls go on. The handler acts once: the signal's
    // default is back as soon as it is taken, for a second one.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kWatched); ++i) {
        struct sigaction before = {};
        if (sigaction(kWatched[i], nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue; // a launch under nohup keeps its wish
        s_taken[i] = sigaction(kWatched[i], &action, nullptr) == 0;
    }
}

int QuitSignals::firstReceived()
{
    return s_first.load();
}

void QuitSignals::endIfReceived()
{
    const int signal = s_first.load();
    if (signal == 0)
        return;
    setDefault(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (s_watch) {
        LOG_WARN("quit signals are watched already");
        return;
    }
    install();
    if (s_readEnd == -1)
        return;
    s_watch = this;
    // What the pipe holds already wakes the loop on its first turn.
    m_notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
}

QuitSignals::~QuitSignals()
{
    if (s_watch != this)
        return;
    delete m_notifier;
    s_watch = nullptr;
    uninstall();
}

QString QuitSignals::nameOf(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void QuitSignals::readSignals()
{
    QList<int> numbers;
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(s_readEnd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            numbers.append(bytes[i]);
    }
    for (int signal : std::as_const(numbers))
        Q_EMIT received(signal);
}
