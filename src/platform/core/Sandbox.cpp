#include "platform/core/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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

Q_LOGGING_CATEGORY(lcSandbox, "lanyu.platform.sandbox")

constexpr mode_t openBits = S_IRWXG | S_IRWXO;

// What sits at a path itself: a link is not followed.
bool statOf(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// Group and other bits off an entry that is no link (chmod would follow it).
void narrow(const QString &path)
{
    struct stat status
    {};
    if (statOf(path, &status) && !S_ISLNK(status.st_mode) && (status.st_mode & openBits))
        ::chmod(QFile::encodeName(path).constData(), status.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IRWXU));
}

// An app's home holds its own folders and nothing else; a home with more is
// a folder of the user's that the app was pointed at.
bool holdsOnlyTheAppsFolders(const QString &home)
{
    static const QStringList own{QStringLiteral("Documents"), QStringLiteral("Library"), QStringLiteral("tmp")};
    const QStringList names =
        QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(names.cbegin(), names.cend(), [](const QString &name) { return own.contains(name); });
}

// The first look at a home in this run. A missing home is made, private by
// the mask. A home an earlier version left open to other users (it made its
// folders 0755) is closed whole, since a store or a cached picture never
// written again keeps its old mode; links in it are neither followed nor
// changed. An open home that holds more than the app's folders is the
// user's: what the app did not make keeps its mode.
void adoptHome(const QString &home)
{
    static QMutex mutex;
    static QSet<QString> adopted;
    QMutexLocker lock(&mutex);
    if (adopted.contains(home))
        return;
    adopted.insert(home);
    const QString root = QFileInfo(home).canonicalFilePath();
    struct stat status
    {};
    if (root.isEmpty() || !statOf(root, &status)) {
        QDir().mkpath(home);
        return;
    }
    if (!S_ISDIR(status.st_mode) || !(status.st_mode & openBits))
        return;
    if (!holdsOnlyTheAppsFolders(root)) {
        qCWarning(lcSandbox).noquote() << "the home" << home
                                       << "is open to other users and holds files the app did not make; their "
                                          "modes stay as they are, what the app makes there is private";
        return;
    }
    narrow(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories); // never descends through a link
    while (it.hasNext())
        narrow(it.next());
}

// One folder of the app's: a link standing there goes as a link, and a
// missing folder is made.
bool realFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (statOf(path, &status)) {
        if (S_ISDIR(status.st_mode))
            return true;
        if (!S_ISLNK(status.st_mode))
            return false; // the reader's file, not ours to remove
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return false;
        qCWarning(lcSandbox).noquote() << "a link stood where the folder" << path
                                       << "belongs; it was removed as a link";
    } else if (errno != ENOENT) {
        return false;
    }
    if (::mkdir(name.constData(), S_IRWXU) == 0)
        return true;
    return errno == EEXIST && statOf(path, &status) && S_ISDIR(status.st_mode); // made meanwhile
}

// Every folder from below home down to folder, which lies in home.
bool ownFoldersBelow(const QString &home, const QString &folder)
{
    const QStringList parts = folder.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = home;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        if (!realFolder(path))
            return false;
    }
    return true;
}

QString ownedBelowHome(const QString &relative)
{
    const QString home = Sandbox::homeDirectory();
    QString path = home + QLatin1Char('/') + relative;
    ownFoldersBelow(home, path);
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
    home = QDir::cleanPath(QDir(home).absolutePath());
    adoptHome(home);
    return home;
}

QString Sandbox::documentsDirectory()
{
    return ownedBelowHome(QStringLiteral("Documents"));
}

QString Sandbox::libraryDirectory()
{
    return ownedBelowHome(QStringLiteral("Library"));
}

QString Sandbox::preferencesDirectory()
{
    return ownedBelowHome(QStringLiteral("Library/Preferences"));
}

QString Sandbox::cachesDirectory()
{
    return ownedBelowHome(QStringLiteral("Library/Caches"));
}

QString Sandbox::temporaryDirectory()
{
    return ownedBelowHome(QStringLiteral("tmp"));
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

bool Sandbox::ownFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString home = homeDirectory();
    if (folder == home)
        return QFileInfo(home).isDir();
    if (folder.startsWith(home + QLatin1Char('/')))
        return ownFoldersBelow(home, folder);
    return QDir().mkpath(folder);
}

bool Sandbox::removeTree(const QString &given)
{
    // "folder/" would name what a link there leads to.
    const QString path = QDir::cleanPath(given);
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (!statOf(path, &status))
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    bool emptied = true;
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        emptied = removeTree(path + QLatin1Char('/') + entry) && emptied;
    return (::rmdir(name.constData()) == 0 || errno == ENOENT) && emptied;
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
