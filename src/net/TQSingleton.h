#pragma once

#include "store/Channels.h"

#include <memory>
#include <optional>

class DispatchQueue;

// Process-wide state: the serial sign-in queue and the channel on screen.
class TQSingleton
{
public:
    // Created on first use, from any thread; destroyed with the application
    // object, after which the next use creates a new one.
    static TQSingleton *share();

    // The serial queue "tessioSignInQueue"; every sign-in runs on it.
    DispatchQueue &signInSerialQueue() { return *m_signInSerialQueue; }

    // The channel whose news list is on screen (main thread only).
    const std::optional<Channels> &channel() const { return m_channel; }
    void setChannel(const std::optional<Channels> &channel) { m_channel = channel; }

    int netWorkStatus() const { return m_netWorkStatus; }
    void setNetWorkStatus(int status) { m_netWorkStatus = status; }

    ~TQSingleton();

private:
    TQSingleton();
    std::unique_ptr<DispatchQueue> m_signInSerialQueue;
    std::optional<Channels> m_channel;
    int m_netWorkStatus = 0;
};
