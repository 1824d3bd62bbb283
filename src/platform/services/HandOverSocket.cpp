#include "platform/services/HandOverSocket.h"

#include "platform/core/FolderAccess.h"
#include "platform/core/Sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In the home, beside the app's other folders.
const QString HomeFolder = QStringLiteral("Library/Sockets");
const QString HomeSocket = QStringLiteral("hand-over");

bool fits(const QString &path)
{
    return QFile::encodeName(path).size() <= HandOverSocket::MaxPathBytes;
}

QString realHome(const QString &home)
{
    const QString real = QFileInfo(home).canonicalFilePath();
    return real.isEmpty() ? home : real;
}

// $XDG_RUNTIME_DIR when the session's runtime folder is what it should be;
// taken as it is, never made or changed.
QString runtimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !FolderAccess::isPrivateFolder(folder))
        return {};
    return QDir::cleanPath(folder);
}

// The home's socket folder as one of the app's own, that only the user can
// enter (Sandbox::ownPrivateFolder). A file standing there goes as itself:
// the app would listen nowhere, and later launches wait for it in vain.
bool makeHomeFolderPrivate(const QString &home, QString *error)
{
    // Through the home as given, which Sandbox knows; it is the same folder.
    const QString inHome = home + QLatin1Char('/') + HomeFolder;
    struct stat status
    {};
    if (::lstat(QFile::encodeName(inHome).constData(), &status) == 0 && !S_ISDIR(status.st_mode) &&
        !S_ISLNK(status.st_mode) &&
        !Sandbox::clearPlace(inHome, QStringLiteral("the hand-over socket's folder"), error))
        return false;
    return Sandbox::ownPrivateFolder(inHome, error);
}

} // namespace

QString HandOverSocket::pathFor(const QString &home)
{
    const QString root = realHome(home);
    QString inHome = root + QLatin1Char('/') + HomeFolder + QLatin1Char('/') + HomeSocket;
    if (fits(inHome))
        return inHome;
    const QString runtime = runtimeFolder();
    if (runtime.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Md5).toHex().left(16);
    const QString inRuntime = runtime + QStringLiteral("/lanyu-reader-push-") + QString::fromLatin1(hash);
    return fits(inRuntime) ? inRuntime : QString();
}

QString HandOverSocket::prepare(const QString &home, QString *error)
{
    QString path = pathFor(home);
    if (path.isEmpty()) {
        *error = QStringLiteral("the home's path is too long for a local socket in it (%1 bytes at most with "
                                "%2/%3), and XDG_RUNTIME_DIR names no folder of the user's that only the user "
                                "can enter")
                     .arg(MaxPathBytes)
                     .arg(HomeFolder, HomeSocket);
        return {};
    }
    const QString folder = QFileInfo(path).path();
    if (folder == realHome(home) + QLatin1Char('/') + HomeFolder) {
        if (!makeHomeFolderPrivate(home, error))
            return {};
    } else if (!FolderAccess::isPrivateFolder(folder)) {
        *error = QStringLiteral("the folder %1 is no longer one that only the user can enter").arg(folder);
        return {};
    }
    // Whatever else stands where the socket belongs goes as itself: nothing
    // could listen there. A socket stays for listen() to look at.
    struct stat there
    {};
    if (::lstat(QFile::encodeName(path).constData(), &there) == 0 && !S_ISSOCK(there.st_mode) &&
        !Sandbox::clearPlace(path, QStringLiteral("the hand-over socket"), error))
        return {};
    return path;
}

bool HandOverSocket::peerIsOwnUser(qintptr descriptor, qint64 *peerUid)
{
    struct ucred credentials
    {};
    socklen_t size = sizeof credentials;
    const bool known = descriptor >= 0 &&
                       ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
                       size == sizeof credentials;
    if (peerUid)
        *peerUid = known ? qint64(credentials.uid) : -1;
    return known && credentials.uid == ::geteuid();
}
