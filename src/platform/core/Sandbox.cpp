#include "platform/core/Sandbox.h"

#include "platform/core/FolderAccess.h"
#include "platform/core/FolderEntries.h"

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
#include <cstring>

#include <fcntl.h>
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

constexpr mode_t writableByOthers = S_IWGRP | S_IWOTH;

// What sits at a path itself: a link is not followed.
bool statOf(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// The system's words for an error number (errno, read before anything else can change it).
QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// What the first look at a home leaves as it is, said once in the log.
struct LeftAsItIs
{
    int secondNames = 0; // files with another name as well, maybe outside the home
    QString firstSecondName;
    int othersEntries = 0; // another user's (only root could change them)
    QString firstOthers;
};

void narrowBelow(int folder, const QString &path, LeftAsItIs &left);

// Takes the group and other bits off the entry name of the open folder
// (path names it), and off everything below it when it is a folder. The
// entry is looked at and changed through one descriptor that never follows a
// link, so what is changed is what was looked at, whatever takes its name
// meanwhile. A file with more than one name may be another place's file, and
// another user's entry is not the app's: both keep their modes.
void narrowEntry(int folder, const QByteArray &name, const QString &path, LeftAsItIs &left)
{
    const int entry = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0)
        return;
    struct stat status
    {};
    if (::fstat(entry, &status) == 0 && !S_ISLNK(status.st_mode)) {
        if (status.st_uid != ::geteuid()) {
            if (left.othersEntries++ == 0)
                left.firstOthers = path;
        } else if (!S_ISDIR(status.st_mode) && status.st_nlink > 1) {
            if (left.secondNames++ == 0)
                left.firstSecondName = path;
        } else {
            FolderAccess::narrowOpenEntry(entry, status);
            if (S_ISDIR(status.st_mode))
                narrowBelow(entry, path, left);
        }
    }
    ::close(entry);
}

// Everything in the folder open as folder (by path only), path naming it.
void narrowBelow(int folder, const QString &path, LeftAsItIs &left)
{
    forEachEntry(folder, [&](const QByteArray &name) {
        narrowEntry(folder, name, path + QLatin1Char('/') + QFile::decodeName(name), left);
    });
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

// The nearest folder above a missing path that is there.
QString nearestFolderAbove(const QString &path)
{
    QString folder = QFileInfo(path).path();
    while (!QFileInfo(folder).isDir() && folder != QFileInfo(folder).path())
        folder = QFileInfo(folder).path();
    return folder;
}

// The owner of the folder a missing home would be made in, when that is
// another user than this one and than root (whose folders, such as /tmp,
// are places for everyone): a home made there would be this user's in their
// folder, of no use to them (a launch as root would leave them a home of
// root's). 0 when the home may be made there.
uid_t foreignOwnerOf(const QString &folder)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || status.st_uid == ::geteuid())
        return 0;
    return status.st_uid;
}

// The first look at a home in this run. A missing home is made, private by
// the mask. A home an earlier version left open to other users (it made its
// folders 0755) is closed whole, since a store or a cached picture never
// written again keeps its old mode; links in it are neither followed nor
// changed, nor are files with a second name or another user's entries. An
// open home that holds more than the app's folders is the user's: what the
// app did not make keeps its mode. Another user's home is left as it is
// (claimHome refuses it). A home closed is said in the log.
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
        if (foreignOwnerOf(nearestFolderAbove(home)) == 0)
            QDir().mkpath(home);
        return;
    }
    if (!S_ISDIR(status.st_mode) || !(status.st_mode & FolderAccess::OpenBits) || status.st_uid != ::geteuid())
        return;
    if (!holdsOnlyTheAppsFolders(root)) {
        if (!FolderAccess::otherWriters(root, status).isEmpty())
            return; // no home for a launch at all (claimHome says why)
        qCWarning(lcSandbox).noquote() << "the home" << home
                                       << "is open to other users and holds files the app did not make; their "
                                          "modes stay as they are, what the app makes there is private";
        return;
    }
    LeftAsItIs left;
    narrowEntry(AT_FDCWD, QFile::encodeName(root), root, left);
    if (struct stat now{}; statOf(root, &now) && !(now.st_mode & FolderAccess::OpenBits))
        qCWarning(lcSandbox).noquote()
            << QStringLiteral("the home %1 was open to other users (mode %2) and held nothing but the app's folders: "
                              "it is the user's alone now (mode %3)")
                   .arg(home)
                   .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
                   .arg(now.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (left.secondNames > 0)
        qCWarning(lcSandbox).noquote()
            << QStringLiteral("%1 file(s) in the home %2 have another name as well (%3 first), maybe outside the "
                              "home: they are not the app's to change, and keep their modes")
                   .arg(left.secondNames)
                   .arg(home, left.firstSecondName);
    if (left.othersEntries > 0)
        qCWarning(lcSandbox).noquote()
            << QStringLiteral("%1 entries in the home %2 are another user's (%3 first): they keep their modes")
                   .arg(left.othersEntries)
                   .arg(home, left.firstOthers);
}

// Says what keeps a folder from being the app's: into *error when the caller
// reports it, else into the log, once for each folder.
bool cannotHave(const QString &path, const QString &why, QString *error)
{
    if (error) {
        *error = why;
        return false;
    }
    static QMutex mutex;
    static QSet<QString> said;
    QMutexLocker lock(&mutex);
    if (!said.contains(path)) {
        said.insert(path);
        qCWarning(lcSandbox).noquote() << why;
    }
    return false;
}

// How often a folder is looked at again when something else took its place
// between a look and the making.
constexpr int FolderLooks = 3;

// One folder of the app's: a link standing there goes as a link, another
// user's empty folder goes, and a missing folder is made.
bool realFolder(const QString &path, QString *error, int looks = FolderLooks)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (statOf(path, &status)) {
        if (S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()) {
            // Whoever can write into a folder of the app's can take its
            // files' places, the lock file's among them.
            if (bool narrowed = false;
                (status.st_mode & writableByOthers) && FolderAccess::narrowFolder(path, &status, &narrowed) && narrowed)
                qCWarning(lcSandbox).noquote()
                    << "other users could write to the folder" << path << "of the app's; it is the user's alone now";
            return true;
        }
        if (S_ISDIR(status.st_mode)) {
            // Another user's folder is not the app's: nothing the app writes
            // goes there. An empty one makes way; one with anything in it may
            // hold the user's files, and stays for the user to look at.
            if (::rmdir(name.constData()) != 0 && errno != ENOENT) {
                const int failure = errno;
                return cannotHave(
                    path,
                    failure == ENOTEMPTY || failure == EEXIST
                        ? QStringLiteral("the folder %1 is another user's (uid %2) and not empty: the reader uses "
                                         "no folder of another user's; remove it, or give it to the user")
                              .arg(path)
                              .arg(status.st_uid)
                        : QStringLiteral("the folder %1 is another user's (uid %2) and cannot be removed: %3")
                              .arg(path)
                              .arg(status.st_uid)
                              .arg(systemError(failure)),
                    error);
            }
            qCWarning(lcSandbox).noquote() << QStringLiteral("an empty folder of another user's (uid %1) stood "
                                                             "where the folder %2 belongs; it was made anew")
                                                  .arg(status.st_uid)
                                                  .arg(path);
        } else if (S_ISLNK(status.st_mode)) {
            if (::unlink(name.constData()) != 0 && errno != ENOENT)
                return cannotHave(path, QStringLiteral("cannot remove the link %1: %2").arg(path, systemError(errno)),
                                  error);
            qCWarning(lcSandbox).noquote()
                << "a link stood where the folder" << path << "belongs; it was removed as a link";
        } else {
            // The reader's file, not ours to remove.
            return cannotHave(path, QStringLiteral("a file stands where the folder %1 belongs").arg(path), error);
        }
    } else if (errno != ENOENT) {
        return cannotHave(path, QStringLiteral("cannot look at the folder %1: %2").arg(path, systemError(errno)),
                          error);
    }
    if (::mkdir(name.constData(), S_IRWXU) == 0)
        return true;
    if (errno == EEXIST && looks > 1)
        return realFolder(path, error, looks - 1); // made meanwhile: looked at like any other
    return cannotHave(path, QStringLiteral("cannot make the folder %1: %2").arg(path, systemError(errno)), error);
}

// Every folder from below home down to folder, which lies in home.
bool ownFoldersBelow(const QString &home, const QString &folder, QString *error = nullptr)
{
    const QStringList parts = folder.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = home;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        if (!realFolder(path, error))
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

bool Sandbox::ownFolder(const QString &path, QString *error)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString home = homeDirectory();
    if (folder == home)
        return QFileInfo(home).isDir() || cannotHave(home, QStringLiteral("the home %1 is no folder").arg(home), error);
    if (folder.startsWith(home + QLatin1Char('/')))
        return ownFoldersBelow(home, folder, error);
    return QDir().mkpath(folder) || cannotHave(folder, QStringLiteral("cannot make the folder %1").arg(folder), error);
}

bool Sandbox::ownPrivateFolder(const QString &path, QString *error)
{
    if (!ownFolder(path, error))
        return false;
    if (FolderAccess::narrowFolder(path))
        return true;
    *error = QStringLiteral("the folder %1 cannot be made one that only the user can enter").arg(path);
    return false;
}

bool Sandbox::claimHome(QString *error)
{
    const QString home = homeDirectory();
    const QString root = QFileInfo(home).canonicalFilePath();
    struct stat status
    {};
    if (root.isEmpty() || !statOf(root, &status) || !S_ISDIR(status.st_mode)) {
        const QString above = nearestFolderAbove(home);
        if (const uid_t owner = foreignOwnerOf(above); root.isEmpty() && owner != 0)
            *error = QStringLiteral("the home %1 would be made in %2, another user's folder (uid %3): the reader "
                                    "makes nothing there; run it as that user, or name another home")
                         .arg(home, above)
                         .arg(owner);
        else
            *error = QStringLiteral("the home %1 is no folder, and cannot be made one").arg(home);
        return false;
    }
    // What the app would make there would be this user's in another's
    // folder, which their own launches could not use (a launch as root
    // would leave the owner a home of root's files).
    if (status.st_uid != ::geteuid()) {
        *error = QStringLiteral("the home %1 is another user's (uid %2): the reader keeps its files only in a "
                                "folder of its own user's, and changes nothing here; run it as that user, or "
                                "name another home")
                     .arg(home)
                     .arg(status.st_uid);
        return false;
    }
    // Whoever can write to the home can move the app's folders aside, its
    // lock among them, and have a second app run on it. (The first look
    // closed a home that holds only the app's folders.)
    if (const QString writers = FolderAccess::otherWriters(root, status); !writers.isEmpty()) {
        // chmod go-w takes the write bit off the access list's mask too.
        *error = QStringLiteral("other users can write to the home %1 (%2) and could move the reader's folders "
                                "aside: take that from them (chmod go-w %1), or name another home")
                     .arg(home, writers);
        return false;
    }
    // The standard folders are where the store, the logs and the defaults
    // go: each is had here, so that none of them is another user's.
    for (const char *folder : {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"}) {
        if (!ownFolder(home + QLatin1Char('/') + QLatin1String(folder), error))
            return false;
    }
    return true;
}

bool Sandbox::clearPlace(const QString &path, const QString &what, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (!statOf(path, &status)) {
        if (errno == ENOENT)
            return true;
        *error = QStringLiteral("cannot look at %1: %2").arg(path, systemError(errno));
        return false;
    }
    const bool folder = S_ISDIR(status.st_mode);
    if ((folder ? ::rmdir(name.constData()) : ::unlink(name.constData())) == 0 || errno == ENOENT)
        return true;
    const int failure = errno;
    *error = folder && (failure == ENOTEMPTY || failure == EEXIST)
                 ? QStringLiteral("a folder that is not empty stands where %1 belongs: remove %2").arg(what, path)
                 : QStringLiteral("cannot remove what stands where %1 belongs (%2): %3")
                       .arg(what, path, systemError(failure));
    return false;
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
