#pragma once

#include <QList>

#include <functional>
#include <thread>

#include <sys/types.h>

// The connections an engine opened to its speech service, watched from a
// thread of their own while the engine lives. speech-dispatcher's client
// gives no word when the service goes away (a restart, a crash): an
// utterance under way would never end. This process speaks with nothing
// else, so every socket the engine opened as it was made is the service's,
// however the service was named (a path through links, TCP). Each is watched
// through a duplicate of its own, so a number the client closes and reuses
// cannot hide its end; the watch sleeps in poll() until one hangs up.
class ServiceWatch
{
public:
    struct Socket
    {
        int fd;
        dev_t device;
        ino_t inode;
        bool operator==(const Socket &) const = default;
    };

    ServiceWatch() = default;
    ~ServiceWatch();
    ServiceWatch(const ServiceWatch &) = delete;
    ServiceWatch &operator=(const ServiceWatch &) = delete;

    // The sockets this process has open now.
    static QList<Socket> openSockets();

    // Watches the sockets opened since `before` (none: nothing to watch).
    // `lost` runs once, on the watch's thread, when one has closed.
    void start(const QList<Socket> &before, std::function<void()> lost);

private:
    void run();

    QList<int> m_watched; // duplicates of the service's sockets
    int m_wake[2] = {-1, -1};
    std::function<void()> m_lost;
    std::thread m_thread;
};
