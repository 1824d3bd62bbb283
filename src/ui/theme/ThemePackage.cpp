#include "ui/theme/ThemePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unzip.h>

#include <memory>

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
            QSaveFile out(target);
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
            if (!out.commit())
                return fail(error, QStringLiteral("cannot write %1").arg(relative));
        }
        rc = unzGoToNextFile(zip.get());
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return fail(error, QStringLiteral("corrupt package"));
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

    const QDir from(staging.path());
    const QDir to(destination);
    for (const QString &item : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!removePath(to.filePath(item)))
            return fail(error, QStringLiteral("cannot replace %1").arg(item));
        if (!QDir().rename(from.filePath(item), to.filePath(item)))
            return fail(error, QStringLiteral("cannot move %1 into place").arg(item));
    }
    return true;
}
