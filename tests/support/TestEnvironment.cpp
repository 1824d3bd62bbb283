#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const char *const kHomeVariables[4] = {"LANYU_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
}

void lanyu::test::prepareProcessEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking");
}

QString lanyu::test::outputDirectory()
{
    QString dir = qEnvironmentVariable("LANYU_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(LANYU_TEST_OUTPUT_DEFAULT);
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
