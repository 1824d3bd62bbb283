/*
 * Runs a PulseAudio daemon private to the test process, or points the process at no server at all,
 * and lets tests drive the daemon with pactl. One record per process holds the chosen mode, the
 * temporary folder, the daemon and its socket; start() and startWithout() each set the mode once
 * and refuse the other, so the choice holds for the process's life. start() writes a startup
 * script, launches the daemon in an environment confined to the folder, polls its socket, and only
 * then sets the PULSE_ variables that make this process's clients use it. stopDaemon(), run as a
 * post routine, ends the daemon and removes the folder.
 */
#include "support/PrivateAudioServer.h"

#include "platform/services/AudioFileCodec.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace lanyu::test {
namespace {

// Unset until start() or startWithout() first runs; nothing sets it back.
enum class Mode { Unset, Daemon, NoServer };

struct Process
{
    Mode mode = Mode::Unset;
    QTemporaryDir *folder = nullptr;
    QProcess *daemon = nullptr;
    QString socket;
};

Process &process()
{
    // A function-local static: made on first use, one for the whole process.
    static Process state;
    return state;
}

// Asks the daemon to end with SIGTERM, kills it after five seconds, then deletes the folder, which
// QTemporaryDir removes from disk. In the no-server mode only the folder goes.
void stopDaemon()
{
    Process &state = process();
    if (state.daemon) {
        state.daemon->terminate();
        if (!state.daemon->waitForFinished(5000))
            state.daemon->kill();
        state.daemon->waitForFinished(2000);
        delete state.daemon;
        state.daemon = nullptr;
    }
    delete state.folder;
    state.folder = nullptr;
}

// Returns false so a caller can write return fail(...); error may be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The client side: this process (and what it starts) talks to the server at
// socket and to no other; it never starts a daemon of its own.
void pointClientsAt(const QString &folder, const QString &socket)
{
    // With autospawn off, a client that finds no answer at the socket fails instead of starting a
    // daemon of its own.
    writeFile(folder + QStringLiteral("/client.conf"), "autospawn = no\n");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(folder + QStringLiteral("/client.conf")));
    qputenv("PULSE_COOKIE", QFile::encodeName(folder + QStringLiteral("/cookie")));
}

bool serverAnswers(const QString &socket)
{
    // Only tells whether something accepts a connection within 200 ms, not what it is.
    QLocalSocket probe;
    probe.connectToServer(socket);
    return probe.waitForConnected(200);
}

} // namespace

bool PrivateAudioServer::start(QString *error)
{
    Process &state = process();
    if (state.mode == Mode::Daemon)
        return true;
    if (state.mode == Mode::NoServer)
        return fail(error, QStringLiteral("this process runs without an audio server; run the test file on its own"));
    // Set before any step that can fail: from here on startWithout() is refused, whatever this
    // call returns.
    state.mode = Mode::Daemon;

    state.folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lanyu-pulse-XXXXXX"));
    const QString dir = state.folder->path();
    for (const char *sub : {"run", "state", "home", "config"})
        QDir(dir).mkpath(QString::fromLatin1(sub));
    // The XDG base directory rules want the runtime folder readable by its owner alone.
    QFile::setPermissions(dir + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    state.socket = dir + QStringLiteral("/run/native");
    const QString script = dir + QStringLiteral("/daemon.pa");
    // The daemon listens on the socket in the folder and takes clients without a cookie; the null
    // sink and the sine source become the defaults.
    writeFile(script, QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                     "load-module module-null-sink sink_name=%2\n"
                                     "load-module module-sine-source source_name=%3 frequency=440\n"
                                     "set-default-sink %2\n"
                                     "set-default-source %3\n")
                          .arg(state.socket, QLatin1String(kSinkName), QLatin1String(kSourceName))
                          .toUtf8());

    // An empty environment rather than the system's: the daemon sees only PATH (falling back to
    // /usr/bin:/bin) and the folder's paths, so it reads no configuration and state of the user's.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
    // No session bus: the daemon must not look for one (nor for a desktop's).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));

    state.daemon = new QProcess;
    state.daemon->setProcessEnvironment(env);
    state.daemon->setStandardOutputFile(dir + QStringLiteral("/daemon.log"));
    // Both streams land in the one log, stderr appended, which a failure below quotes.
    state.daemon->setStandardErrorFile(dir + QStringLiteral("/daemon.log"), QIODevice::Append);
    // The daemon ends with this process even when it dies without cleaning up.
    state.daemon->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -n skips the default script so that only the one written above loads; --exit-idle-time=-1
    // keeps the daemon up while no client is connected.
    state.daemon->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--disallow-module-loading=no"), QStringLiteral("--log-target=stderr"),
                         QStringLiteral("-F"), script});
    // Registered before the wait, so a daemon that started but never answered is still ended and
    // the folder removed.
    qAddPostRoutine(stopDaemon);
    if (!state.daemon->waitForStarted(10000))
        return fail(error, QStringLiteral("pulseaudio did not start: %1").arg(state.daemon->errorString()));

    const QDeadlineTimer deadline(20000);
    // Gives up when the daemon has exited or 20 seconds have passed, with its log in the error.
    while (!serverAnswers(state.socket)) {
        if (state.daemon->state() != QProcess::Running || deadline.hasExpired()) {
            QFile log(dir + QStringLiteral("/daemon.log"));
            log.open(QIODevice::ReadOnly);
            return fail(error, QStringLiteral("pulseaudio did not come up:\n%1").arg(QString::fromUtf8(log.readAll())));
        }
        QThread::msleep(20); // polls the daemon's socket until it answers
    }
    pointClientsAt(dir, state.socket);

    // Qt Multimedia must see the daemon's devices as the defaults.
    if (QMediaDevices::defaultAudioInput().id() != kSourceName || QMediaDevices::defaultAudioOutput().id() != kSinkName)
        return fail(error, QStringLiteral("Qt Multimedia does not see the daemon's devices (input \"%1\", output "
                                          "\"%2\"): was audio used before the daemon started?")
                               .arg(QString::fromUtf8(QMediaDevices::defaultAudioInput().id()),
                                    QString::fromUtf8(QMediaDevices::defaultAudioOutput().id())));
    return true;
}

bool PrivateAudioServer::startWithout(QString *error)
{
    Process &state = process();
    if (state.mode == Mode::NoServer)
        return true;
    if (state.mode == Mode::Daemon)
        return fail(error, QStringLiteral("this process has an audio server; run the test file on its own"));
    state.mode = Mode::NoServer;
    // The folder holds only client.conf; the socket path in it is never made, so every connection
    // fails as on a machine without a server.
    state.folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lanyu-nopulse-XXXXXX"));
    qAddPostRoutine(stopDaemon);
    pointClientsAt(state.folder->path(), state.folder->path() + QStringLiteral("/nothing-listens"));
    return true;
}

bool PrivateAudioServer::isWithoutServer()
{
    return process().mode == Mode::NoServer;
}

bool PrivateAudioServer::control(const QStringList &arguments, QString *output)
{
    Process &state = process();
    if (state.mode != Mode::Daemon)
        return fail(output, QStringLiteral("no daemon"));
    QProcess pactl;
    pactl.setProcessChannelMode(QProcess::MergedChannels);
    // --server aims pactl at the private socket rather than at any server of the user's; its
    // stdout and stderr come back merged in *output, which is filled on success too.
    pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=unix:") + state.socket} + arguments);
    const bool done = pactl.waitForFinished(20000);
    if (output)
        *output = QString::fromUtf8(pactl.readAll());
    return done && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PrivateAudioServer::startWithAudioModule(QString *error)
{
    if (!start(error))
        return false;
    // Null from AudioFileCodec::shared() means the module is missing; fail() runs only then.
    return AudioFileCodec::shared() || fail(error, QStringLiteral("the audio module did not load"));
}

} // namespace lanyu::test
