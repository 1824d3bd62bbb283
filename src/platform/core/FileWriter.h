#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

#include <sys/types.h>

class QFile;
struct FileStamp;

// Writing the app's files in its home without writing through what stands
// at a file's place when it is opened: a symbolic link there goes as itself
// (what it points to is never opened, its folder never written into), and so
// do a file with a second name (a hard link to a file elsewhere) and another
// user's file; an empty folder there is removed, and one with something in
// it set aside as "<place>.damaged-N"; the file is written in the home, and
// the log says what went. Every writer of the home goes through here, or
// writes a file it has just made under a name of its own (O_EXCL) and renames
// it into place. A process of the user's own that changes the home while a
// file is written (a folder swapped for a link) is not defended against: it
// holds the user's rights already.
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
// replaces a link standing there, never what it points to (a file with a
// second name, another user's file: their name there only), and the log
// says so. A folder standing there is taken away first, as openOwnFile has
// it. A crash leaves the old file or the new one, never a part of one. The
// folder must exist. False, with *error, when nothing was written.
bool replace(const QString &path, QByteArrayView data, const ReplaceOptions &options = {}, QString *error = nullptr);

// A file opened to be written where it stands.
struct InPlaceFile
{
    int fd = -1;           // the caller's to close; -1 when it could not be opened
    bool madeAnew = false; // what stood there went, and this is a new, empty file
    QString cleared;       // what went, for the caller's log; empty when nothing had to
    QString error;         // why it could not be opened
    int errorNumber = 0;   // and the errno of it
};

// Opens path to be written where it stands (flags: O_WRONLY or O_RDWR, with
// O_APPEND or O_TRUNC), as a regular file of the user's with no other name,
// making it when missing. What stands there that is not such a file is
// taken away as itself and a new file (0600) made in its place: a link (what
// it points to stays), a pipe or other non-file, a file with a second name (a
// hard link to a file elsewhere, which stays as it was), another user's file,
// and a folder (removed when empty; else kept, renamed to the first free
// "<path>.damaged-N"). The open never follows a link nor waits on a pipe, and
// what was opened is judged (fstat), so nothing put there between a look and
// the open is written into; nor is anything truncated before it is judged. A
// failure that is not about what stands there (no folder, a folder the user
// may not write to, a read-only or full file system) fails at once, with the
// open's own errno; the place is looked at again only when something came
// or went there meanwhile, and a file of the user's made there meanwhile (by
// another opener of the app) is taken.
InPlaceFile openOwnFile(const QString &path, int flags, mode_t mode = 0600);

// openOwnFile into file (mode holds WriteOnly, with Append or Truncate).
// *madeAnew, when given, tells whether what stood there went and the file
// is new; what went is logged. False, with *error, when it cannot be opened.
bool openInPlace(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error = nullptr,
                 bool *madeAnew = nullptr);

// What stands at path that openOwnFile would not take as it is (a link, a
// non-file, a file with a second name, another user's file), in words; empty
// when a regular file of the user's with no other name, a folder or nothing
// is there.
QString strangerAt(const QString &path);

// For a library that opens its file by name and follows links (SQLite):
// what stands at path that openOwnFile would not take is taken away as
// openOwnFile has it (a folder too), so the library makes its file in the
// home. Says what it found there and did, for the caller's log; empty when
// nothing had to go. It logs nothing itself.
QString clearPlaceFor(const QString &path);

// For that library once it has opened path as fd (with flags): when what it
// opened is not a regular file of the user's with no other name (something
// took the place after clearPlaceFor looked), or no longer stands at path
// (something took its place since), fd is turned (dup2) to the file that
// openOwnFile opens there, so the library writes in the home. Says what it
// did, as clearPlaceFor; logs nothing.
QString keepToOwnFile(int fd, const QString &path, int flags);

} // namespace FileWriter
