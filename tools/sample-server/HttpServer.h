#pragma once

#include "Commands.h"
#include "DataHost.h"
#include "Faults.h"
#include "State.h"

#include <QString>

#include <memory>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace sample {

bool isLoopbackAddress(const QString &address);

// The sample server on one port: the command endpoint, the data host and the
// test controls under /__control.
class HttpServer
{
public:
    HttpServer(const DataSet &data, const QString &videoPath, const QString &requiredSign);
    ~HttpServer();

    // Binds to host and port (0: a free one); the bound port, or -1.
    int bind(const QString &host, int port);
    // Serves until stop(); call from one thread.
    void run();
    // Safe to call from any thread.
    void stop();

private:
    void serveCommand(const httplib::Request &req, httplib::Response &res);
    void serveDataHost(const httplib::Request &req, httplib::Response &res);
    void serveControl(const httplib::Request &req, httplib::Response &res);
    // Fires a pending fault before the answer; true when it answered already.
    bool faultBefore(const std::optional<Fault> &fault, const httplib::Request &req, httplib::Response &res);
    void send(const std::optional<Fault> &fault, httplib::Response &res, const QByteArray &bytes,
              const QString &contentType);
    QString baseOf(const httplib::Request &req) const;
    void record(const httplib::Request &req, int msgCode, const QJsonValue &envelope);

    const DataSet &m_data;
    State m_state;
    Commands m_commands;
    DataHost m_dataHost;
    Faults m_faults;
    QString m_boundHost;
    int m_port = 0;
    std::unique_ptr<httplib::Server> m_server;
};

} // namespace sample
