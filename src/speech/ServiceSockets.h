#pragma once

#include <QList>

#include <sys/types.h>

// The sockets by which an engine talks to speech-dispatcher, noted as the
// engine is made. The service's client library gives no word when the
// service goes away (a restart, an upgrade): its reader thread closes the
// connection, and the next call on it dereferences a missing reply and takes
// the process down. A socket the service has hung up on, or whose number
// now names another file, tells that it has gone before anything calls the
// library.
class ServiceSockets
{
public:
    // The sockets this process has open now.
    static ServiceSockets openNow();
    // Those of now that were not open in `before` and are connected to the
    // speech service's address (SPEECHD_ADDRESS's socket, else the default
    // one in the user's runtime folder). A service reached otherwise is not
    // watched.
    static ServiceSockets openedSince(const ServiceSockets &before);

    bool isEmpty() const { return m_sockets.isEmpty(); }
    // Whether one of them has closed: hung up on or in error, or its number
    // closed or reused. Touches no library and waits for nothing, so any
    // thread may ask.
    bool anyClosed() const;

private:
    struct Socket
    {
        int fd;
        dev_t device;
        ino_t inode;
        bool operator==(const Socket &) const = default;
    };

    QList<Socket> m_sockets;
};
