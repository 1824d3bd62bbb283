#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// Who besides the user may enter or write to a folder of the app's, and a
// folder narrowed to its user: the one place the home's checks (Sandbox)
// and the hand-over socket's folder (HandOverSocket) look and narrow.
namespace FolderAccess {

// The bits of anyone but the entry's user. With an access list they show
// its mask, which bounds every named entry but the user's own.
inline constexpr mode_t OpenBits = S_IRWXG | S_IRWXO;

// Whether the group is the user's private group: the user's own primary
// group, of the user's name, with no members listed (as Debian makes one for
// every user, whose folders then come with the group's write bit). Its
// write bit lets nobody else in.
bool isPrivateGroupOfUser(gid_t group);

// Who else may write to the folder at path, whose status was looked at:
// empty when nobody but the user may; else what lets them, for a message
// ("mode 0777", "its access list lets user 12345 write"). The group's write
// bit, and a named group's in the folder's access list, count only when the
// group is not the user's private group; a named entry counts only as far
// as the list's mask lets it. A file system that keeps no access lists is
// judged by the mode alone; one whose list cannot be read counts as open.
QString otherWriters(const QString &path, const struct stat &status);

// Whether path is a folder itself (not a link), of this user's, that nobody
// else can enter: no group or other bits, so no named entry either.
bool isPrivateFolder(const QString &path);

// Takes the group and other bits off the folder at path (its special bits
// stay), through the folder itself, never through a link; when looked is
// given, only while path still names the folder looked at. True when the
// folder is the user's and nobody else can enter it now; *narrowed says
// whether it was changed.
bool narrowFolder(const QString &path, const struct stat *looked = nullptr, bool *narrowed = nullptr);

// Takes the group and other bits off the entry open as descriptor, whose
// status is status: a descriptor opened only for its path (O_PATH) too,
// through its name in /proc, which leads to that very entry.
bool narrowOpenEntry(int descriptor, const struct stat &status);

} // namespace FolderAccess
