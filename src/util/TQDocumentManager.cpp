/*
 * Composes the app's folder and file paths under the sandbox's caches, documents and temporary
 * directories. Some getters create their folder on every call through Sandbox::ownFolder, while
 * others only compose the path. The image cache folder is marked for exclusion from backups when
 * it is newly made.
 */
#include "util/TQDocumentManager.h"

#include "platform/core/Sandbox.h"
#include "util/ICloudBackUpTool.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// The folder, created with its parents when missing, a link standing there
// replaced by a real folder; errors are left to the caller's later write.
QString ensureFolder(const QString &folder)
{
    Sandbox::ownFolder(folder);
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
    // Only the BS folder is made; the file inside it is not created.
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

QString TQDocumentManager::ownImageCachePath()
{
    QString folder = imageCachePath();
    const QFileInfo before(folder);
    // This is checked before owning the folder: a missing folder or a link there counts as new, so
    // an existing folder is not marked again on each call.
    const bool made = !before.isDir() || before.isSymLink();
    if (Sandbox::ownFolder(folder) && made)
        ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(folder));
    return folder;
}

QString TQDocumentManager::noteRecordFolder()
{
    return ensureFolder(tessoGetDocument() + QStringLiteral("/noteRecord"));
}

QString TQDocumentManager::noteRecordPath(const QString &fileName)
{
    // Unlike noteRecordFolder, this does not create the folder.
    return tessoGetDocument() + QStringLiteral("/noteRecord/") + fileName;
}

QString TQDocumentManager::videoCachePath()
{
    // The path is only composed; this folder is not created here.
    return tessoGetTemporary() + QStringLiteral("/videoCache");
}

QString TQDocumentManager::incompleteDownloadPath()
{
    return tessoGetTemporary() + QStringLiteral("/Incomplete");
}
