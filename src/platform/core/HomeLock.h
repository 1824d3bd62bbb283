#pragma once

#include <QString>

#include <optional>

// A home is held by one app at a time. The holder keeps a lock on a file of
// the home (Library/lanyu-reader.lock) for its whole life; a later launch on
// the same home finds it held and hands over to the holder instead of running.
//
// The lock is the kernel's (flock), not a file's presence: it goes with the
// process however the process ends (a crash, kill -9), so a lock file left
// behind by a process that is gone is simply locked again, and no pid is read
// or trusted. The descriptor is closed on exec, so no child keeps the home.
// The file is made like every file of the app: 0600, never through a link. It
// is the app's only when it is a plain file of the user's with no other name:
// anything else standing there (a link, a pipe, an empty folder, a hard link
// to a file elsewhere, another user's file) is removed first, never changed,
// and never while a launch holds it; a folder that is not empty is refused
// with a message naming it.
class HomeLock
{
public:
    enum class State {
        Held,          // this object holds the home
        HeldByAnother, // another holder (another process, or another HomeLock) has it
        Failed,        // the lock cannot be had: errorText() says why
    };

    // Nothing is taken before tryLock().
    explicit HomeLock(const QString &home);
    // Lets the home go.
    ~HomeLock();
    HomeLock(const HomeLock &) = delete;
    HomeLock &operator=(const HomeLock &) = delete;

    // Tries once, without waiting. Held again when already held.
    State tryLock();
    bool isHeld() const { return m_fd >= 0; }
    QString errorText() const { return m_error; }
    QString fileName() const { return m_fileName; }

    static QString fileNameIn(const QString &home);

private:
    std::optional<State> clearPlace();

    QString m_home;
    QString m_fileName;
    QString m_error;
    int m_fd = -1;
};
