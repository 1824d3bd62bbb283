#include "platform/widgets/WebEngineModule.h"

#include "platform/widgets/WebEngineBackend.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWebEngineModule, "lanyu.webengine")

namespace {

struct ModuleState
{
    QString filePath;
    bool attempted = false;
    WebEngineBackend *backend = nullptr;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

// The folder of the library this code is in.
QString platformLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&platformLibraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Chromium's sandbox refuses to run as root and then ends the whole process.
// Such a run shows no web pages instead, unless the sandbox was switched off.
bool sandboxRefusesThisUser()
{
    if (geteuid() != 0)
        return false;
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") == 0 &&
           !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

} // namespace

QString WebEngineModule::filePath()
{
    if (state().filePath.isEmpty())
        state().filePath = platformLibraryFolder() + QStringLiteral("/" LANYU_WEBENGINE_MODULE_FILE);
    return state().filePath;
}

void WebEngineModule::setFilePath(const QString &path)
{
    if (state().attempted) {
        qCWarning(lcWebEngineModule) << "the web engine module was already looked for";
        return;
    }
    state().filePath = path;
}

bool WebEngineModule::loadAttempted()
{
    return state().attempted;
}

WebEngineBackend *WebEngineModule::backend()
{
    ModuleState &s = state();
    if (s.attempted)
        return s.backend;
    s.attempted = true;
    if (sandboxRefusesThisUser()) {
        qCCritical(lcWebEngineModule) << "web pages cannot be shown: the web engine's sandbox does not run as root"
                                      << "(QTWEBENGINE_DISABLE_SANDBOX=1 switches it off)";
        return nullptr;
    }
    // Never unloaded: the engine lives as long as the process.
    auto *library = new QLibrary(filePath());
    const auto entry = reinterpret_cast<LanyuWebEngineEntry>(library->resolve(LANYU_WEBENGINE_ENTRY));
    if (!entry) {
        qCCritical(lcWebEngineModule).noquote() << "web pages cannot be shown:" << library->errorString();
        delete library;
        return nullptr;
    }
    s.backend = entry();
    if (!s.backend)
        qCCritical(lcWebEngineModule) << "web pages cannot be shown: the web engine did not start";
    return s.backend;
}
