// The unzip module, liblanyu-unzip.so: the only code that links minizip.
// The app loads it with the first theme package it unpacks.
#include "ui/theme/ThemePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unzip.h>

#include <cstring>
#include <memory>

namespace {

// minizip reads the package from memory (a resource, or a mapped file):
// nothing is copied out to a file first.
struct MemoryZipStream
{
    // Borrows the package's bytes (the mapped file or the QByteArray read in
    // ThemePackage::unpack), which must stay alive until extractAll returns.
    QByteArrayView bytes;
    // Read offset, kept within [0, bytes.size()] by seekMemoryZip.
    qint64 position = 0;
};

// Ignores the file name and mode and hands back the stream itself as the file handle, so every
// later callback gets the same MemoryZipStream; opening again rewinds it.
voidpf ZCALLBACK openMemoryZip(voidpf opaque, const void *, int)
{
    auto *stream = static_cast<MemoryZipStream *>(opaque);
    stream->position = 0;
    return stream;
}

// Copies no more than what remains: with 100 bytes, position 90 and size 64 it copies 10 and moves
// to 100; at the end it returns 0.
uLong ZCALLBACK readMemoryZip(voidpf, voidpf file, void *buffer, uLong size)
{
    auto *stream = static_cast<MemoryZipStream *>(file);
    const qint64 count = qMin<qint64>(qint64(size), stream->bytes.size() - stream->position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, stream->bytes.data() + stream->position, size_t(count));
    stream->position += count;
    return uLong(count);
}

// Reports nothing written; unpacking only reads.
uLong ZCALLBACK writeMemoryZip(voidpf, voidpf, const void *, uLong)
{
    return 0; // read only
}

ZPOS64_T ZCALLBACK tellMemoryZip(voidpf, voidpf file)
{
    return ZPOS64_T(static_cast<MemoryZipStream *>(file)->position);
}

// Position is base plus an unsigned offset, so from SEEK_END only offset 0 lands inside the bytes;
// any target past the end is refused with -1.
long ZCALLBACK seekMemoryZip(voidpf, voidpf file, ZPOS64_T offset, int origin)
{
    auto *stream = static_cast<MemoryZipStream *>(file);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = stream->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = stream->bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Refusing offsets larger than the package first keeps qint64(offset) from turning negative.
    if (offset > ZPOS64_T(stream->bytes.size()))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > stream->bytes.size())
        return -1;
    stream->position = target;
    return 0;
}

// Nothing to release: the bytes belong to the caller.
int ZCALLBACK closeMemoryZip(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorOfMemoryZip(voidpf, voidpf)
{
    return 0;
}

// A safe relative path for an entry, or an empty text when the entry must be
// refused. Directory entries keep their trailing "/".
QString safeEntryPath(const QString &name)
{
    // Refuses backslashes, NULs, a leading "/" and a drive letter such as "C:x": "img/a.png" and
    // "dir/" pass, "../x" and "a/../b" do not.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String(".."))
            return {};
        // An empty part is allowed only last, which is the trailing "/" of a directory entry.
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

// Deleter for the unique_ptr below, so every early return closes the archive.
struct ZipCloser
{
    void operator()(void *zip) const { unzClose(zip); }
};

bool extractAll(QByteArrayView package, const QString &into, QString *error)
{
    MemoryZipStream stream{package};
    zlib_filefunc64_def reader{openMemoryZip, readMemoryZip,  writeMemoryZip,   tellMemoryZip,
                               seekMemoryZip, closeMemoryZip, errorOfMemoryZip, &stream};
    // The name is passed to openMemoryZip, which ignores it.
    std::unique_ptr<void, ZipCloser> zip(unzOpen2_64("package", &reader));
    if (!zip)
        return fail(error, QStringLiteral("cannot open the package"));
    // An archive with no entries succeeds with nothing written.
    int rc = unzGoToFirstFile(zip.get());
    if (rc == UNZ_END_OF_LIST_OF_FILE)
        return true;
    const QDir root(into);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char nameBuffer[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(error, QStringLiteral("cannot read an entry"));
        // A name of 1024 bytes or more did not fit the buffer whole, so the entry is refused
        // instead of being written under a cut-off name.
        if (info.size_filename >= sizeof nameBuffer)
            return fail(error, QStringLiteral("entry name too long"));
        const QString name = QString::fromUtf8(nameBuffer, qsizetype(info.size_filename));
        const QString relative = safeEntryPath(name);
        if (relative.isEmpty())
            return fail(error, QStringLiteral("unsafe entry refused: %1").arg(name));

        const QString target = root.filePath(relative);
        // Directory entries only create their folder; a file's parent folder is created too, since
        // a zip may list files without their directories.
        if (relative.endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(relative))
                return fail(error, QStringLiteral("cannot create %1").arg(relative));
        } else {
            if (!QFileInfo(target).dir().mkpath(QStringLiteral(".")))
                return fail(error, QStringLiteral("cannot create the folder of %1").arg(relative));
            if (unzOpenCurrentFile(zip.get()) != UNZ_OK)
                return fail(error, QStringLiteral("cannot open entry %1").arg(relative));
            // Closes the open entry on any early return; it is dismissed before the explicit close
            // so that close, and its CRC result, happens once.
            auto closeEntry = qScopeGuard([&] { unzCloseCurrentFile(zip.get()); });
            // Plainly: the staging folder is synced once when whole, and its
            // rename is what makes the theme appear.
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly))
                return fail(error, QStringLiteral("cannot write %1").arg(relative));
            char buffer[64 * 1024];
            int read = 0;
            // 64 KiB at a time; a negative count is a decompression error.
            while ((read = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
                if (out.write(buffer, read) != read)
                    return fail(error, QStringLiteral("cannot write %1").arg(relative));
            }
            if (read < 0)
                return fail(error, QStringLiteral("corrupt entry %1").arg(relative));
            closeEntry.dismiss();
            if (unzCloseCurrentFile(zip.get()) != UNZ_OK) // checks the entry's CRC
                return fail(error, QStringLiteral("corrupt entry %1").arg(relative));
            // Surfaces a failed write now, while the reason can still be reported.
            if (!out.flush())
                return fail(error, QStringLiteral("cannot write %1").arg(relative));
        }
        rc = unzGoToNextFile(zip.get());
    }
    // The loop also stops on errors; only reaching the end of the list means every entry was read.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return fail(error, QStringLiteral("corrupt package"));
    return true;
}

} // namespace

// C linkage keeps the exported name plain, so it can be looked up as LANYU_UNZIP_ENTRY; its
// signature must match LanyuUnzipEntry.
extern "C" Q_DECL_EXPORT bool lanyuUnzipAll(QByteArrayView package, const QString &into, QString *error)
{
    return extractAll(package, into, error);
}
