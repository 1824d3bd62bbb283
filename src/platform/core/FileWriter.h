#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

class QFile;
struct FileStamp;

// Writing the app's files in its home without writing through what stands
// at a file's place: a symbolic link there goes as itself (what it points to
// is never opened, its folder never written into) and the file is written in
// the home. Every writer of the home goes through here, or writes a file it
// has just made under a name of its own (O_EXCL) and renames it into place.
namespace FileWriter {

struct ReplaceOptions
{
    // Data larger than this is not written and the file already there stays
    // (0: no bound): a file read back whole with a bound is never written
    // past it.
    qint64 maxBytes = 0;
    // A cache that can be fetched again need not reach the disk before it
    // takes its place.
    bool syncToDisk = true;
    // When set, the stamp of the file this call put at path; none when it is
    // not known (another writer replaced the file at once).
    std::optional<FileStamp> *written = nullptr;
};

// Replaces the file at path with data in one step: data is written to a new
// file (0600) in the same folder, which rename(2) puts in place; rename
// replaces a link standing there, never what it points to. A crash leaves
// the old file or the new one, never a part of one. The folder must exist.
// False, with *error, when nothing was written.
bool replace(const QString &path, QByteArrayView data, const ReplaceOptions &options = {}, QString *error = nullptr);

// Opens the file at path to be written where it stands (mode holds
// WriteOnly, with Append or Truncate), making it (0600) when missing. What
// stands there that is no regular file or folder (a link, a pipe, a device)
// is removed as itself first, and the open never follows a link nor waits on
// a pipe. False, with *error, when it cannot be opened as a regular file.
bool openInPlace(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error = nullptr);

// For a library that opens its file by name and follows links (the log's,
// the database's): what stands at path that is no regular file or folder is
// removed as itself, so the library makes its file in the home. Says what it
// found there and did, for the caller's log; empty when nothing had to go.
// It logs nothing itself: the log's own file is opened through it.
QString clearPlaceFor(const QString &path);

} // namespace FileWriter
