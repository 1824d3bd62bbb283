#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells one version of a file from another without opening it: its
// device and inode (a file replaced by a rename has another inode), its size
// and its modification and change times (a file written in place has others).
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;

    // The stamp of the file at path now; none when there is no such file.
    static std::optional<FileStamp> of(const QString &path);
    // The stamp of an open file.
    static std::optional<FileStamp> ofDescriptor(int fd);
};
