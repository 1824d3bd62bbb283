/*
 * Serves fixed HTML bodies over HTTP on a loopback port chosen by the system. Each accepted socket
 * sends its reads to answer(), which gathers bytes until the header ends. It then logs the
 * requested path, looks up the path without its query, replies 200 or 404 and closes. Pages set
 * with setPage() serve later requests.
 */
#include "LocalPageServer.h"

#include <QTcpSocket>

LocalPageServer::LocalPageServer()
{
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Loops because one signal can stand for several pending connections.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalPageServer::setPage(const QString &path, const QByteArray &html)
{
    m_pages.insert(path, html);
}

QUrl LocalPageServer::url(const QString &path, const QString &host) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path));
}

void LocalPageServer::answer(QTcpSocket *socket)
{
    // Bytes pile up in a socket property across reads, since a header can arrive in pieces.
    const QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", buffer);
    if (!buffer.contains("\r\n\r\n"))
        return;
    // "GET /a?x=1 HTTP/1.1" splits into three parts, giving path "/a?x=1".
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)) : QString();
    m_requested.append(path);
    // "/a?x=1" is looked up as "/a", while the recorded path keeps the query.
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    QByteArray reply;
    if (m_pages.contains(bare)) {
        const QByteArray body = m_pages.value(bare);
        reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(reply);
    socket->disconnectFromHost();
}
