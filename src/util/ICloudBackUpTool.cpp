/*
 * Keeps files out of backups by setting an extended attribute to "false". For a folder whose file
 * system refuses the attribute, it writes a cache-directory tag file instead, and the check
 * accepts either mark.
 */
#include "util/ICloudBackUpTool.h"

#include "platform/core/FileWriter.h"
#include "util/UtilLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {
constexpr const char *attributeName = "user.xdg.robots.backup";
constexpr const char *cacheTagName = "CACHEDIR.TAG";
// The signature line the cache-directory tag begins with.
constexpr const char *cacheTagSignature = "Signature: 8a477f597d28d172789f06886806bc55\n"
                                          "# This folder holds caches of the 澜屿晨报 reader.\n";

bool writeCacheTag(const QString &folder)
{
    const QString tag = QDir(folder).filePath(QString::fromLatin1(cacheTagName));
    // A link standing there is no tag: it goes as itself.
    const QFileInfo there(tag);
    // Any regular file already there counts as the tag, whatever it holds, so it is not rewritten.
    if (there.isFile() && !there.isSymLink())
        return true;
    return FileWriter::replace(tag, cacheTagSignature);
}
} // namespace

bool ICloudBackUpTool::addSkipBackupAttributeToItemAtURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        qCWarning(lcUtil).noquote() << QStringLiteral("Error excluding %1 from backup %2")
                                           .arg(info.fileName(), QStringLiteral("no such file or folder"));
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    // The five bytes of "false" are stored without a terminating zero, and flags 0 create or
    // replace the attribute.
    const bool marked = ::setxattr(native.constData(), attributeName, "false", 5, 0) == 0;
    // errno is read now, before the tag write can change it.
    const QString error = marked ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    // A file system without user attributes still lets a folder carry the tag.
    if (marked || (info.isDir() && writeCacheTag(path)))
        return true;
    qCWarning(lcUtil).noquote() << QStringLiteral("Error excluding %1 from backup %2").arg(info.fileName(), error);
    return false;
}

bool ICloudBackUpTool::isExcludedFromBackup(const QString &path)
{
    char value[8] = {};
    const QByteArray native = QFile::encodeName(path);
    // One byte is kept free so value stays terminated; a longer value does not fit and counts as
    // unmarked.
    const ssize_t n = ::getxattr(native.constData(), attributeName, value, sizeof value - 1);
    if (n == 5 && std::strncmp(value, "false", 5) == 0)
        return true;
    return QFileInfo(path).isDir() && QFileInfo::exists(QDir(path).filePath(QString::fromLatin1(cacheTagName)));
}
