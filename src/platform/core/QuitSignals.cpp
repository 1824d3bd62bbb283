#include "platform/core/QuitSignals.h"

#include "platform/core/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWatched[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end while a watch is on, else -1. Read by the handler,
// so lock-free.
std::atomic<int> s_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int signal)
{
    // write() is async-signal-safe; errno is kept for the code the signal
    // interrupted. A full pipe drops the byte: the ones in it already wake
    // the main loop.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2] = {-1, -1};
    if (s_writeEnd.load() != -1) {
        LOG_WARN("quit signals are watched already");
        return;
    }
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG_WARN("cannot watch the quit signals: {}", std::strerror(errno));
        return;
    }
    m_readEnd = ends[0];
    s_writeEnd.store(ends[1]);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the interrupted calls go on
    for (int signal : kWatched) {
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue; // a launch under nohup keeps its wish
        if (sigaction(signal, &action, nullptr) == 0)
            m_taken.append(signal);
    }
}

QuitSignals::~QuitSignals()
{
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : std::as_const(m_taken))
        sigaction(signal, &fallback, nullptr);
    if (m_readEnd == -1)
        return;
    delete m_notifier;
    ::close(s_writeEnd.exchange(-1));
    ::close(m_readEnd);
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
        const ssize_t got = ::read(m_readEnd, bytes, sizeof bytes);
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
