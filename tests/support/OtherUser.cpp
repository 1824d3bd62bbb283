/*
 * Runs test work in a forked child, with a close-on-exec pipe through which the child signals
 * readiness; the parent polls it, reaps the child without blocking, and kills and reaps it on
 * destruction. The root check and the drop to another user use plain system calls.
 */
#include "support/OtherUser.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

bool lanyu::test::canActAsOtherUser()
{
    return ::geteuid() == 0;
}

bool lanyu::test::becomeOtherUser()
{
    // Groups are cleared first, then the gid, then the uid, since after setresuid the process can
    // no longer change its groups; the final geteuid check confirms the switch.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(OtherGid, OtherGid, OtherGid) == 0 &&
           ::setresuid(OtherUid, OtherUid, OtherUid) == 0 && ::geteuid() == OtherUid;
}

lanyu::test::ForkedChild::ForkedChild(const std::function<int(ForkedChild &)> &work)
{
    // When the pipe fails no child is forked and m_pid stays -1, so started() is false.
    if (::pipe2(m_ready, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(m_ready[0]);
        ::_exit(work(*this));
    }
    ::close(m_ready[1]);
    // The parent closes its write end, leaving the child as the only writer.
    m_ready[1] = -1;
}

lanyu::test::ForkedChild::~ForkedChild()
{
    if (m_pid > 0 && !hasEnded()) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_ready[0] >= 0)
        ::close(m_ready[0]);
}

void lanyu::test::ForkedChild::tellReady()
{
    const char byte = 'r';
    [[maybe_unused]] const ssize_t written = ::write(m_ready[1], &byte, 1);
}

bool lanyu::test::ForkedChild::waitReady(int timeoutMs)
{
    if (m_pid <= 0)
        return false;
    pollfd ready{m_ready[0], POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) != 1)
        return false;
    char byte = 0;
    return ::read(m_ready[0], &byte, 1) == 1;
}

bool lanyu::test::ForkedChild::hasEnded()
{
    if (m_pid <= 0 || m_ended)
        return true;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_ended = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}
