/*
 * Loads a module lying beside the library that holds this code and resolves its entry function on
 * first use, under a mutex. The outcome, found or not, is kept, so later calls neither load again
 * nor log again.
 */
#include "platform/core/LibraryModule.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcModule, "lanyu.module")

// The folder of the library this code is in.
QString LibraryModule::platformFolder()
{
    Dl_info info{};
    // dladdr on this class's own function names the file it was loaded from. With no match, the
    // folder is empty and the path becomes "/" plus the file name.
    if (dladdr(reinterpret_cast<const void *>(&LibraryModule::platformFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

LibraryModule::LibraryModule(const char *fileName, const char *entryName, const char *withoutIt)
    : m_filePath(platformFolder() + QLatin1Char('/') + QLatin1String(fileName))
    , m_entryName(entryName)
    , m_withoutIt(withoutIt)
{}

bool LibraryModule::loadAttempted() const
{
    QMutexLocker lock(&m_mutex);
    return m_attempted;
}

QString LibraryModule::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath;
}

void LibraryModule::setFilePath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    if (m_attempted) {
        qCWarning(lcModule) << "the module" << QFileInfo(m_filePath).fileName() << "was already looked for";
        return;
    }
    m_filePath = path;
}

QFunctionPointer LibraryModule::resolve()
{
    QMutexLocker lock(&m_mutex);
    if (m_attempted)
        return m_entry;
    m_attempted = true;
    // Destroying the QLibrary does not unload it, so the module stays loaded.
    QLibrary library(m_filePath);
    m_entry = library.resolve(m_entryName);
    if (!m_entry)
        qCCritical(lcModule).noquote() << QStringLiteral("%1: %2").arg(QLatin1String(m_withoutIt),
                                                                       library.errorString());
    return m_entry;
}
