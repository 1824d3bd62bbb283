/*
 * Tells whether the speech service's connection is gone, without calling the client library.
 * openNow snapshots the sockets this process has open, read from /proc/self/fd, with each socket's
 * device and inode. openedSince takes a later snapshot and keeps the sockets that were not in the
 * earlier one and whose peer is the service's Unix socket path. anyClosed then polls each kept
 * socket and checks that its number still names the same file. The first snapshot must come before
 * the engine connects and openedSince after it, so that only the engine's new sockets are kept.
 */
#include "speech/ServiceSockets.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// How the client library names its service's socket: SPEECHD_ADDRESS
// "unix_socket:PATH", else speechd.sock in the user's runtime folder.
const QByteArray kAddressVariable = QByteArrayLiteral("SPEECHD_ADDRESS");
// The text after this prefix in SPEECHD_ADDRESS is the socket path, and it is compared exactly.
const QByteArray kUnixMethod = QByteArrayLiteral("unix_socket:");
const QByteArray kDefaultSocket = QByteArrayLiteral("/speech-dispatcher/speechd.sock");

// True only for a Unix socket whose peer path matches the service's address. An unnamed or
// abstract peer gives an empty path and false.
bool connectedToService(int fd)
{
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.sun_family != AF_UNIX)
        return false;
    // The path need not end in a zero byte, so strnlen stops at the room the kernel reported. For
    // example, a length equal to offsetof(sun_path) leaves room 0 and an empty path.
    const std::size_t pathRoom =
        length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
    const QByteArray path(peer.sun_path, qsizetype(strnlen(peer.sun_path, pathRoom)));
    if (path.isEmpty())
        return false;
    const QByteArray address = qgetenv(kAddressVariable.constData());
    // A SPEECHD_ADDRESS that holds only the prefix, or names another method, falls back to the
    // default socket check.
    if (address.startsWith(kUnixMethod) && address.size() > kUnixMethod.size())
        return path == address.mid(kUnixMethod.size());
    // Matched by suffix, because the runtime folder in front of it differs from user to user.
    return path.endsWith(kDefaultSocket);
}

} // namespace

ServiceSockets ServiceSockets::openNow()
{
    ServiceSockets open;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return open;
    // The directory stream holds a descriptor of its own, which would otherwise show up in the
    // listing.
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips . and .. and any name that is not wholly digits.
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        struct stat status
        {};
        // A number closed between readdir and fstat fails fstat and is left out.
        if (fstat(int(fd), &status) == 0 && S_ISSOCK(status.st_mode))
            open.m_sockets.append({int(fd), status.st_dev, status.st_ino});
    }
    closedir(dir);
    return open;
}

ServiceSockets ServiceSockets::openedSince(const ServiceSockets &before)
{
    ServiceSockets opened;
    for (const Socket &socket : openNow().m_sockets) {
        // Equality compares fd, device and inode, so a number that now belongs to another socket
        // counts as newly opened.
        if (!before.m_sockets.contains(socket) && connectedToService(socket.fd))
            opened.m_sockets.append(socket);
    }
    return opened;
}

bool ServiceSockets::anyClosed() const
{
    for (const Socket &socket : m_sockets) {
        // Polled first: a number closed and reused after the poll still
        // shows below as another file.
        pollfd state{socket.fd, POLLRDHUP, 0};
        int ready = 0;
        do
            ready = poll(&state, 1, 0);
        while (ready < 0 && errno == EINTR);
        // A zero timeout makes this a check rather than a wait. POLLNVAL means the number is no
        // longer open, and a poll error also counts as closed.
        if (ready < 0 || (state.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)))
            return true;
        struct stat status
        {};
        // A number that now names another file, or another socket, differs in device or inode.
        if (fstat(socket.fd, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_dev != socket.device ||
            status.st_ino != socket.inode)
            return true;
    }
    // An empty set reports false.
    return false;
}
