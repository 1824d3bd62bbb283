#include "platform/core/HomeLock.h"

#include "platform/core/Sandbox.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHomeLock, "lanyu.platform.homelock")

namespace {

// A pid (at most 7 digits on Linux, 19 for any 64-bit number), padded, and a newline.
constexpr qsizetype PidLineBytes = 21;
// Looks at the lock file's place before giving up: each look either takes
// the lock, finds it held, or clears what stood there.
constexpr int Looks = 8;
// How long a launch waits while another clears the lock file's place (a
// matter of microseconds), and how often it looks meanwhile.
constexpr int ClearingWaitMs = 2000;
constexpr unsigned long ClearingPollMs = 1;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The lock file as the app makes it: a plain file of this user's with no
// other name. A second name could lie outside the home, and another user's
// file is not the app's to change.
bool isOwnLockFile(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor closed when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

HomeLock::HomeLock(const QString &home)
    : m_home(home)
    , m_fileName(fileNameIn(home))
{}

HomeLock::~HomeLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the kernel lets the lock go with the descriptor
}

QString HomeLock::fileNameIn(const QString &home)
{
    return home + QStringLiteral("/Library/lanyu-reader.lock");
}

HomeLock::State HomeLock::tryLock()
{
    if (m_fd >= 0)
        return State::Held;
    m_error.clear();
    const QString library = m_home + QStringLiteral("/Library");
    const QByteArray libraryName = QFile::encodeName(library);
    const QByteArray name = QFile::encodeName(m_fileName);
    for (int look = 0; look < Looks; ++look) {
        // Library is one of the app's own folders: a link standing for it
        // goes first, and another user's folder is no place for the lock.
        if (!Sandbox::ownFolder(library, &m_error))
            return State::Failed;
        struct stat there
        {};
        if (::lstat(name.constData(), &there) == 0) {
            if (!isOwnLockFile(there)) {
                if (const std::optional<State> outcome = clearPlace())
                    return *outcome;
                continue;
            }
        } else if (errno != ENOENT) {
            m_error = systemError("cannot look at the lock file");
            return State::Failed;
        }
        // No link followed, no wait on a pipe, nothing handed to a child.
        Descriptor file{::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                               S_IRUSR | S_IWUSR)};
        if (file.fd < 0) {
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == ENOENT)
                continue; // something else stands there now: look again
            m_error = systemError("cannot open the lock file");
            return State::Failed;
        }
        struct stat opened
        {};
        if (::fstat(file.fd, &opened) != 0 || !isOwnLockFile(opened))
            continue; // replaced between the look and the open
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return State::HeldByAnother;
            m_error = systemError("cannot lock the lock file");
            return State::Failed;
        }
        // The lock counts only when it lies in a folder of the user's and the
        // file's name still leads to it: another launch may have cleared the
        // place between the open and the lock, or Library been moved aside
        // for another. In that order: a file that was made in another's
        // folder cannot come to lie in the user's, which only the user can
        // write to.
        struct stat held
        {};
        struct stat folder
        {};
        if (::fstat(file.fd, &held) != 0 || ::lstat(libraryName.constData(), &folder) != 0 ||
            !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid() || ::lstat(name.constData(), &there) != 0 ||
            !sameFile(held, there) || !isOwnLockFile(held))
            continue;
        // A file left wider by an earlier run is ours alone from now on.
        if ((held.st_mode & 07777) != (S_IRUSR | S_IWUSR))
            ::fchmod(file.fd, S_IRUSR | S_IWUSR);
        // The holder's pid, for a person looking (nothing reads it), written
        // over the last one in place: always one line of the same length,
        // since truncating a file makes the file system flush it,
        // milliseconds at every launch.
        const QByteArray pid = QByteArray::number(qint64(::getpid())).leftJustified(PidLineBytes - 1, ' ') + '\n';
        if (::pwrite(file.fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
            qCWarning(lcHomeLock) << "cannot write the holder's pid into the lock file"; // the lock holds all the same
        m_fd = std::exchange(file.fd, -1);
        return State::Held;
    }
    m_error = QStringLiteral("the lock file keeps being replaced");
    return State::Failed;
}

// Clears what stands where the lock file belongs and is not the app's lock
// file: a link, a pipe, a socket, a device, an empty folder, a file with a
// second name or of another user. One launch at a time does it, holding a
// lock on the folder Library, and it removes only what it looked at while
// holding it: two launches that both found a stranger there must not have
// one remove the lock file that the other has made and locked meanwhile.
// Nothing is read or written through what stood there. Empty when the
// caller looks again.
std::optional<HomeLock::State> HomeLock::clearPlace()
{
    const QString library = m_home + QStringLiteral("/Library");
    Descriptor folder{::open(QFile::encodeName(library).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (folder.fd < 0) {
        m_error = systemError("cannot open the folder Library");
        return State::Failed;
    }
    const QDeadlineTimer deadline(ClearingWaitMs);
    while (::flock(folder.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            m_error = systemError("cannot lock the folder Library");
            return State::Failed;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("another process keeps the folder %1 locked").arg(library);
            return State::Failed;
        }
        QThread::msleep(ClearingPollMs);
    }
    const QByteArray name = QFile::encodeName(m_fileName);
    struct stat there
    {};
    if (::lstat(name.constData(), &there) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        m_error = systemError("cannot look at the lock file");
        return State::Failed;
    }
    if (isOwnLockFile(there))
        return std::nullopt; // made by another launch meanwhile
    if (S_ISREG(there.st_mode)) {
        // A plain file may be a lock that a launch holds (one that got a
        // second name meanwhile, say): it stays while anyone holds it.
        Descriptor file{::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        if (file.fd < 0) {
            m_error = systemError("cannot check the lock file") +
                      QStringLiteral(" (it is another user's or has a second name: remove %1)").arg(m_fileName);
            return State::Failed;
        }
        struct stat opened
        {};
        if (::fstat(file.fd, &opened) != 0 || !sameFile(opened, there))
            return std::nullopt;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return State::HeldByAnother;
            m_error = systemError("cannot lock the lock file");
            return State::Failed;
        }
    }
    // What a link points to, and a second name's file, stay as they are.
    if (!Sandbox::clearPlace(m_fileName, QStringLiteral("the lock file"), &m_error))
        return State::Failed;
    qCWarning(lcHomeLock).noquote() << "something that was not the app's lock file stood where" << m_fileName
                                    << "belongs; it was removed";
    return std::nullopt;
}
