/*
 * Measures sizes on disk. folderSizeAtPath walks every entry below a folder, hidden and system
 * ones included, sums their sizes and reports megabytes.
 */
#include "util/VqFileTools.h"

#include <QDirIterator>
#include <QFileInfo>

qint64 VqFileTools::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

float VqFileTools::folderSizeAtPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return 0;
    qint64 bytes = 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Links count with their own entry, never with what they point to.
        const QFileInfo info = it.fileInfo();
        bytes += info.isSymLink() ? 0 : info.size();
    }
    // Example: 3145728 bytes give 3.0.
    return float(bytes) * (1.0f / 1048576.0f);
}
