#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QLocalServer;

// Stand-in for the push-notification service client. Linux has no push
// service: a payload (a JSON object such as {"aps":{"alert":"…"},"msg_type":"4",
// "article_id":"…"}) arrives with `lanyu-reader --push FILE` — at launch, or,
// when an instance with the same home already runs, through this client's
// local socket to that instance. The socket is per sandbox home and open to
// the same user only. It also takes the URLs handed to the app
// (`lanyu-reader --open-url URL`), the desktop's stand-in for another app
// opening one of the app's addresses.
class PushClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxPayloadBytes = 64 * 1024;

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
    // instance holds it.
    bool listen();
    bool isListening() const;
    static QString socketName(); // of the current sandbox home

    // Hands payload to the instance running with the current home; false when none answers.
    // An instance that takes the connection is alive but may be busy (starting, loading
    // the web engine): it has replyTimeoutMs to answer, so a loaded machine loses no message.
    static bool sendToRunningInstance(const QVariantMap &payload, int connectTimeoutMs = 2000,
                                      int replyTimeoutMs = 30000);
    // Hands url to the instance running with the current home, as above.
    static bool sendUrlToRunningInstance(const QUrl &url, int connectTimeoutMs = 2000, int replyTimeoutMs = 30000);
    // A payload file: a JSON object, at most MaxPayloadBytes.
    static std::optional<QVariantMap> readPayloadFile(const QString &path, QString *errorText = nullptr);

Q_SIGNALS:
    void notificationReceived(const QVariantMap &payload);
    void urlReceived(const QUrl &url);
    void methodResponse(const QString &method, const QVariantMap &response);

private:
    QVariantMap m_launchPayload;
    QByteArray m_token;
    QLocalServer *m_server = nullptr;
};
