#include "platform/core/HomeLock.h"

#include "platform/core/Sandbox.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHomeLock, "lanyu.platform.homelock")

namespace {

// A pid (at most 7 digits on Linux, 19 for any 64-bit number), padded, and a newline.
constexpr qsizetype PidLineBytes = 21;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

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

// The lock file opened for locking; -1 with m_error set when it cannot be.
int HomeLock::openLockFile()
{
    const QByteArray name = QFile::encodeName(m_fileName);
    // Twice at most: once more after removing what stood in the file's place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // No link followed, no wait on a pipe, nothing handed to a child.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != ELOOP && errno != ENXIO) {
            m_error = systemError("cannot open the lock file");
            return -1;
        }
        if (fd >= 0) {
            struct stat status
            {};
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
                return fd;
            ::close(fd);
        }
        // A link, a pipe, a socket or a device where the lock file belongs
        // goes as itself; what a link points to stays.
        if (::unlink(name.constData()) != 0 && errno != ENOENT) {
            m_error = systemError("cannot remove what stands where the lock file belongs");
            return -1;
        }
        qCWarning(lcHomeLock).noquote() << "something that was no plain file stood where" << m_fileName
                                        << "belongs; it was removed";
    }
    m_error = QStringLiteral("the lock file keeps being replaced");
    return -1;
}

HomeLock::State HomeLock::tryLock()
{
    if (m_fd >= 0)
        return State::Held;
    m_error.clear();
    // Library is one of the app's own folders: a link standing for it goes first.
    if (!Sandbox::ownFolder(m_home + QStringLiteral("/Library"))) {
        m_error = QStringLiteral("cannot make the folder Library in the home");
        return State::Failed;
    }
    const int fd = openLockFile();
    if (fd < 0)
        return State::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        if (!busy)
            m_error = systemError("cannot lock the lock file");
        ::close(fd);
        return busy ? State::HeldByAnother : State::Failed;
    }
    // A file left wider by someone else is ours alone from now on.
    struct stat status
    {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    // The holder's pid, for a person looking (nothing reads it), written over
    // the last one in place: always one line of the same length, since
    // truncating a file makes the file system flush it, milliseconds at
    // every launch.
    const QByteArray pid = QByteArray::number(qint64(::getpid())).leftJustified(PidLineBytes - 1, ' ') + '\n';
    if (::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
        qCWarning(lcHomeLock) << "cannot write the holder's pid into the lock file"; // the lock holds all the same
    m_fd = fd;
    return State::Held;
}
