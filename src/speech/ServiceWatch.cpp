/*
 * Watches the engine's connections to the speech service on a thread of its own and calls a
 * callback when one of them ends. start takes the sockets opened since an earlier openSockets
 * snapshot, duplicates each one, makes a wake pipe and starts run. run polls the pipe and the
 * duplicates with no timeout. The destructor writes to the pipe to end the thread, joins it, and
 * only then closes the duplicates and the pipe.
 */
#include "speech/ServiceWatch.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

ServiceWatch::~ServiceWatch()
{
    // The thread is joinable only when start got as far as making it. A watch that made no thread
    // just closes its descriptors.
    if (m_thread.joinable()) {
        const char stop = 's';
        // Any byte wakes run. The write is retried only when a signal interrupted it.
        while (write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    // Closed after the join, so run never polls a number that has been closed.
    for (const int fd : std::as_const(m_watched))
        close(fd);
    // -1 marks a pipe end that was never made.
    for (const int fd : m_wake) {
        if (fd >= 0)
            close(fd);
    }
}

QList<ServiceWatch::Socket> ServiceWatch::openSockets()
{
    QList<Socket> open;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return open;
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        struct stat status
        {};
        if (fstat(int(fd), &status) == 0 && S_ISSOCK(status.st_mode))
            open.append({int(fd), status.st_dev, status.st_ino});
    }
    closedir(dir);
    return open;
}

void ServiceWatch::start(const QList<Socket> &before, std::function<void()> lost)
{
    for (const Socket &socket : openSockets()) {
        if (before.contains(socket))
            continue;
        // A failed duplicate is simply not watched. Close-on-exec keeps the copy out of any child
        // process.
        const int copy = fcntl(socket.fd, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0)
            m_watched.append(copy);
    }
    // If nothing is watched, or the pipe fails, no thread starts and m_lost is never set. Any
    // duplicates stay in m_watched until the destructor closes them.
    if (m_watched.isEmpty() || pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_lost = std::move(lost);
    m_thread = std::thread([this] { run(); });
}

void ServiceWatch::run()
{
    std::vector<pollfd> fds;
    // Slot 0 is the wake pipe. Slots from 1 on are the duplicates, in m_watched's order.
    fds.push_back({m_wake[0], POLLIN, 0});
    for (const int fd : std::as_const(m_watched))
        fds.push_back({fd, POLLRDHUP, 0});
    for (;;) {
        // No timeout: the kernel wakes the watch when a socket hangs up, or
        // when the watch is ended.
        const int ready = poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the pipe, whether data or its other end closing, ends the watch without
        // calling m_lost.
        if (fds.front().revents != 0)
            return;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds.at(i).revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) {
                // Called at most once, because the thread returns right after.
                m_lost();
                return;
            }
        }
    }
}
