#include "ui/theme/ThemePackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unzip.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A safe relative path for an entry, or an empty text when the entry must be
// refused. Directory entries keep their trailing "/".
QString safeEntryPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String(".."))
            return {};
        if (part.isEmpty() && i != parts.size() - 1)
            return {}; // "a//b"
    }
    return name;
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

struct ZipCloser
{
    void operator()(void *zip) const { unzClose(zip); }
};

bool extractAll(const QString &zipFile, const QString &into, QString *error)
{
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(QFile::encodeName(zipFile).constData()));
    if (!zip)
        return fail(error, QStringLiteral("cannot open the package"));
    int rc = unzGoToFirstFile(zip.get());
    if (rc == UNZ_END_OF_LIST_OF_FILE)
        return true;
    const QDir root(into);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char nameBuffer[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(error, QStringLiteral("cannot read an entry"));
        if (info.size_filename >= sizeof nameBuffer)
            return fail(error, QStringLiteral("entry name too long"));
        const QString name = QString::fromUtf8(nameBuffer, qsizetype(info.size_filename));
        const QString relative = safeEntryPath(name);
        if (relative.isEmpty())
            return fail(error, QStringLiteral("unsafe entry refused: %1").arg(name));

        const QString target = root.filePath(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(relative))
                return fail(error, QStringLiteral("cannot create %1").arg(relative));
        } else {
            if (!QFileInfo(target).dir().mkpath(QStringLiteral(".")))
                return fail(error, QStringLiteral("cannot create the folder of %1").arg(relative));
            if (unzOpenCurrentFile(zip.get()) != UNZ_OK)
                return fail(error, QStringLiteral("cannot open entry %1").arg(relative));
            auto closeEntry = qScopeGuard([&] { unzCloseCurrentFile(zip.get()); });
            // Plainly: the staging folder is synced once when whole, and its
            // rename is what makes the theme appear.
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly))
                return fail(error, QStringLiteral("cannot write %1").arg(relative));
            char buffer[64 * 1024];
            int read = 0;
            while ((read = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
                if (out.write(buffer, read) != read)
                    return fail(error, QStringLiteral("cannot write %1").arg(relative));
            }
            if (read < 0)
                return fail(error, QStringLiteral("corrupt entry %1").arg(relative));
            closeEntry.dismiss();
            if (unzCloseCurrentFile(zip.get()) != UNZ_OK) // checks the entry's CRC
                return fail(error, QStringLiteral("corrupt entry %1").arg(relative));
            if (!out.flush())
                return fail(error, QStringLiteral("cannot write %1").arg(relative));
        }
        rc = unzGoToNextFile(zip.get());
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return fail(error, QStringLiteral("corrupt package"));
    return true;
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

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

bool ThemePackage::unpack(const QString &zipPath, const QString &destination, QString *error)
{
    if (!QDir().mkpath(destination))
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
    for (const QString &stale : folder.entryList({QStringLiteral(".unpack-*")}, QDir::Dirs | QDir::Hidden))
        QDir(folder.filePath(stale)).removeRecursively();

    // Beside the destination, so the final moves are renames on one disk.
    QTemporaryDir staging(QDir(destination).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!staging.isValid())
        return fail(error, QStringLiteral("cannot create a staging folder"));
    if (!extractAll(zipFile, staging.path(), error))
        return false;
    // Whole on disk before it takes the theme's place: after a crash the
    // theme is there complete, or not at all.
    if (!syncTree(staging.path()))
        return fail(error, QStringLiteral("cannot write the theme to disk"));

    const QDir from(staging.path());
    const QDir to(destination);
    for (const QString &item : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!removePath(to.filePath(item)))
            return fail(error, QStringLiteral("cannot replace %1").arg(item));
        if (!QDir().rename(from.filePath(item), to.filePath(item)))
            return fail(error, QStringLiteral("cannot move %1 into place").arg(item));
    }
    if (!syncFolder(destination))
        return fail(error, QStringLiteral("cannot write the theme to disk"));
    return true;
}
