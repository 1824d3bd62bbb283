#pragma once

#include <QString>
#include <QtGlobal>

// Where the push client's local socket lives, and who may use it. Later
// launches on a home hand their messages and addresses (a platform's login
// answer among them) to the app holding it through this socket, so no other
// user of the machine may take its name or stand at either end: it lies in a
// folder only the user can enter, and each end checks the other's user
// before a byte goes either way.
namespace HandOverSocket {

// The longest path a local socket takes (sockaddr_un, its NUL not counted).
inline constexpr qsizetype MaxPathBytes = 107;

// The socket of home, by its real path so that every spelling of one home
// meets at one socket: Library/Sockets/hand-over in the home, or, where that
// path is too long for a socket, lanyu-reader-push-<hash of the home> in
// $XDG_RUNTIME_DIR when that is a folder of this user's (not a link) that
// nobody else can enter. Empty when neither fits. Makes nothing.
QString pathFor(const QString &home);

// pathFor(home), with its place made ready to listen in. The folder: in the
// home a real folder of the app's (Sandbox::ownFolder; a file standing there
// goes as itself), narrowed to the user (0700); the runtime folder as it was
// found. At the socket's name, whatever is no socket goes as itself (a file,
// a link, a pipe, an empty folder). Empty, with *error saying why, when
// there is none to be had: a folder with something in it where the socket
// belongs, or another user's where its folder belongs, is named for the
// reader to remove.
QString prepare(const QString &home, QString *error);

// Whether the process at the other end of a connected local socket runs as
// this process's effective user (SO_PEERCRED: for a listener, the user that
// started listening). *peerUid is the peer's user, -1 when it cannot be told.
bool peerIsOwnUser(qintptr descriptor, qint64 *peerUid = nullptr);

} // namespace HandOverSocket
