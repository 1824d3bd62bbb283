#include "platform/widgets/WebEngineModule.h"

#include "platform/core/LibraryModule.h"
#include "platform/widgets/WebEngineBackend.h"

#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcWebEngineModule, "lanyu.webengine")

namespace {

LibraryModule &module()
{
    static LibraryModule m(LANYU_WEBENGINE_MODULE_FILE, LANYU_WEBENGINE_ENTRY, "web pages cannot be shown");
    return m;
}

bool g_attempted = false;
WebEngineBackend *g_backend = nullptr;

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

void WebEngineModule::prepareEnvironment()
{
    // The engine's value, whatever stood there: it sets it all the same.
    qputenv("force_s3tc_enable", QByteArrayLiteral("true"));
}

QString WebEngineModule::filePath()
{
    return module().filePath();
}

void WebEngineModule::setFilePath(const QString &path)
{
    module().setFilePath(path);
}

bool WebEngineModule::loadAttempted()
{
    return g_attempted;
}

WebEngineBackend *WebEngineModule::backend()
{
    if (g_attempted)
        return g_backend;
    g_attempted = true;
    if (sandboxRefusesThisUser()) {
        qCCritical(lcWebEngineModule) << "web pages cannot be shown: the web engine's sandbox does not run as root"
                                      << "(QTWEBENGINE_DISABLE_SANDBOX=1 switches it off)";
        return nullptr;
    }
    const auto entry = module().entry<LanyuWebEngineEntry>();
    if (!entry)
        return nullptr;
    g_backend = entry();
    if (!g_backend)
        qCCritical(lcWebEngineModule) << "web pages cannot be shown: the web engine did not start";
    return g_backend;
}
