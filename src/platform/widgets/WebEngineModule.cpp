#include "platform/widgets/WebEngineModule.h"

#include "platform/widgets/WebEngineBackend.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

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
