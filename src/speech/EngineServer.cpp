#include "speech/EngineServer.h"

#include "platform/services/SpeechEngineProtocol.h"
#include "platform/services/SpeechVoices.h"
#include "speech/QtSpeechEngine.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSocketNotifier>

#include <cerrno>

#include <unistd.h>

namespace {

QMutex outputMutex;

// The status the process ends with once its service has gone.
constexpr int kServiceLostStatus = 3;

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
        // The app let the engine go, or has ended: what it says is silenced.
        m_input->setEnabled(false);
        m_engine->stop();
        QCoreApplication::quit();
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
