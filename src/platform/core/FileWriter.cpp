#include "platform/core/FileWriter.h"

#include "platform/core/FileStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFileWriter, "lanyu.platform.files")

namespace {

constexpr mode_t kNewFileMode = 0600;
// Tries at a free name beside the file before giving up.
constexpr int kFreeNameTries = 64;
// Names tried for a folder set aside ("<place>.damaged-N").
constexpr int kAsideNames = 1000;

bool refuseWrite(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString writeErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

class NewFileDescriptor
{
public:
    explicit NewFileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~NewFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NewFileDescriptor(const NewFileDescriptor &) = delete;
    NewFileDescriptor &operator=(const NewFileDescriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }
    bool close() { return ::close(release()) == 0; }

private:
    int m_fd;
};

// A name beside the file, hidden, that nothing has yet (".defaults.cbor.k3Xq9a").
QByteArray hiddenNameBeside(const QByteArray &folder, const QByteArray &fileName)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char &c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return folder + "/." + fileName + '.' + suffix;
}

bool writeWhole(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// What stands at a place the app writes in place when it is not a regular
// file of the user's with no other name, in words; empty when it is. A file
// with a second name may be a file outside the home, and another user's file
// is theirs: the app writes into neither.
QString strangerIn(const struct stat &status)
{
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a link");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("something that is no file");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("another user's file (uid %1)").arg(status.st_uid);
    if (status.st_nlink > 1)
        return QStringLiteral("a file with %1 names (its other names keep it as it was)").arg(status.st_nlink);
    return {};
}

// What is taken away from a place the app writes, and how it went.
struct TakenAway
{
    QString done;        // what stood there and what became of it, for the log
    int errorNumber = 0; // when it stays: the errno
    QString error;       // and why, in words
};

// Renames from to to unless something stands at to (EEXIST then).
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    // A file system that cannot refuse to replace: looked at first.
    struct stat status
    {};
    if (::lstat(to.constData(), &status) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

// Takes away what stands at a place the app writes (status: its lstat),
// as itself: a link, a pipe, a file with a second name or another user's
// file is unlinked (what it names stays as it was); an empty folder is
// removed; a folder with anything in it is kept, renamed to the first free
// "<place>.damaged-N" beside it, as a damaged store is. False when it
// stays, with the errno and words in *taken.
bool takeAway(const QByteArray &name, const QString &path, const struct stat &status, TakenAway *taken)
{
    const bool folder = S_ISDIR(status.st_mode);
    const QString what = folder ? QStringLiteral("a folder") : strangerIn(status);
    const auto fail = [&](int number, const QString &reason) {
        taken->errorNumber = number;
        taken->error =
            QStringLiteral("%1 stands where %2 is written and cannot be removed: %3").arg(what, path, reason);
        return false;
    };
    if (!folder) {
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return fail(errno, writeErrorText());
        taken->done = QStringLiteral("%1 stood where %2 is written; it was removed as itself").arg(what, path);
        return true;
    }
    if (::rmdir(name.constData()) == 0 || errno == ENOENT) {
        taken->done = QStringLiteral("an empty folder stood where %1 is written; it was removed").arg(path);
        return true;
    }
    if (errno != ENOTEMPTY && errno != EEXIST)
        return fail(errno, writeErrorText());
    for (int n = 1; n <= kAsideNames; ++n) {
        const QString aside = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
        if (renameNoReplace(name, QFile::encodeName(aside)) == 0) {
            taken->done =
                QStringLiteral("a folder with something in it stood where %1 is written; it was set aside as %2")
                    .arg(path, aside);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno, writeErrorText());
    }
    return fail(EEXIST, QStringLiteral("no free name to set it aside"));
}

enum class NewFile { Named, Unnamed, Failed };

// Writes data into a new file of the folder and gives it a free name there,
// *name. The file is made without a name (O_TMPFILE) where the file system
// allows and named only once whole, so a crash while writing leaves nothing
// behind; with unnamed false, or where that cannot be, it is made under its
// name (O_EXCL, so nothing standing there is opened). Unnamed tells the
// caller to try again with a name: the whole file was written but could not
// be named.
NewFile writeNewFile(const QByteArray &folder, const QByteArray &fileName, QByteArrayView data,
                     const FileWriter::ReplaceOptions &options, bool unnamed, QByteArray *name,
                     std::optional<FileStamp> *stamp, QString *error)
{
    NewFileDescriptor file(unnamed ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode) : -1);
    if (unnamed && file.get() < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        refuseWrite(error, writeErrorText());
        return NewFile::Failed;
    }
    if (file.get() < 0) {
        unnamed = false;
        for (int tries = 0; tries < kFreeNameTries && file.get() < 0; ++tries) {
            *name = hiddenNameBeside(folder, fileName);
            file.reset(::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                              kNewFileMode));
            if (file.get() < 0 && errno != EEXIST) {
                refuseWrite(error, writeErrorText());
                return NewFile::Failed;
            }
        }
        if (file.get() < 0) {
            refuseWrite(error, QStringLiteral("no free name for a new file"));
            return NewFile::Failed;
        }
    }
    const auto dropNamed = [&] {
        if (!unnamed)
            ::unlink(name->constData());
    };
    // Exactly the user's, whatever the umask.
    if (::fchmod(file.get(), kNewFileMode) != 0 || !writeWhole(file.get(), data) ||
        (options.syncToDisk && ::fdatasync(file.get()) != 0)) {
        refuseWrite(error, writeErrorText());
        dropNamed();
        return NewFile::Failed;
    }
    if (stamp)
        *stamp = FileStamp::ofDescriptor(file.get());
    if (unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
        bool named = false;
        for (int tries = 0; tries < kFreeNameTries && !named; ++tries) {
            *name = hiddenNameBeside(folder, fileName);
            named = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0;
            if (!named && errno != EEXIST)
                return NewFile::Unnamed;
        }
        if (!named)
            return NewFile::Unnamed;
    }
    if (!file.close()) {
        refuseWrite(error, writeErrorText());
        ::unlink(name->constData());
        return NewFile::Failed;
    }
    return NewFile::Named;
}

} // namespace

namespace FileWriter {

bool replace(const QString &path, QByteArrayView data, const ReplaceOptions &options, QString *error)
{
    if (options.written)
        options.written->reset();
    if (options.maxBytes > 0 && data.size() > options.maxBytes)
        return refuseWrite(error, QStringLiteral("%1 bytes pass the %2 it is read back at; the file there stays")
                                      .arg(data.size())
                                      .arg(options.maxBytes));
    const QFileInfo place(path);
    const QByteArray folder = QFile::encodeName(place.absolutePath());
    const QByteArray fileName = QFile::encodeName(place.fileName());
    QByteArray name;
    std::optional<FileStamp> before;
    std::optional<FileStamp> *stamp = options.written ? &before : nullptr;
    NewFile made = writeNewFile(folder, fileName, data, options, true, &name, stamp, error);
    if (made == NewFile::Unnamed)
        made = writeNewFile(folder, fileName, data, options, false, &name, stamp, error);
    if (made != NewFile::Named)
        return false;
    // rename(2) replaces whatever non-folder stands at the place as itself;
    // a folder there is taken away first.
    const QByteArray target = QFile::encodeName(path);
    struct stat status
    {};
    const bool standing = ::lstat(target.constData(), &status) == 0;
    const QString stranger = standing && !S_ISDIR(status.st_mode) ? strangerIn(status) : QString();
    if (standing && S_ISDIR(status.st_mode)) {
        TakenAway taken;
        if (!takeAway(target, path, status, &taken)) {
            ::unlink(name.constData());
            return refuseWrite(error, taken.error);
        }
        qCWarning(lcFileWriter).noquote() << taken.done + QStringLiteral(" and the file written in its place");
    }
    if (::rename(name.constData(), target.constData()) != 0) {
        const QString reason = writeErrorText();
        ::unlink(name.constData());
        return refuseWrite(error, reason);
    }
    if (!stranger.isEmpty())
        qCWarning(lcFileWriter).noquote()
            << QStringLiteral("%1 stood where %2 is written; the file written replaced it as itself")
                   .arg(stranger, path);
    if (options.written && before) {
        // The rename changes only the file's change time.
        const std::optional<FileStamp> after = FileStamp::of(path);
        if (after && after->device == before->device && after->inode == before->inode && after->size == before->size &&
            after->modifiedNs == before->modifiedNs)
            *options.written = after;
    }
    return true;
}

InPlaceFile openOwnFile(const QString &path, int flags, mode_t mode)
{
    InPlaceFile result;
    const QByteArray name = QFile::encodeName(path);
    // A file is truncated only once it is known to be the app's own.
    const bool truncate = (flags & O_TRUNC) != 0;
    const int openFlags =
        (flags & ~(O_TRUNC | O_EXCL | O_CREAT)) | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    QStringList went;
    const auto failWith = [&](int number, const QString &text) {
        result.errorNumber = number;
        result.error = text;
    };
    const auto removeStranger = [&](const struct stat &status) {
        TakenAway taken;
        if (!takeAway(name, path, status, &taken)) {
            failWith(taken.errorNumber, taken.error);
            return false;
        }
        went << taken.done + QStringLiteral(" and a new file made");
        return true;
    };
    const auto done = [&] {
        result.madeAnew = !went.isEmpty();
        result.cleared = went.join(QStringLiteral("; "));
        return result;
    };
    // After something went, the file must be made anew: whatever stands
    // there then came meanwhile, and is looked at in turn.
    bool makeNew = false;
    for (int tries = 0; tries < kFreeNameTries; ++tries) {
        struct stat status
        {};
        // What is plainly no file goes unopened: opening a device can do
        // something of its own, and a folder is never written.
        if (!makeNew && ::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
            if (!removeStranger(status))
                return done();
            makeNew = true;
            continue;
        }
        NewFileDescriptor opened(::open(name.constData(), openFlags | (makeNew ? O_EXCL : 0), mode));
        if (opened.get() < 0) {
            const int failed = errno;
            if (failed == EINTR)
                continue;
            // Only something standing at the place fails the open so: a
            // link (ELOOP), a folder (EISDIR), a pipe (ENXIO), or a file
            // made meanwhile (EEXIST). That came, went or changed since, and
            // is looked at again. Any other failure (no folder, a folder the
            // user may not write to, a read-only or full file system) is the
            // open's own, and so is its errno; another user's file the user
            // may not write (EACCES) is looked at by name below.
            const bool placeChanged = failed == EEXIST || failed == ELOOP || failed == EISDIR || failed == ENXIO;
            const QString failure = QString::fromLocal8Bit(std::strerror(failed));
            if (::lstat(name.constData(), &status) != 0) {
                if (errno == ENOENT && placeChanged) {
                    makeNew = false;
                    continue;
                }
                failWith(failed, failure);
                return done();
            }
            if (S_ISREG(status.st_mode) && strangerIn(status).isEmpty()) {
                // A file of the user's with no other name, made meanwhile
                // (by another opener of the app, say): it is taken.
                if (placeChanged) {
                    makeNew = false;
                    continue;
                }
                failWith(failed, failure);
                return done();
            }
            if (!removeStranger(status))
                return done();
            makeNew = true;
            continue;
        }
        if (::fstat(opened.get(), &status) != 0) {
            failWith(errno, writeErrorText());
            return done();
        }
        if (strangerIn(status).isEmpty()) {
            if ((!went.isEmpty() && ::fchmod(opened.get(), kNewFileMode) != 0) ||
                (truncate && ::ftruncate(opened.get(), 0) != 0)) {
                failWith(errno, writeErrorText());
                return done();
            }
            result.fd = opened.release();
            return done();
        }
        opened.reset(-1);
        if (status.st_nlink == 0) { // it went meanwhile
            makeNew = false;
            continue;
        }
        if (!removeStranger(status))
            return done();
        makeNew = true;
    }
    failWith(EBUSY, QStringLiteral("something keeps taking the place of %1").arg(path));
    return done();
}

bool openInPlace(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error, bool *madeAnew)
{
    int flags = mode.testFlag(QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (mode.testFlag(QIODevice::Append))
        flags |= O_APPEND;
    if (mode.testFlag(QIODevice::Truncate))
        flags |= O_TRUNC;
    InPlaceFile opened = openOwnFile(path, flags);
    if (!opened.cleared.isEmpty())
        qCWarning(lcFileWriter).noquote() << opened.cleared;
    if (madeAnew)
        *madeAnew = opened.madeAnew;
    if (opened.fd < 0)
        return refuseWrite(error, opened.error);
    NewFileDescriptor own(opened.fd);
    if (!file.open(own.get(), mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle))
        return refuseWrite(error, file.errorString());
    own.release(); // the file's now
    return true;
}

QString strangerAt(const QString &path)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return {};
    return strangerIn(status);
}

QString clearPlaceFor(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(name.constData(), &status) != 0 || (S_ISREG(status.st_mode) && strangerIn(status).isEmpty()))
        return {};
    TakenAway taken;
    return takeAway(name, path, status, &taken) ? taken.done : taken.error;
}

QString keepToOwnFile(int fd, const QString &path, int flags)
{
    struct stat opened
    {};
    struct stat standing
    {};
    if (::fstat(fd, &opened) != 0)
        return {};
    // What was opened may have been a stranger already, or have lost its
    // place to something else since.
    const bool inPlace = ::lstat(QFile::encodeName(path).constData(), &standing) == 0 &&
                         standing.st_dev == opened.st_dev && standing.st_ino == opened.st_ino;
    if (inPlace && strangerIn(opened).isEmpty())
        return {};
    InPlaceFile own = openOwnFile(path, flags);
    if (own.fd < 0)
        return QStringLiteral("%1 is not the app's own file and no other can be made: %2").arg(path, own.error);
    const bool turned = ::dup2(own.fd, fd) >= 0;
    const QString reason = writeErrorText();
    ::close(own.fd);
    if (!turned)
        return QStringLiteral("%1 is not the app's own file and the new one cannot be taken: %2").arg(path, reason);
    if (own.cleared.isEmpty() && !inPlace)
        return QStringLiteral("the file opened as %1 no longer stood there; the file there is written").arg(path);
    return own.cleared;
}

} // namespace FileWriter
