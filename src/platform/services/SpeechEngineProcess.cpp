#include "platform/services/SpeechEngineProcess.h"

#include "platform/core/LibraryModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcSpeech)

namespace {

// How long an engine let go may take to end by itself (told to stop, its
// input closed, it silences its service and closes its connection) before it
// is killed.
constexpr int kEndGraceMs = 2000;
// How long the app's end waits, at most, for all its engines to have
// silenced their service and ended; those still running are killed then.
constexpr int kQuitBoundMs = 1000;

QSet<SpeechEngineProcess *> &live() // main thread only
{
    static QSet<SpeechEngineProcess *> engines;
    return engines;
}

QSet<QProcess *> &lingering() // main thread only
{
    static QSet<QProcess *> processes;
    return processes;
}

// The engines still ending are waited for, all within one bound, and the
// rest killed: an engine whose service does not answer its cancel holds the
// app's end no longer than that.
void endLingering()
{
    const QSet<QProcess *> processes = std::exchange(lingering(), {});
    const QDeadlineTimer bound(kQuitBoundMs);
    for (QProcess *process : processes) {
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(int(bound.remainingTime()));
    }
    for (QProcess *process : processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kQuitBoundMs);
        }
        delete process;
    }
}

// The process of an engine let go ends on its own time, the app's main
// thread waiting for nothing. One that may be speaking is told to stop, as
// a stop does, before its input closes: the service would otherwise read on
// what it was handed after the engine has gone. One whose engine never came
// up has handed the service nothing, and is killed at once.
void letGo(QProcess *process, bool mayBeSpeaking)
{
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    static const bool routineAdded = [] {
        qAddPostRoutine(endLingering);
        return true;
    }();
    Q_UNUSED(routineAdded);
    process->setParent(nullptr);
    lingering().insert(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
        lingering().remove(process);
        process->deleteLater();
    });
    if (mayBeSpeaking) {
        process->write(SpeechEngineProtocol::line("stop"));
        process->closeWriteChannel();
        QTimer::singleShot(kEndGraceMs, process, [process] { process->kill(); });
    } else {
        process->kill();
    }
}

QString &programOverride() // main thread only
{
    static QString path;
    return path;
}

QString endOf(const QProcess &process)
{
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("its program %1 could not be run: %2").arg(process.program(), process.errorString());
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("its process crashed");
    return QStringLiteral("its process ended with status %1").arg(process.exitCode());
}

} // namespace

SpeechEngineProcess::SpeechEngineProcess(const QString &engineName, double answerBound, QObject *parent)
    : QObject(parent)
    , m_engineName(engineName)
    , m_answerBound(answerBound)
{
    live().insert(this);
    static const bool quitWatched = [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &SpeechEngineProcess::endAll);
        return true;
    }();
    Q_UNUSED(quitWatched);
    armAnswerBound();
    QMetaObject::invokeMethod(this, &SpeechEngineProcess::start, Qt::QueuedConnection);
}

SpeechEngineProcess::~SpeechEngineProcess()
{
    live().remove(this);
    end();
}

void SpeechEngineProcess::endAll()
{
    const QSet<SpeechEngineProcess *> engines = live();
    for (SpeechEngineProcess *engine : engines)
        engine->end();
    endLingering();
}

void SpeechEngineProcess::end()
{
    const Phase was = std::exchange(m_phase, Phase::Ended);
    m_answerWatch.cancel();
    if (QProcess *process = std::exchange(m_process, nullptr))
        letGo(process, was == Phase::Up);
}

QString SpeechEngineProcess::programPath()
{
    if (!programOverride().isEmpty())
        return programOverride();
    return LibraryModule::platformFolder() + QLatin1Char('/') + QLatin1String(LANYU_SPEECH_ENGINE_FILE);
}

void SpeechEngineProcess::setProgramPath(const QString &path)
{
    programOverride() = path;
}

void SpeechEngineProcess::start()
{
    if (m_phase == Phase::Ended)
        return;
    m_process = new QProcess(this);
    m_process->setProgram(programPath());
    if (!m_engineName.isEmpty())
        m_process->setArguments({QLatin1String(SpeechEngineProtocol::kEngineOption), m_engineName});
    // Its own messages (the engine's plugins') go where the app's go.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t app = getpid();
    m_process->setChildProcessModifier([app] {
        // The engine ends with the app, however the app ends: SIGTERM lets
        // it cancel its speech first, even where the app was started
        // ignoring it.
        signal(SIGTERM, SIG_DFL);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != app)
            _exit(1);
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SpeechEngineProcess::readLines);
    connect(m_process, &QProcess::finished, this, &SpeechEngineProcess::processEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            processEnded();
    });
    m_process->start();
}

void SpeechEngineProcess::prepare(const QString &language, double rate)
{
    send("prepare", {language, QString::number(rate)});
}

void SpeechEngineProcess::say(const QString &text)
{
    send("say", {text});
}

void SpeechEngineProcess::stop()
{
    send("stop");
}

void SpeechEngineProcess::send(const QByteArray &verb, const QStringList &arguments)
{
    if (m_phase != Phase::Up)
        return;
    if (++m_unanswered == 1)
        armAnswerBound();
    m_process->write(SpeechEngineProtocol::line(verb, arguments));
}

void SpeechEngineProcess::readLines()
{
    while (m_phase != Phase::Ended && m_process->canReadLine()) {
        QByteArray line = m_process->readLine();
        line.chop(1);
        handle(line);
    }
}

void SpeechEngineProcess::handle(const QByteArray &line)
{
    const std::optional<SpeechEngineProtocol::Message> message = SpeechEngineProtocol::parse(line);
    if (!message)
        return;
    const QString argument = message->arguments.value(0);
    if (message->verb == "up") {
        if (m_phase != Phase::Starting)
            return;
        if (argument != QLatin1String("1")) {
            fail(QStringLiteral("the speech engine could not start"));
            return;
        }
        m_phase = Phase::Up;
        --m_unanswered;
        m_answerWatch.cancel();
        Q_EMIT up(true);
    } else if (message->verb == "done") {
        if (--m_unanswered > 0)
            armAnswerBound(); // the next call has its own time
        else
            m_answerWatch.cancel();
    } else if (message->verb == "state") {
        if (const std::optional<SpeechEngineProtocol::State> state = SpeechEngineProtocol::stateNamed(argument))
            Q_EMIT stateChanged(*state);
    } else if (message->verb == "voice") {
        Q_EMIT voiceChosen(argument);
    } else if (message->verb == "lost") {
        fail(QStringLiteral("the connection to the speech service has closed"));
    } else if (message->verb == "log") {
        qCWarning(lcSpeech).noquote() << "speech:" << argument;
    } else if (message->verb == "note") {
        qCInfo(lcSpeech).noquote() << "speech:" << argument;
    }
}

void SpeechEngineProcess::processEnded()
{
    if (m_phase == Phase::Ended)
        return;
    readLines(); // what it said before it went
    if (m_phase == Phase::Ended)
        return;
    fail(m_phase == Phase::Starting ? QStringLiteral("the speech engine could not start: %1").arg(endOf(*m_process))
                                    : QStringLiteral("the speech engine has gone: %1").arg(endOf(*m_process)));
}

void SpeechEngineProcess::fail(const QString &why)
{
    const Phase was = std::exchange(m_phase, Phase::Ended);
    m_answerWatch.cancel();
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
    qCWarning(lcSpeech).noquote() << "speech:" << why;
    if (was == Phase::Starting)
        Q_EMIT up(false);
    else
        Q_EMIT down();
}

void SpeechEngineProcess::armAnswerBound()
{
    m_answerWatch.cancel();
    m_answerWatch = Dispatch::after(m_answerBound, this, [this] {
        fail(QStringLiteral("the speech service did not answer within %1 s").arg(m_answerBound));
    });
}
