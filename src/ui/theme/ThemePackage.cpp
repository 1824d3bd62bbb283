#include "ui/theme/ThemePackage.h"

#include "platform/core/LibraryModule.h"
#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

LibraryModule &unzipModule()
{
    static LibraryModule module(LANYU_UNZIP_MODULE_FILE, LANYU_UNZIP_ENTRY, "theme packages cannot be unpacked");
    return module;
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// A folder's entries on disk.
bool syncThemeFolderEntries(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Puts everything below root on disk with one sync of its file system in
// place of one per file (each of which flushes the disk's cache): the kernel
// writes the files' data back in one sweep and commits their sizes and names
// together. A killed process needs none of this (what it wrote is the
// kernel's); a power cut does, before the swap.
bool syncThemeTree(const QString &root)
{
    const int rootFd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return false;
    const bool synced = ::syncfs(rootFd) == 0;
    ::close(rootFd);
    return synced;
}

// Puts the staged item from in the place of to in one step: what was at to
// (a link goes as a link) ends at from. Where the file system cannot swap,
// the old item is first moved aside to aside: a kill between the two moves
// leaves no item, never half of one.
bool swapThemeItemIntoPlace(const QString &from, const QString &to, const QString &aside)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno == ENOENT) // nothing there yet
        return ::rename(source.constData(), target.constData()) == 0;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::rename(target.constData(), QFile::encodeName(aside).constData()) != 0 && errno != ENOENT)
        return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

} // namespace

bool ThemePackage::unpack(const QString &zipPath, const QString &destination, QString *error)
{
    // Never unpacked through a link standing for the folder.
    if (!Sandbox::ownFolder(destination))
        return fail(error, QStringLiteral("cannot create the theme folder"));

    // The package is read in place: mapped when it is a file or a stored
    // resource, read whole otherwise.
    QFile source(zipPath);
    if (!source.exists())
        return fail(error, QStringLiteral("no package"));
    if (!source.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read the package"));
    const qint64 packageSize = source.size();
    const uchar *mapped = packageSize > 0 ? source.map(0, packageSize) : nullptr;
    QByteArray readBytes;
    if (!mapped)
        readBytes = source.readAll();
    const QByteArrayView package =
        mapped ? QByteArrayView(mapped, packageSize) : QByteArrayView(readBytes.constData(), readBytes.size());

    // A staging folder left by an unpack that never finished (the app was
    // stopped) is only litter: theme changes unpack one at a time.
    const QDir folder(destination);
    // One that is a link goes as a link.
    for (const QString &stale : folder.entryList({QStringLiteral(".unpack-*")}, QDir::Dirs | QDir::Hidden))
        Sandbox::removeTree(folder.filePath(stale));

    // Beside the destination, so the final moves are renames on one disk.
    QTemporaryDir staging(QDir(destination).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!staging.isValid())
        return fail(error, QStringLiteral("cannot create a staging folder"));
    const auto extractAll = unzipModule().entry<LanyuUnzipEntry>();
    if (!extractAll)
        return fail(error, QStringLiteral("cannot unpack: no unzip module"));
    if (!extractAll(package, staging.path(), error))
        return false;
    // Whole on disk before it takes the theme's place: after a power cut the
    // theme is there complete, or not at all.
    if (!syncThemeTree(staging.path()))
        return fail(error, QStringLiteral("cannot write the theme to disk"));

    const QDir from(staging.path());
    const QDir to(destination);
    const QStringList items = from.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &item : items) {
        if (!swapThemeItemIntoPlace(from.filePath(item), to.filePath(item),
                                    from.filePath(QStringLiteral(".old-") + item)))
            return fail(error, QStringLiteral("cannot move %1 into place").arg(item));
    }
    if (!syncThemeFolderEntries(destination))
        return fail(error, QStringLiteral("cannot write the theme to disk"));
    // What was replaced now lies in the staging folder; links in it go as links.
    Sandbox::removeTree(staging.path());
    return true;
}
