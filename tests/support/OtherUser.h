#pragma once

#include <functional>

#include <sys/types.h>

// What another local user of the machine can do to the app's files and
// sockets, played by a child process that drops to that user. Only root can
// drop to another user: tests skip where this process is not root.
namespace lanyu::test {

// The other user: nobody.
inline constexpr uid_t OtherUid = 65534;
inline constexpr gid_t OtherGid = 65534;

bool canActAsOtherUser();

// In a forked child: becomes the other user for good, groups and all.
// Async-signal-safe.
bool becomeOtherUser();

// A forked child process running work, whose result is its exit status. The
// test process has threads, so work makes only async-signal-safe calls (plain
// system calls, no allocation, no Qt). The child is killed and reaped when
// this goes, should it still run.
class ForkedChild
{
public:
    explicit ForkedChild(const std::function<int(ForkedChild &)> &work);
    ~ForkedChild();
    ForkedChild(const ForkedChild &) = delete;
    ForkedChild &operator=(const ForkedChild &) = delete;

    bool started() const { return m_pid > 0; }
    // In the child: tells the parent it is ready (it listens, say).
    void tellReady();
    // In the parent: waits up to timeoutMs for tellReady(); false when the
    // child ended first or did not tell in time.
    bool waitReady(int timeoutMs);
    // In the parent: whether the child has ended (it is reaped then).
    bool hasEnded();
    // Its exit status once ended; -1 when it did not end by itself.
    int exitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    int m_ready[2] = {-1, -1};
    bool m_ended = false;
    int m_exitCode = -1;
};

} // namespace lanyu::test
