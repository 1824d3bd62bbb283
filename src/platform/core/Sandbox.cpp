#include "platform/core/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
// What the app writes in its home (the session id, the push token, the
// reader's notes) is for its user alone: every file and folder made from the
// first look at the home on is private, whoever made it (Qt, SQLite, the
// logger). Set once; the process has no other use for a wider mask.
void makeNewFilesPrivate()
{
    static const bool masked = [] {
        ::umask(077);
        return true;
    }();
    Q_UNUSED(masked);
}

// A folder that an earlier version left open to other users: whatever it
// holds (a store or a cached picture that is never written again keeps its
// old mode) is made private, once.
void closeOpenFolder(const QString &home)
{
    constexpr QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo info(home);
    if (!info.isDir() || !(info.permissions() & open))
        return;
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(),
                              entry.isDir() ? Sandbox::privateFolderPermissions : Sandbox::privateFilePermissions);
    }
}

// The home's own folders, made private once per run: an earlier version left
// them open to every user, and only the home itself need be closed for what
// lies below to be out of reach.
QString ensured(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> checked;
    QDir().mkpath(path);
    QMutexLocker lock(&mutex);
    if (!checked.contains(path)) {
        closeOpenFolder(path);
        QFile::setPermissions(path, Sandbox::privateFolderPermissions);
        checked.insert(path);
    }
    return path;
}

struct BackupExclusions
{
    QMutex mutex;
    QSet<QString> paths;
};

BackupExclusions &backupExclusions()
{
    static BackupExclusions exclusions;
    return exclusions;
}
} // namespace

QString Sandbox::homeDirectory()
{
    makeNewFilesPrivate();
    QString home = qEnvironmentVariable("LANYU_HOME");
    if (home.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        home = data + QStringLiteral("/lanyu-reader");
    }
    return ensured(QDir::cleanPath(QDir(home).absolutePath()));
}

QString Sandbox::documentsDirectory()
{
    return ensured(homeDirectory() + QStringLiteral("/Documents"));
}

QString Sandbox::libraryDirectory()
{
    return ensured(homeDirectory() + QStringLiteral("/Library"));
}

QString Sandbox::preferencesDirectory()
{
    return ensured(libraryDirectory() + QStringLiteral("/Preferences"));
}

QString Sandbox::cachesDirectory()
{
    return ensured(libraryDirectory() + QStringLiteral("/Caches"));
}

QString Sandbox::temporaryDirectory()
{
    return ensured(homeDirectory() + QStringLiteral("/tmp"));
}

qint64 Sandbox::fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

qint64 Sandbox::folderSize(const QString &path)
{
    const QFileInfo root(path);
    if (!root.exists())
        return 0;
    if (!root.isDir() || root.isSymLink())
        return root.isSymLink() ? 0 : root.size();
    qint64 bytes = 0;
    QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories); // does not follow links into other folders
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isFile() && !info.isSymLink())
            bytes += info.size();
    }
    return bytes;
}

bool Sandbox::excludeFromBackup(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    BackupExclusions &exclusions = backupExclusions();
    QMutexLocker lock(&exclusions.mutex);
    exclusions.paths.insert(QFileInfo(path).absoluteFilePath());
    return true;
}

bool Sandbox::isExcludedFromBackup(const QString &path)
{
    BackupExclusions &exclusions = backupExclusions();
    QMutexLocker lock(&exclusions.mutex);
    return exclusions.paths.contains(QFileInfo(path).absoluteFilePath());
}
