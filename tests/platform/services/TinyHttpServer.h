#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>

// A tiny HTTP/1.1 responder on a free loopback port, running on a thread of
// its own so that blocking clients on other threads and the main thread can
// both talk to it. Each connection carries one request and is then closed.
class TinyHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path; // with the query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int cutAfter = -1;          // send only so many body bytes, then close (Content-Length stays whole)
        int delayMs = 0;            // wait before answering
        int dripMs = 0;             // send the body one byte at a time, so many milliseconds apart
        bool announceLength = true; // false: no Content-Length, the body ends when the connection closes
    };

    using Handler = std::function<Response(const Request &)>;

    TinyHttpServer();
    ~TinyHttpServer();

    // Called on the server's thread, one request at a time.
    void setHandler(Handler handler);
    QUrl url(const QString &path = QStringLiteral("/")) const;
    int requestCount() const { return m_count.load(); }
    QList<Request> requests() const;

    // Serves content as a file would be served: honours "Range" (unless
    // honourRange is false) and "If-Range" against etag.
    static Response serveFile(const Request &request, const QByteArray &content, const QByteArray &etag,
                              bool honourRange = true);
    static Response json(const QByteArray &body, int status = 200, const QByteArray &contentType = "application/json");

private:
    friend class TinyHttpWorker;
    Response handle(const Request &request);

    QThread m_thread;
    QObject *m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    Handler m_handler;
    QList<Request> m_requests;
    std::atomic<int> m_count{0};
};

// Test data rows carry whole responses.
Q_DECLARE_METATYPE(TinyHttpServer::Response)
