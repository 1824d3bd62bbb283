#include "util/TQDocumentManager.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The folder, created with its parents when missing or not a folder; errors
// are left to the caller's later write.
QString ensureFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}
} // namespace

QString TQDocumentManager::tessoGetCache()
{
    return Sandbox::cachesDirectory();
}

QString TQDocumentManager::tessoGetDocument()
{
    return Sandbox::documentsDirectory();
}

QString TQDocumentManager::tessoGetTemporary()
{
    return Sandbox::temporaryDirectory();
}

QString TQDocumentManager::getFailedIntegeralPath()
{
    return ensureFolder(tessoGetDocument() + QStringLiteral("/BS")) + QStringLiteral("/BSFailedIntegeralNote");
}

QString TQDocumentManager::getMenuItemPath()
{
    return ensureFolder(tessoGetDocument() + QStringLiteral("/BS")) + QStringLiteral("/BSMenuItems");
}

QString TQDocumentManager::getThemePath()
{
    return ensureFolder(tessoGetDocument() + QStringLiteral("/Theme"));
}

QString TQDocumentManager::imageCachePath()
{
    return tessoGetCache() + QLatin1Char('/') + QLatin1String(imageCacheFolder);
}

QString TQDocumentManager::noteRecordPath(const QString &fileName)
{
    return tessoGetDocument() + QStringLiteral("/noteRecord/") + fileName;
}

QString TQDocumentManager::videoCachePath()
{
    return tessoGetTemporary() + QStringLiteral("/videoCache");
}

QString TQDocumentManager::incompleteDownloadPath()
{
    return tessoGetTemporary() + QStringLiteral("/Incomplete");
}
