/*
 * Serves HTTP/1.1 on a loopback port for tests, from a thread owned by TinyHttpServer. The
 * constructor moves a TinyHttpWorker onto that thread and blocks until it is listening, so the
 * port is known on return. For each connection the worker gathers one request and passes it to
 * handle. handle records the request under the mutex and calls the current handler. The worker
 * then sends the Response back after delayMs, either whole, cut short, or one byte at a time, and
 * closes the connection.
 */
#include "TinyHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class TinyHttpWorker : public QObject
{
public:
    explicit TinyHttpWorker(TinyHttpServer *owner)
        : m_owner(owner)
    {}

    // Runs on the server thread, through the blocking call in the constructor.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        // Port 0 lets the system pick a free port; serverPort reports it.
        m_server->listen(QHostAddress::LocalHost, 0);
        // One signal may cover several queued connections, so the loop takes all of them.
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        return m_server->serverPort();
    }

private:
    void serve(QTcpSocket *socket)
    {
        // The buffer lives on the heap and is shared by the lambdas. It is freed when the socket
        // is destroyed, which happens after a disconnect through deleteLater.
        auto *buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Nothing is parsed until the blank line ending the headers has arrived; until then,
            // data keeps being added.
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            TinyHttpServer::Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // The request line's first two words are the method and the target, query included.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines.at(i).indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines.at(i).left(colon).trimmed();
                const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
                request.headers.append({name, value});
                // The header name is matched without case; without a Content-Length the body is
                // empty.
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // Waits for more data until the whole body is in. For example, with headers ending at
            // 100 and a length of 5, at least 109 bytes are needed.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Later data on this connection is ignored, so each connection carries exactly one
            // request.
            QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            const TinyHttpServer::Response response = m_owner->handle(request);
            // Using the socket as the context means the answer is dropped if the socket is gone
            // before the delay ends.
            QTimer::singleShot(response.delayMs, socket, [socket, response] { answer(socket, response); });
        });
    }

    static void answer(QTcpSocket *socket, const TinyHttpServer::Response &response)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        bool hasLength = false;
        for (const auto &h : response.headers) {
            out += h.first + ": " + h.second + "\r\n";
            hasLength = hasLength || h.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
        }
        // A Content-Length from the handler wins. With announceLength false, the close of the
        // connection marks the end of the body.
        if (!hasLength && response.announceLength)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        // The announced length stays that of the whole body. For example, a 10-byte body with
        // cutAfter 4 announces 10 but sends 4 bytes and closes.
        const QByteArray body = response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
        if (response.dripMs <= 0) {
            socket->write(out + body);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        socket->write(out);
        socket->flush();
        // The timer is a child of the socket, so it goes away with the socket. The shared counter
        // carries progress between ticks, because the lambda holds only copies.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            // Each tick sends one byte, and the tick after the last byte closes the connection. A
            // 3-byte body with dripMs 20 sends bytes at 20, 40 and 60 ms and closes at 80.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
            socket->flush();
        });
        timer->start(response.dripMs);
    }

    TinyHttpServer *m_owner;
    QTcpServer *m_server = nullptr;
};

// Returns the first header whose name matches without case, or an empty array if none does.
QByteArray TinyHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

TinyHttpServer::TinyHttpServer()
{
    auto *worker = new TinyHttpWorker(this);
    m_worker = worker;
    worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the worker listens on its own thread, so m_port is set before url can be
    // called.
    QMetaObject::invokeMethod(
        worker, [this, worker] { m_port = worker->listen(); }, Qt::BlockingQueuedConnection);
}

// When the thread's loop ends, the worker is deleted through the finished connection, and with it
// the listening server.
TinyHttpServer::~TinyHttpServer()
{
    m_thread.quit();
    m_thread.wait();
}

void TinyHttpServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

QUrl TinyHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<TinyHttpServer::Request> TinyHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// The handler is copied under the lock and called outside it. This lets a handler call setHandler
// or requests without locking the mutex twice.
TinyHttpServer::Response TinyHttpServer::handle(const Request &request)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        handler = m_handler;
    }
    ++m_count;
    // With no handler set, the request is still recorded and counted, and the reply is 404.
    if (!handler)
        return Response{404, {}, "no handler"};
    return handler(request);
}

TinyHttpServer::Response TinyHttpServer::serveFile(const Request &request, const QByteArray &content,
                                                   const QByteArray &etag, bool honourRange)
{
    Response response;
    response.headers.append({QByteArray("Content-Type"), QByteArray("application/octet-stream")});
    if (!etag.isEmpty())
        response.headers.append({QByteArray("ETag"), etag});
    const QByteArray range = request.header("Range");
    const QByteArray ifRange = request.header("If-Range");
    // A Range header applies only if it starts with "bytes=" and If-Range is absent or equals
    // etag. Otherwise the whole content is sent with status 200.
    const bool rangeApplies = honourRange && range.startsWith("bytes=") && (ifRange.isEmpty() || ifRange == etag);
    if (!rangeApplies) {
        response.body = content;
        return response;
    }
    // Only the start of the range is read. For "bytes=5-" on 10 bytes, from is 5, the reply
    // carries "bytes 5-9/10", and the body is from byte 5 onward.
    const qsizetype from = range.mid(6, range.indexOf('-') - 6).toLongLong();
    if (from >= content.size()) {
        response.status = 416;
        response.headers.append({QByteArray("Content-Range"), "bytes */" + QByteArray::number(content.size())});
        return response;
    }
    response.status = 206;
    response.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(from) + '-' +
                                                              QByteArray::number(content.size() - 1) + '/' +
                                                              QByteArray::number(content.size())});
    response.body = content.mid(from);
    return response;
}

TinyHttpServer::Response TinyHttpServer::json(const QByteArray &body, int status, const QByteArray &contentType)
{
    Response response;
    response.status = status;
    // An empty contentType leaves out the Content-Type header altogether.
    if (!contentType.isEmpty())
        response.headers.append({QByteArray("Content-Type"), contentType});
    response.body = body;
    return response;
}
