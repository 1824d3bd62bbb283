#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QLocalServer;
class QLocalSocket;

// Stand-in for the push-notification service client. Linux has no push
// service: a payload (a JSON object such as {"aps":{"alert":"…"},"msg_type":"4",
// "article_id":"…"}) arrives with `lanyu-reader --push FILE` — at launch, or,
// when an instance with the same home already runs, through this client's
// local socket to that instance. The socket is per sandbox home, in a folder
// only the user can enter, and each end serves or sends to the same user
// only (HandOverSocket). It also takes the URLs handed to the app
// (`lanyu-reader --open-url URL`), the desktop's stand-in for another app
// opening one of the app's addresses, and a later plain launch's wish to see
// the running app (its window comes to the front).
class PushClient : public QObject
{
    Q_OBJECT
public:
    // The longest line the socket takes (a payload as sent, or a URL's), its newline not counted.
    static constexpr qsizetype MaxPayloadBytes = 64 * 1024;

    // What became of a line handed to the instance running with the current home.
    enum class Delivery {
        Taken,      // it answered that it took it
        Refused,    // it answered no, or hung up without answering
        NoAnswer,   // it took the connection but gave no answer in time
        NoInstance, // nobody listens on the home's socket
        OtherUser,  // another user's process listens there: nothing was sent
    };

    static PushClient *shared();
    explicit PushClient(QObject *parent = nullptr);
    ~PushClient() override;

    // The payload of a launch by a push message; empty when none.
    QVariantMap launchPayload() const { return m_launchPayload; }
    void setLaunchPayload(const QVariantMap &payload) { m_launchPayload = payload; }

    // The device token: made once per sandbox home and kept in the user defaults.
    QByteArray registerForRemoteNotifications();
    QByteArray deviceToken() const { return m_token; }
    // Binds the device to the service; the answer arrives as methodResponse("bind", …).
    void bindChannel();
    // Takes note of a payload the app has handled.
    void handleNotification(const QVariantMap &payload);

    // Opens the local socket of the current home; false when another live
    // instance holds it, or when the home has no socket (logged).
    bool listen();
    bool isListening() const;
    // The socket's path for the current sandbox home, by its real path: every
    // spelling of one home (a link to it, a relative path) meets at one
    // socket, as at one lock. Empty when the home has none (HandOverSocket::pathFor).
    static QString socketName();

    // Hands payload to the instance running with the current home. An
    // instance that takes the connection is alive but may be busy (starting,
    // loading the web engine): it has replyTimeoutMs to answer, so a loaded
    // machine loses no message.
    static Delivery sendToRunningInstance(const QVariantMap &payload, int connectTimeoutMs = 2000,
                                          int replyTimeoutMs = 30000);
    // Hands url to the instance running with the current home, as above.
    static Delivery sendUrlToRunningInstance(const QUrl &url, int connectTimeoutMs = 2000, int replyTimeoutMs = 30000);
    // Asks the instance running with the current home to show its window, as above.
    static Delivery sendShowToRunningInstance(int connectTimeoutMs = 2000, int replyTimeoutMs = 30000);
    // The line that carries payload over the socket (no newline).
    static QByteArray payloadLine(const QVariantMap &payload);
    // A payload file: a regular file holding a JSON object, at most
    // MaxPayloadBytes in the file and as sent (numbers can grow on the way).
    // Anything but a regular file (a pipe, a device) is refused at once.
    static std::optional<QVariantMap> readPayloadFile(const QString &path, QString *errorText = nullptr);

Q_SIGNALS:
    void notificationReceived(const QVariantMap &payload);
    void urlReceived(const QUrl &url);
    // A later launch on this home asks to see the running app.
    void showRequested();
    void methodResponse(const QString &method, const QVariantMap &response);

private:
    void serve(QLocalSocket *socket);

    QVariantMap m_launchPayload;
    QByteArray m_token;
    QLocalServer *m_server = nullptr;
};
