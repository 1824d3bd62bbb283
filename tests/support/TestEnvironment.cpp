#include "support/TestEnvironment.h"
#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>
#include <unistd.h>

namespace {
const char *const kHomeVariables[4] = {"LANYU_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
}

namespace {

// Starts a private X server (Xvfb) and points this process at it: the
// platform a person runs the reader on, where the offscreen one hides faults
// of real windows (exposure, painting, the web engine's compositing). The
// server ends with this process: it dies with its parent and ends once its
// last client has gone.
bool startPrivateDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-terminate",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it took, then a newline, once it accepts clients.
    QByteArray number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(fds[0]);
    if (number.isEmpty())
        return false;
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    return true;
}

} // namespace

void lanyu::test::prepareProcessEnvironment()
{
    if (qgetenv("LANYU_TEST_DISPLAY") == "xvfb") {
        if (!startPrivateDisplay()) {
            std::fprintf(stderr, "LANYU_TEST_DISPLAY=xvfb: Xvfb did not start (is the xvfb package installed?)\n");
            std::exit(1);
        }
        // Drawn as the reader draws it, with the display's own graphics.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // With no session bus named, the first window on an X display has its
    // accessibility bridge ask D-Bus to autolaunch one: a fork of this
    // many-threaded process that now and then never execs, which leaves the
    // process (and every reader it launches) waiting at its first window for
    // good. A bus that is not there fails at once; a test that wants a bus
    // starts its own (PrivateSessionBus).
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanyu-test-bus");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking");
}

QString lanyu::test::outputDirectory()
{
    QString dir = qEnvironmentVariable("LANYU_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = lanyu::test::paths::testOutputDefault();
    QDir().mkpath(dir);
    return dir;
}

bool lanyu::test::isMapped(const QString &fileNamePart)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(fileNamePart);
}

lanyu::test::SandboxHome::SandboxHome()
{
    const QString root = m_dir.path();
    const QString folders[4] = {root + QStringLiteral("/home"), root + QStringLiteral("/xdg-data"),
                                root + QStringLiteral("/xdg-cache"), root + QStringLiteral("/xdg-config")};
    for (int i = 0; i < 4; ++i) {
        m_saved[i] = qgetenv(kHomeVariables[i]);
        QDir().mkpath(folders[i]);
        qputenv(kHomeVariables[i], folders[i].toLocal8Bit());
    }
}

lanyu::test::SandboxHome::~SandboxHome()
{
    for (int i = 0; i < 4; ++i) {
        if (m_saved[i].isNull())
            qunsetenv(kHomeVariables[i]);
        else
            qputenv(kHomeVariables[i], m_saved[i]);
    }
}
