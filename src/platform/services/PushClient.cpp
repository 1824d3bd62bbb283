/*
 * Carries push payloads, URLs and show requests from a later launch to the instance already
 * running on the same sandbox home, over a local socket. On the sending side, sendLine connects,
 * checks that the peer is the same user, writes one newline-ended line and waits for "ok" or
 * "error". On the receiving side, listen opens the server and serve reads one line per connection,
 * answers it, and then emits showRequested, urlReceived or notificationReceived. Payload files
 * pass through parsePayload under the same size limit, and the device token and bind answer are
 * made locally.
 */
#include "platform/services/PushClient.h"

#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/HandOverSocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPush, "lanyu.push")

namespace {

// The user-defaults key the device token is kept under, so every launch on one home gets the same
// token.
const QString TokenKey = QStringLiteral("PushClientDeviceToken");
// A line that carries a URL rather than a payload: this, then the URL's encoded form.
const QByteArray UrlLine = QByteArrayLiteral("url ");
// A line that asks the running app to show its window.
const QByteArray ShowLine = QByteArrayLiteral("show");

// Sends one line to the instance running with the current home and reads its answer.
PushClient::Delivery sendLine(const QByteArray &line, int connectTimeoutMs, int replyTimeoutMs)
{
    using Delivery = PushClient::Delivery;
    const QString name = PushClient::socketName();
    if (name.isEmpty())
        return Delivery::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Delivery::NoInstance;
    // Nothing goes to a listener of another user's: it is not the app.
    if (!HandOverSocket::peerIsOwnUser(socket.socketDescriptor())) {
        socket.abort();
        return Delivery::OtherUser;
    }
    // The newline is what lets the server's canReadLine fire, so the line itself must hold none.
    socket.write(line + '\n');
    // An instance that refuses a line may answer and hang up before it has
    // read all of it: its answer still counts.
    const QDeadlineTimer deadline(replyTimeoutMs);
    // While bytes remain unwritten the loop waits for them to leave, and after that it waits for
    // the reply. Every wait gets only what is left of one deadline, so the whole exchange stays
    // within replyTimeoutMs.
    while (!socket.canReadLine()) {
        const int left = int(qMax<qint64>(deadline.remainingTime(), 0));
        const bool progressed =
            socket.bytesToWrite() > 0 ? socket.waitForBytesWritten(left) : socket.waitForReadyRead(left);
        if (progressed || socket.canReadLine())
            continue;
        // A wait that ended by timeout means the instance is alive but silent (NoAnswer). Any
        // other error, such as the peer hanging up, counts as Refused.
        return socket.error() == QLocalSocket::SocketTimeoutError ? Delivery::NoAnswer : Delivery::Refused;
    }
    return socket.readLine().trimmed() == "ok" ? Delivery::Taken : Delivery::Refused;
}

std::optional<QVariantMap> parsePayload(const QByteArray &data, QString *errorText)
{
    // The size is checked before parsing, so an oversized buffer is never parsed; exactly
    // MaxPayloadBytes is still accepted.
    if (data.size() > PushClient::MaxPayloadBytes) {
        if (errorText)
            *errorText = QStringLiteral("the payload is larger than %1 bytes").arg(PushClient::MaxPayloadBytes);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A valid array or scalar parses with no error but is not an object, so the error text falls
    // back to its own message.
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
    // An empty stored value means there is no token yet. A fresh token is 32 random bytes, filled
    // as 8 32-bit words and kept as 64 hex characters.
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
        // channel_id is the token's first 16 hex characters; app_id and user_id are empty, and
        // error_code 0 reports success.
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
    return HandOverSocket::pathFor(Sandbox::homeDirectory());
}

bool PushClient::listen()
{
    if (isListening())
        return true;
    QString error;
    // prepare gives the socket path for the home, or an empty string with error text when the home
    // cannot have one.
    const QString name = HandOverSocket::prepare(Sandbox::homeDirectory(), &error);
    if (name.isEmpty()) {
        qCWarning(lcPush).noquote() << "later launches on this home cannot reach the app:" << error;
        return false;
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        // UserAccessOption limits the socket file to the owning user, and each connection's peer
        // is also checked below.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // Drains every pending connection on each signal, because one newConnection can stand
            // for several.
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                // Another user's process is not served, nor is a byte of it read.
                qint64 peer = -1;
                if (!HandOverSocket::peerIsOwnUser(socket->socketDescriptor(), &peer)) {
                    qCWarning(lcPush).noquote()
                        << QStringLiteral("a connection of another user (uid %1) on the hand-over socket; closed "
                                          "unanswered")
                               .arg(peer);
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                serve(socket);
            }
        });
    }
    {
        // A live instance answers; a socket file left by a crash does not and is replaced.
        QLocalSocket probe;
        probe.connectToServer(name);
        qint64 peer = -1;
        // If a process of this user answers within 500 ms, a live instance holds the socket and
        // this launch must not take it. When another user's listener answers, or nobody does, the
        // path is removed and listened on afresh.
        if (probe.waitForConnected(500)) {
            if (HandOverSocket::peerIsOwnUser(probe.socketDescriptor(), &peer))
                return false;
            qCWarning(lcPush).noquote()
                << QStringLiteral("another user (uid %1) listened on the hand-over socket; replaced").arg(peer);
        }
    }
    // Deletes a stale socket file at the path; otherwise listen would fail because the name is in
    // use.
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    qCWarning(lcPush) << "cannot listen for push payloads:" << m_server->errorString();
    return false;
}

// One line per connection, ended by a newline, answered "ok" or "error".
void PushClient::serve(QLocalSocket *socket)
{
    // The socket deletes itself once the peer hangs up, which answer() brings about by
    // disconnecting.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // After an answer the peer may still be sending the rest of an overlong line. That rest is
        // drained and ignored, so no connection is answered twice.
        if (socket->property("answered").toBool()) {
            socket->readAll(); // the rest of a line already refused
            return;
        }
        const auto answer = [socket](bool ok) {
            socket->setProperty("answered", true);
            socket->write(ok ? "ok\n" : "error\n");
            socket->flush();
            socket->disconnectFromServer();
        };
        if (!socket->canReadLine()) {
            // With no newline yet, more than MaxPayloadBytes + 1 buffered bytes (the limit plus a
            // possible carriage return) can no longer trim down to an acceptable line. It is
            // refused now rather than buffered without bound.
            if (socket->bytesAvailable() > MaxPayloadBytes + 1) {
                qCWarning(lcPush) << "a line of more than" << MaxPayloadBytes << "bytes on the push socket; refused";
                answer(false);
            }
            return;
        }
        // The read is capped just past the limit and trimmed of the newline and surrounding
        // whitespace; anything still over the limit is refused.
        const QByteArray line = socket->readLine(MaxPayloadBytes + 2).trimmed();
        if (line.size() > MaxPayloadBytes) {
            qCWarning(lcPush) << "a line of more than" << MaxPayloadBytes << "bytes on the push socket; refused";
            answer(false);
            return;
        }
        // The answer goes out before the signal in every branch, so the sender is not held while
        // the app handles the request.
        if (line == ShowLine) {
            answer(true);
            Q_EMIT showRequested();
            return;
        }
        if (line.startsWith(UrlLine)) {
            // StrictMode rejects malformed encodings, and a URL without a scheme, such as a bare
            // path, is refused too.
            const QUrl url = QUrl::fromEncoded(line.mid(UrlLine.size()), QUrl::StrictMode);
            const bool ok = url.isValid() && !url.scheme().isEmpty();
            answer(ok);
            if (!ok) {
                qCWarning(lcPush) << "incoming URL refused: not a valid URL";
                return;
            }
            Q_EMIT urlReceived(url);
            return;
        }
        QString error;
        const std::optional<QVariantMap> payload = parsePayload(line, &error);
        answer(payload.has_value());
        if (!payload) {
            qCWarning(lcPush) << "push payload refused:" << error;
            return;
        }
        Q_EMIT notificationReceived(*payload);
    });
}

bool PushClient::isListening() const
{
    return m_server && m_server->isListening();
}

QByteArray PushClient::payloadLine(const QVariantMap &payload)
{
    // Compact JSON escapes line breaks inside strings, so the payload always stays on one line.
    return QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
}

PushClient::Delivery PushClient::sendToRunningInstance(const QVariantMap &payload, int connectTimeoutMs,
                                                       int replyTimeoutMs)
{
    return sendLine(payloadLine(payload), connectTimeoutMs, replyTimeoutMs);
}

PushClient::Delivery PushClient::sendUrlToRunningInstance(const QUrl &url, int connectTimeoutMs, int replyTimeoutMs)
{
    // The encoded form holds no space or line break, so it stays one line.
    return sendLine(UrlLine + url.toEncoded(), connectTimeoutMs, replyTimeoutMs);
}

PushClient::Delivery PushClient::sendShowToRunningInstance(int connectTimeoutMs, int replyTimeoutMs)
{
    return sendLine(ShowLine, connectTimeoutMs, replyTimeoutMs);
}

std::optional<QVariantMap> PushClient::readPayloadFile(const QString &path, QString *errorText)
{
    const auto fail = [errorText](const QString &reason) {
        if (errorText)
            *errorText = reason;
        return std::nullopt;
    };
    // Opened without waiting (a pipe would wait for a writer for ever), and
    // read only when it is a plain file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status
    {};
    // fstat on the opened descriptor checks the very file that will be read, not whatever the path
    // names by then.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("not a regular file"));
    }
    QFile file;
    // Once opened, QFile owns the descriptor and closes it; only on failure is it closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // Reading one byte past the limit lets parsePayload report an oversized file as too large
    // instead of silently cutting it off.
    std::optional<QVariantMap> payload = parsePayload(file.read(MaxPayloadBytes + 1), errorText);
    // The limit is what the socket takes: numbers can come out longer than
    // they were written (1e9 as 1000000000).
    if (payload && payloadLine(*payload).size() > MaxPayloadBytes)
        return fail(QStringLiteral("the payload is larger than %1 bytes as sent").arg(MaxPayloadBytes));
    return payload;
}
