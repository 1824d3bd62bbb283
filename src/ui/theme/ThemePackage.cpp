#include "ui/theme/ThemePackage.h"

#include "platform/core/LibraryModule.h"
#include "platform/core/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>
#include <vector>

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
bool syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Puts everything below root on disk: the writing back of every file is
// started first, so that the file system commits them together, then each
// file is waited for, then the folders, deepest first.
bool syncTree(const QString &root)
{
    QStringList files;
    QStringList folders{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        (it.fileInfo().isDir() ? folders : files).append(path);
    }
    std::vector<int> descriptors;
    auto closeAll = qScopeGuard([&] {
        for (int fd : descriptors)
            ::close(fd);
    });
    for (const QString &path : std::as_const(files)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        descriptors.push_back(fd);
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (int fd : descriptors) {
        if (::fsync(fd) != 0)
            return false;
    }
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : std::as_const(folders)) {
        if (!syncFolder(folder))
            return false;
    }
    return true;
}

} // namespace

bool ThemePackage::unpack(const QString &zipPath, const QString &destination, QString *error)
{
    // Never unpacked through a link standing for the folder.
    if (!Sandbox::ownFolder(destination))
        return fail(error, QStringLiteral("cannot create the theme folder"));

    // minizip reads files only: a package inside the app's resources is
    // copied out first.
    QString zipFile = zipPath;
    std::unique_ptr<QTemporaryFile> copy;
    if (zipPath.startsWith(QLatin1Char(':')) || zipPath.startsWith(QLatin1String("qrc:"))) {
        QFile source(zipPath);
        if (!source.exists())
            return fail(error, QStringLiteral("no package"));
        copy.reset(QTemporaryFile::createNativeFile(source));
        if (!copy)
            return fail(error, QStringLiteral("cannot read the package"));
        zipFile = copy->fileName();
    } else if (!QFileInfo::exists(zipFile)) {
        return fail(error, QStringLiteral("no package"));
    }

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
    if (!extractAll(zipFile, staging.path(), error))
        return false;
    // Whole on disk before it takes the theme's place: after a crash the
    // theme is there complete, or not at all.
    if (!syncTree(staging.path()))
        return fail(error, QStringLiteral("cannot write the theme to disk"));

    const QDir from(staging.path());
    const QDir to(destination);
    for (const QString &item : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!Sandbox::removeTree(to.filePath(item)))
            return fail(error, QStringLiteral("cannot replace %1").arg(item));
        if (!QDir().rename(from.filePath(item), to.filePath(item)))
            return fail(error, QStringLiteral("cannot move %1 into place").arg(item));
    }
    if (!syncFolder(destination))
        return fail(error, QStringLiteral("cannot write the theme to disk"));
    return true;
}
