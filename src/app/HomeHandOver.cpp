#include "app/HomeHandOver.h"

#include "platform/core/QuitSignals.h"
#include "platform/core/Sandbox.h"
#include "platform/services/HandOverSocket.h"
#include "platform/services/PushClient.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

using Delivery = PushClient::Delivery;
using Kind = HomeHandOver::Outcome::Kind;

// A socket that is there answers a connection at once.
constexpr int ConnectTimeoutMs = 500;
// How often a launch looks again for the holder's socket (or a free lock).
constexpr unsigned long RetryMs = 100;

HomeHandOver::Outcome failed(const QString &message)
{
    return {Kind::Failed, 1, message};
}

HomeHandOver::Outcome notDelivered(Delivery delivery, const QString &what)
{
    const QString home = Sandbox::homeDirectory();
    if (delivery == Delivery::OtherUser)
        return failed(QStringLiteral("another user listens on the socket %1 of the home %2; nothing was handed to it")
                          .arg(PushClient::socketName(), home));
    if (delivery == Delivery::NoAnswer)
        return failed(QStringLiteral("the reader running with the home %1 did not answer").arg(home));
    return failed(QStringLiteral("the reader running with the home %1 refused %2").arg(home, what));
}

// The holder's socket is where later launches reach it: what stands in its
// place goes now, or the launch ends naming it, rather than run deaf and
// leave every later launch waiting for it. A home with no place for a
// socket runs all the same (later launches say so at once).
HomeHandOver::Outcome placeForLaterLaunches()
{
    const QString home = Sandbox::homeDirectory();
    if (QString error; !HandOverSocket::pathFor(home).isEmpty() && HandOverSocket::prepare(home, &error).isEmpty())
        return failed(QStringLiteral("later launches on the home %1 could not reach this one: %2").arg(home, error));
    return {Kind::Run, 0, {}};
}

} // namespace

HomeHandOver::Outcome HomeHandOver::takeHomeOrHandOver(HomeLock &lock, const std::optional<QVariantMap> &payload,
                                                       const QUrl &url, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    if (QString problem; !Sandbox::claimHome(&problem))
        return failed(problem);
    for (;;) {
        switch (lock.tryLock()) {
        case HomeLock::State::Held:
            return placeForLaterLaunches();
        case HomeLock::State::Failed:
            return failed(
                QStringLiteral("the home %1 cannot be locked: %2").arg(Sandbox::homeDirectory(), lock.errorText()));
        case HomeLock::State::HeldByAnother:
            break;
        }
        if (PushClient::socketName().isEmpty())
            return failed(QStringLiteral("another reader holds the home %1, and nothing reaches it: the home's path "
                                         "is too long for its local socket, and XDG_RUNTIME_DIR names no private "
                                         "folder of the user's")
                              .arg(Sandbox::homeDirectory()));
        // The message first, then the URL, as they were given; a plain
        // launch asks to see the app.
        const Delivery first = payload         ? PushClient::sendToRunningInstance(*payload, ConnectTimeoutMs)
                               : url.isEmpty() ? PushClient::sendShowToRunningInstance(ConnectTimeoutMs)
                                               : PushClient::sendUrlToRunningInstance(url, ConnectTimeoutMs);
        if (first == Delivery::NoInstance) {
            // The holder is starting (it listens after its first frame) or
            // has just ended (its lock is free at the next look).
            // Ctrl-C ends the wait as it would any command's.
            if (const int signal = QuitSignals::firstReceived(); signal != 0)
                return failed(QStringLiteral("%1 received while waiting for the reader holding the home %2")
                                  .arg(QuitSignals::nameOf(signal), Sandbox::homeDirectory()));
            if (deadline.hasExpired())
                return failed(QStringLiteral("another reader holds the home %1 and does not answer")
                                  .arg(Sandbox::homeDirectory()));
            QThread::msleep(RetryMs);
            continue;
        }
        if (first != Delivery::Taken)
            return notDelivered(first, payload         ? QStringLiteral("the push message")
                                       : url.isEmpty() ? QStringLiteral("to come to the front")
                                                       : QStringLiteral("the URL"));
        if (payload && !url.isEmpty()) {
            if (const Delivery second = PushClient::sendUrlToRunningInstance(url, ConnectTimeoutMs);
                second != Delivery::Taken)
                return notDelivered(second, QStringLiteral("the URL"));
        }
        return {Kind::HandedOver, 0, {}};
    }
}
