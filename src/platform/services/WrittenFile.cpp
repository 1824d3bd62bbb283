/*
 * Checks the path with lstat, so a link is judged as itself, and requires a regular file whose
 * device and inode match the stamp.
 */
#include "platform/services/WrittenFile.h"

#include <QFile>

#include <sys/stat.h>

namespace WrittenFile {

bool isStillAt(const QString &path, const std::optional<FileStamp> &written)
{
    struct stat status
    {};
    return written && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           quint64(status.st_dev) == written->device && quint64(status.st_ino) == written->inode;
}

} // namespace WrittenFile
