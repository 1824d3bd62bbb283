#include "platform/services/PushClient.h"

#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

Q_LOGGING_CATEGORY(lcPush, "lanyu.push")

namespace {

const QString TokenKey = QStringLiteral("PushClientDeviceToken");
// A line that carries a URL rather than a payload: this, then the URL's encoded form.
const QByteArray UrlLine = QByteArrayLiteral("url ");

// Sends one line to the instance running with the current home and reads its answer.
bool sendLine(const QByteArray &line, int connectTimeoutMs, int replyTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(PushClient::socketName());
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(replyTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(replyTimeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

std::optional<QVariantMap> parsePayload(const QByteArray &data, QString *errorText)
{
    if (data.size() > PushClient::MaxPayloadBytes) {
        if (errorText)
            *errorText = QStringLiteral("the payload is larger than %1 bytes").arg(PushClient::MaxPayloadBytes);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (!document.isObject()) {
        if (errorText)
            *errorText = error.error != QJsonParseError::NoError ? error.errorString()
                                                                 : QStringLiteral("the payload is not a JSON object");
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

} // namespace

PushClient *PushClient::shared()
{
    static PushClient *client = new PushClient;
    return client;
}

PushClient::PushClient(QObject *parent)
    : QObject(parent)
{}

PushClient::~PushClient() = default;

QByteArray PushClient::registerForRemoteNotifications()
{
    UserDefaults &defaults = UserDefaults::standard();
    m_token = defaults.stringForKey(TokenKey).toLatin1();
    if (m_token.isEmpty()) {
        QByteArray random(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        m_token = random.toHex();
        defaults.setObject(QString::fromLatin1(m_token), TokenKey);
    }
    return m_token;
}

void PushClient::bindChannel()
{
    // No service to bind to: answer the way a service would, a turn later.
    QTimer::singleShot(0, this, [this] {
        const QVariantMap response{{QStringLiteral("app_id"), QString()},
                                   {QStringLiteral("user_id"), QString()},
                                   {QStringLiteral("channel_id"), QString::fromLatin1(m_token.left(16))},
                                   {QStringLiteral("error_code"), 0},
                                   {QStringLiteral("request_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        Q_EMIT methodResponse(QStringLiteral("bind"), response);
    });
}

void PushClient::handleNotification(const QVariantMap &payload)
{
    qCInfo(lcPush).noquote() << "push message handled, type"
                             << Log::outsideText(payload.value(QStringLiteral("msg_type")).toString());
}

QString PushClient::socketName()
{
    const QByteArray home = Sandbox::homeDirectory().toUtf8();
    return QStringLiteral("lanyu-reader-push-") +
           QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Md5).toHex().left(16));
}

bool PushClient::listen()
{
    if (isListening())
        return true;
    const QString name = socketName();
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->bytesAvailable() > MaxPayloadBytes + 1) {
                        qCWarning(lcPush) << "push payload too large; dropped";
                        socket->abort();
                        return;
                    }
                    // One payload per connection, ended by a newline.
                    if (!socket->canReadLine())
                        return;
                    const QByteArray line = socket->readLine().trimmed();
                    if (line.startsWith(UrlLine)) {
                        const QUrl url = QUrl::fromEncoded(line.mid(UrlLine.size()), QUrl::StrictMode);
                        const bool ok = url.isValid() && !url.scheme().isEmpty();
                        socket->write(ok ? "ok\n" : "error\n");
                        socket->flush();
                        socket->disconnectFromServer();
                        if (!ok) {
                            qCWarning(lcPush) << "incoming URL refused: not a valid URL";
                            return;
                        }
                        Q_EMIT urlReceived(url);
                        return;
                    }
                    QString error;
                    const std::optional<QVariantMap> payload = parsePayload(line, &error);
                    socket->write(payload ? "ok\n" : "error\n");
                    socket->flush();
                    socket->disconnectFromServer();
                    if (!payload) {
                        qCWarning(lcPush) << "push payload refused:" << error;
                        return;
                    }
                    Q_EMIT notificationReceived(*payload);
                });
            }
        });
    }
    {
        // A live instance answers; a socket file left by a crash does not and is replaced.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    qCWarning(lcPush) << "cannot listen for push payloads:" << m_server->errorString();
    return false;
}

bool PushClient::isListening() const
{
    return m_server && m_server->isListening();
}

bool PushClient::sendToRunningInstance(const QVariantMap &payload, int connectTimeoutMs, int replyTimeoutMs)
{
    return sendLine(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact),
                    connectTimeoutMs, replyTimeoutMs);
}

bool PushClient::sendUrlToRunningInstance(const QUrl &url, int connectTimeoutMs, int replyTimeoutMs)
{
    // The encoded form holds no space or line break, so it stays one line.
    return sendLine(UrlLine + url.toEncoded(), connectTimeoutMs, replyTimeoutMs);
}

std::optional<QVariantMap> PushClient::readPayloadFile(const QString &path, QString *errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    return parsePayload(file.read(MaxPayloadBytes + 1), errorText);
}
