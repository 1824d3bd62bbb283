#include "speech/EngineServer.h"

#include "platform/services/SpeechEngineProtocol.h"
#include "platform/services/SpeechVoices.h"
#include "speech/QtSpeechEngine.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

QMutex outputMutex;

// The status the process ends with once its service has gone.
constexpr int kServiceLostStatus = 3;

// How long the process may take to end once asked to, in seconds: the cancel
// it sends its service first cannot hold it longer, however the service
// answers (SIGALRM's default ends the process).
constexpr unsigned kEndBoundSeconds = 1;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that brings an end signal to the main thread.
volatile std::sig_atomic_t endSignalWriteEnd = -1;

void onEndSignal(int)
{
    // Only async-signal-safe calls: the bound is armed here, so that a main
    // thread held in a call to the service still ends in time.
    const int savedErrno = errno;
    alarm(kEndBoundSeconds);
    const char byte = 'e';
    [[maybe_unused]] const ssize_t written = write(endSignalWriteEnd, &byte, 1);
    errno = savedErrno;
}

void writeAll(const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = write(STDOUT_FILENO, data.constData() + done, std::size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the app has gone; the end of its input follows
        done += written;
    }
}

} // namespace

EngineServer::EngineServer(const QString &engineName, QObject *parent)
    : QObject(parent)
{
    const QList<ServiceWatch::Socket> before = ServiceWatch::openSockets();
    m_engine = new QtSpeechEngine(engineName, this);
    m_up = m_engine->state() != SpeechEngineProtocol::State::Error;
    send("up", {m_up ? QStringLiteral("1") : QStringLiteral("0")});
    if (!m_up)
        return;
    connect(m_engine, &QtSpeechEngine::stateChanged, this,
            [](SpeechEngineProtocol::State state) { send("state", {SpeechEngineProtocol::nameOf(state)}); });
    connect(m_engine, &QtSpeechEngine::errorOccurred, this, [](const QString &text) { send("log", {text}); });
    m_watch.start(before, [] {
        send("lost");
        // Nothing more may be said on the closed connection, and the app
        // starts a new engine for what follows.
        _exit(kServiceLostStatus);
    });
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &EngineServer::readInput);
    endOnSignals();
}

EngineServer::~EngineServer() = default;

void EngineServer::send(const QByteArray &verb, const QStringList &arguments)
{
    const QByteArray line = SpeechEngineProtocol::line(verb, arguments);
    QMutexLocker lock(&outputMutex);
    writeAll(line);
}

void EngineServer::readInput()
{
    char buffer[4096];
    ssize_t got = 0;
    do
        got = read(STDIN_FILENO, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // The app let the engine go, or has ended.
        end();
        return;
    }
    m_pending.append(buffer, got);
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        run(line);
    }
}

void EngineServer::endOnSignals()
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default: the process ends at once
    endSignalWriteEnd = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        notifier->setEnabled(false);
        end();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        // One the app was started ignoring (SIGHUP under nohup) stays
        // ignored, as in the app.
        struct sigaction before = {};
        if (signal != SIGTERM && sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

void EngineServer::end()
{
    if (m_ending)
        return;
    m_ending = true;
    // The service keeps reading what it was handed when its client goes, so
    // the engine cancels it first; a service that does not answer cannot
    // hold the process past the bound (one a signal armed already runs on).
    const unsigned armed = alarm(0);
    alarm(armed > 0 ? armed : kEndBoundSeconds);
    m_input->setEnabled(false);
    m_engine->stop();
    QCoreApplication::quit();
}

void EngineServer::run(const QByteArray &line)
{
    const std::optional<SpeechEngineProtocol::Message> message = SpeechEngineProtocol::parse(line);
    if (!message) {
        send("done");
        return;
    }
    if (message->verb == "prepare")
        prepare(message->arguments.value(0), message->arguments.value(1).toDouble());
    else if (message->verb == "say")
        m_engine->say(message->arguments.value(0));
    else if (message->verb == "stop")
        m_engine->stop();
    else
        send("log", {QStringLiteral("the speech engine does not know the call %1").arg(QString::fromUtf8(line))});
    send("done");
}

void EngineServer::prepare(const QString &language, double rate)
{
    if (language != m_language) {
        m_language = language;
        m_voice = SpeechVoices::choose(language, m_engine->voices());
        if (m_voice.isEmpty())
            send("note", {QStringLiteral("no voice for %1 - speaking with %2").arg(language, m_engine->voice())});
        send("voice", {m_voice.isEmpty() ? m_engine->voice() : m_voice});
    }
    if (!m_voice.isEmpty() && m_engine->voice() != m_voice)
        m_engine->setVoice(m_voice);
    m_engine->setRate(rate);
}
