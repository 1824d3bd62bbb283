/*
 * Runs the sample HTTP server on httplib. One POST endpoint takes JSON command envelopes for the
 * command handler, any other GET is served as a data-host resource, and /__control/ paths let
 * loopback clients inject faults, read the request log and reset state. Each command or data
 * request is first recorded and may then take one pending fault. faultBefore answers the faults
 * that replace the reply outright, and send applies those that change the normal reply's bytes,
 * type or framing. Addresses in replies are built from the Host header the client used.
 */
#include "HttpServer.h"

#include <httplib.h>

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace sample {
namespace {

// record stores msgCode and envelope only for requests to this path, and it is the path
// serveCommand gives to fault matching.
constexpr auto kCommandPath = "/reader-web/servlet/MyServlet.do";
const QString kJsonType = QStringLiteral("application/json;charset=UTF-8");

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// The query of the request line only: httplib also files the fields of a
// form-encoded body under its parameters, and a command sent without a
// content type arrives as one.
QUrlQuery queryOf(const httplib::Request &req)
{
    // The target still holds the query, so "/a?x=1" yields "x=1"; a target without '?' yields an
    // empty query.
    const QString target = qs(req.target);
    const qsizetype mark = target.indexOf(u'?');
    return QUrlQuery(mark < 0 ? QString() : target.mid(mark + 1));
}

int portOf(const sockaddr_storage &address)
{
    // Converts to host byte order so the result compares with httplib's port numbers; other
    // families give -1, which equals no port.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// httplib does not hand out the socket of a request; it is found by its two
// ports among the process's descriptors and shut down, so the client sees the
// connection close without an answer.
void dropConnection(const httplib::Request &req)
{
    // Relies on Linux's /proc; if it cannot be opened, no socket is shut down.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Names that are not wholly a number, such as "." and "..", are skipped.
        if (end == entry->d_name || *end != '\0')
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Descriptors that are not connected sockets fail one of these calls and are skipped.
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            // shutdown ends the connection but leaves the descriptor open, so httplib still holds
            // a valid descriptor to close itself.
            shutdown(int(fd), SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void sendJson(httplib::Response &res, const QJsonObject &object, int status = 200)
{
    res.status = status;
    const QByteArray bytes = json(object);
    res.set_content(bytes.constData(), size_t(bytes.size()), kJsonType.toStdString());
}

QJsonObject replyDocument(int msgCode, const QString &sessionId, const QJsonObject &body)
{
    // dateTime is local time as 14 digits, year first down to seconds.
    const QJsonObject header{
        {QStringLiteral("sessionId"), sessionId},
        {QStringLiteral("msgCode"), msgCode},
        {QStringLiteral("version"), QStringLiteral("1.0")},
        {QStringLiteral("dateTime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))}};
    return {{QStringLiteral("header"), header}, {QStringLiteral("body"), body}};
}

std::optional<Fault> faultFromJson(const QJsonObject &o, QString *error)
{
    const std::optional<Fault::Kind> kind = Fault::kindFromName(o.value(QLatin1String("kind")).toString());
    if (!kind) {
        *error = QStringLiteral(
            "unknown kind; one of delay, drop, http, badJson, wrongType, emptyBody, ret, truncate, body, redirect, "
            "noRange");
        return std::nullopt;
    }
    Fault fault;
    fault.kind = *kind;
    fault.msgCode = o.value(QLatin1String("msgCode")).toInt();
    fault.path = o.value(QLatin1String("path")).toString();
    // A missing count defaults to 1, and any value below 1 is raised to 1, so a fault always fires
    // at least once.
    fault.remaining = qMax(1, o.value(QLatin1String("count")).toInt(1));
    // The delay defaults to 1000 ms and is clamped to 0..120000.
    fault.delayMs = qBound(0, o.value(QLatin1String("delayMs")).toInt(1000), 120000);
    // A redirect status is kept within 300..308 (default 307) and any other status within 400..599
    // (default 500); for example, status 200 on an http fault becomes 400.
    if (fault.kind == Fault::Kind::Redirect)
        fault.status = qBound(300, o.value(QLatin1String("status")).toInt(307), 308);
    else
        fault.status = qBound(400, o.value(QLatin1String("status")).toInt(500), 599);
    fault.ret = o.value(QLatin1String("ret")).toInt(2);
    // Set only when the key is present, so an empty string stays distinct from an absent one.
    if (o.contains(QLatin1String("errorDesc")))
        fault.errorDesc = o.value(QLatin1String("errorDesc")).toString();
    fault.body = o.value(QLatin1String("body")).toObject();
    if (o.contains(QLatin1String("sessionId")))
        fault.sessionId = o.value(QLatin1String("sessionId")).toString();
    fault.location = o.value(QLatin1String("location")).toString();
    return fault;
}

} // namespace

bool isLoopbackAddress(const QString &address)
{
    // QHostAddress does not resolve names, so "localhost" is checked as text.
    if (address == QLatin1String("localhost"))
        return true;
    const QHostAddress host(address);
    if (host.isNull())
        return false;
    if (host.isLoopback())
        return true;
    bool ok = false;
    // An IPv4-mapped address converts to its IPv4 form and is checked again; for a plain IPv6
    // address, ok stays false.
    const QHostAddress v4(host.toIPv4Address(&ok)); // ::ffff:127.0.0.1
    return ok && v4.isLoopback();
}

// m_commands and m_dataHost take m_state, and members are built in declaration order, so m_state
// must be declared before them.
HttpServer::HttpServer(const DataSet &data, const QString &videoPath, const QString &requiredSign)
    : m_data(data)
    , m_state(data)
    , m_commands(data, m_state)
    , m_dataHost(data, m_state, videoPath)
    , m_server(std::make_unique<httplib::Server>())
{
    m_commands.setRequiredSign(requiredSign);
    m_server->set_tcp_nodelay(true); // else every reply waits for the delayed ACK
    // Enough workers that a delayed answer never holds up the others.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // httplib refuses request bodies larger than 4 MiB.
    m_server->set_payload_max_length(4 * 1024 * 1024);
    m_server->set_keep_alive_max_count(1000);

    // The control and command routes are registered ahead of the catch-all GET.
    m_server->Get("/__control/.*",
                  [this](const httplib::Request &req, httplib::Response &res) { serveControl(req, res); });
    m_server->Post("/__control/.*",
                   [this](const httplib::Request &req, httplib::Response &res) { serveControl(req, res); });
    m_server->Post(kCommandPath,
                   [this](const httplib::Request &req, httplib::Response &res) { serveCommand(req, res); });
    m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) { serveDataHost(req, res); });
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const QString &host, int port)
{
    m_boundHost = host;
    const std::string h = host.toStdString();
    // Port 0 lets the system pick a free port, which is returned; a failed bind on a given port
    // yields -1.
    if (port == 0)
        port = m_server->bind_to_any_port(h.c_str());
    else if (!m_server->bind_to_port(h.c_str(), port))
        port = -1;
    m_port = port;
    return port;
}

void HttpServer::run()
{
    // Blocks until stop is called; bind must have run first.
    m_server->listen_after_bind();
}

void HttpServer::stop()
{
    m_server->stop();
}

QString HttpServer::baseOf(const httplib::Request &req) const
{
    // Addresses in replies name the host the client reached us by.
    static const QRegularExpression hostPattern(
        QStringLiteral("^(?:[A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(?::[0-9]{1,5})?$"));
    const QString host = qs(req.get_header_value("Host"));
    if (hostPattern.match(host).hasMatch())
        return QStringLiteral("http://") + host;
    const QString bound = m_boundHost.contains(u':') ? u'[' + m_boundHost + u']' : m_boundHost;
    return QStringLiteral("http://%1:%2").arg(bound).arg(m_port);
}

void HttpServer::record(const httplib::Request &req, int msgCode, const QJsonValue &envelope)
{
    QJsonObject headers;
    for (const auto &[name, value] : req.headers) {
        const QString key = qs(name);
        // httplib adds the peer's and its own address as pseudo headers.
        if (key == QLatin1String("REMOTE_ADDR") || key == QLatin1String("REMOTE_PORT") ||
            key == QLatin1String("LOCAL_ADDR") || key == QLatin1String("LOCAL_PORT"))
            continue;
        // A repeated header is joined with ", ", so two values a and b are logged as "a, b".
        const QString previous = headers.value(key).toString();
        headers.insert(key, previous.isEmpty() ? qs(value) : previous + QStringLiteral(", ") + qs(value));
    }
    QJsonObject entry{{QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                      {QStringLiteral("method"), qs(req.method)},
                      {QStringLiteral("path"), qs(req.path)},
                      {QStringLiteral("headers"), headers}};
    const QUrlQuery query = queryOf(req);
    if (!query.isEmpty()) {
        QJsonObject params;
        // If a query name repeats, the last value overwrites the earlier ones.
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
            params.insert(name, value);
        entry.insert(QStringLiteral("query"), params);
    }
    if (qs(req.path) == QLatin1String(kCommandPath)) {
        entry.insert(QStringLiteral("msgCode"), msgCode);
        entry.insert(QStringLiteral("envelope"), envelope);
    }
    m_faults.record(entry);
}

bool HttpServer::faultBefore(const std::optional<Fault> &fault, const httplib::Request &req, httplib::Response &res)
{
    if (!fault)
        return false;
    // Delay sleeps this worker and then lets the normal answer continue. Drop, HttpError, BadJson,
    // EmptyBody and Redirect answer here and return true so the caller stops. The remaining kinds
    // take effect later, in the handler or in send.
    switch (fault->kind) {
    case Fault::Kind::Delay:
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        return false;
    case Fault::Kind::Drop:
        dropConnection(req);
        return true;
    case Fault::Kind::HttpError:
        res.status = fault->status;
        res.set_content("sample server: injected error\n", "text/plain; charset=utf-8");
        return true;
    case Fault::Kind::BadJson:
        res.status = 200;
        res.set_content("{\"header\": {\"sessionId\": ", kJsonType.toStdString());
        return true;
    case Fault::Kind::EmptyBody:
        res.status = 200;
        res.set_content("", kJsonType.toStdString());
        return true;
    case Fault::Kind::Redirect:
        res.status = fault->status;
        res.set_header("Location", fault->location.toStdString());
        return true;
    case Fault::Kind::Ret:
    case Fault::Kind::WrongType:
    case Fault::Kind::Truncate:
    case Fault::Kind::Body:
    case Fault::Kind::NoRange:
        return false;
    }
    return false;
}

void HttpServer::send(const std::optional<Fault> &fault, httplib::Response &res, const QByteArray &bytes,
                      const QString &contentType)
{
    if (fault && fault->kind == Fault::Kind::Truncate) {
        // Announces the whole length, writes half of it and closes.
        res.status = 200;
        // The declared length is the full size but only half is written before the provider
        // returns false; for 100 bytes, 100 are announced and 50 are sent.
        res.set_content_provider(size_t(bytes.size()), contentType.toStdString(),
                                 [bytes](size_t, size_t, httplib::DataSink &sink) {
                                     sink.write(bytes.constData(), size_t(bytes.size() / 2));
                                     return false;
                                 });
        return;
    }
    if (fault && fault->kind == Fault::Kind::NoRange) {
        // Sent in chunks, which httplib never cuts to a range.
        res.status = 200;
        res.headers.erase("Accept-Ranges");
        // The first call writes everything from offset 0; the next call sees the offset at the end
        // and ends the stream.
        res.set_chunked_content_provider(contentType.toStdString(), [bytes](size_t offset, httplib::DataSink &sink) {
            if (offset < size_t(bytes.size()))
                sink.write(bytes.constData() + offset, size_t(bytes.size()) - offset);
            else
                sink.done();
            return true;
        });
        return;
    }
    // WrongType keeps the bytes and changes only the content type.
    const QString type =
        fault && fault->kind == Fault::Kind::WrongType ? QStringLiteral("text/html; charset=utf-8") : contentType;
    res.set_content(bytes.constData(), size_t(bytes.size()), type.toStdString());
}

void HttpServer::serveCommand(const httplib::Request &req, httplib::Response &res)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &parseError);
    const QJsonObject envelope = doc.object();
    const QJsonObject header = envelope.value(QLatin1String("header")).toObject();
    const int msgCode = header.value(QLatin1String("msgCode")).toInt();
    // A body that is not a JSON object is logged as null, and a missing msgCode reads as 0.
    record(req, msgCode, doc.isObject() ? QJsonValue(envelope) : QJsonValue(QJsonValue::Null));

    // Matching by the command path lets a path fault such as "/reader-web" also hit commands.
    const std::optional<Fault> fault = m_faults.take(msgCode, QLatin1String(kCommandPath));
    if (faultBefore(fault, req, res))
        return;
    // Checked only after faultBefore, so Drop, Delay and the other early faults still apply to
    // malformed envelopes. A msgCode that is not a number is refused here with status 400.
    if (!doc.isObject() || !envelope.value(QLatin1String("header")).isObject() ||
        !envelope.value(QLatin1String("body")).isObject() || !header.value(QLatin1String("msgCode")).isDouble()) {
        sendJson(res, replyDocument(msgCode, QString(), refusal(1, QStringLiteral("请求格式错误"))), 400);
        return;
    }
    CommandReply reply;
    // Ret skips the command handler entirely and echoes the client's session id.
    if (fault && fault->kind == Fault::Kind::Ret) {
        reply.sessionId = header.value(QLatin1String("sessionId")).toString();
        reply.body.insert(QStringLiteral("ret"), fault->ret);
        if (fault->errorDesc)
            reply.body.insert(QStringLiteral("errorDesc"), *fault->errorDesc);
    } else {
        reply = m_commands.handle({msgCode, header, envelope.value(QLatin1String("body")).toObject(), baseOf(req)});
        // Only a successful reply is replaced; a reply without "ret" reads as -1 and is left as it
        // is.
        if (fault && fault->kind == Fault::Kind::Body && reply.body.value(QLatin1String("ret")).toInt(-1) == 0) {
            QJsonObject body = fault->body;
            body.insert(QStringLiteral("ret"), 0);
            reply.body = body;
            if (fault->sessionId)
                reply.sessionId = *fault->sessionId;
        }
    }
    res.status = 200;
    // send may still change the framing for Truncate or NoRange, or the type for WrongType.
    send(fault, res, json(replyDocument(msgCode, reply.sessionId, reply.body)), kJsonType);
}

void HttpServer::serveDataHost(const httplib::Request &req, httplib::Response &res)
{
    record(req, 0, QJsonValue());
    const QString path = qs(req.path);
    // Message code 0 means only path faults can match a data-host request.
    const std::optional<Fault> fault = m_faults.take(0, path);
    if (faultBefore(fault, req, res))
        return;
    const std::optional<Resource> resource = m_dataHost.get(path, queryOf(req), baseOf(req));
    if (!resource) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    // These headers are set before the 304 check, so a not-modified answer carries them too.
    res.set_header("ETag", resource->etag.toStdString());
    res.set_header("Cache-Control", "max-age=3600");
    res.set_header("Accept-Ranges", "bytes");
    // Exact comparison, so a list of tags or a weak tag never produces a 304.
    if (qs(req.get_header_value("If-None-Match")) == QString::fromLatin1(resource->etag)) {
        res.status = 304;
        return;
    }
    if (fault && fault->kind == Fault::Kind::Ret) {
        // The refusal uses message code 0 and an empty description when the fault has none.
        sendJson(res, replyDocument(0, QString(), refusal(fault->ret, fault->errorDesc.value_or(QString()))));
        return;
    }
    // No status set: httplib answers 206 with the parts when the request has a Range.
    send(fault, res, resource->bytes, resource->contentType);
}

void HttpServer::serveControl(const httplib::Request &req, httplib::Response &res)
{
    // remote_addr is the peer's address, so a forged Host header does not affect this check.
    if (!isLoopbackAddress(qs(req.remote_addr))) {
        sendJson(res, {{QStringLiteral("error"), QStringLiteral("controls answer loopback clients only")}}, 403);
        return;
    }
    // Strips the prefix, so "/__control/faults/clear" gives "faults/clear".
    const QString what = qs(req.path).mid(int(qstrlen("/__control/")));
    const bool post = req.method == "POST";
    // A body that is not JSON gives an empty document, whose object() is empty.
    const QJsonDocument input = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    const QJsonObject ok{{QStringLiteral("ok"), true}};

    if (what == QLatin1String("ping")) {
        sendJson(res, ok);
    } else if (what == QLatin1String("fault") && post) {
        // Takes a single object or an array of them; an unparsable body becomes one empty object,
        // which then fails for its missing kind.
        const QJsonArray list = input.isArray() ? input.array() : QJsonArray{input.object()};
        for (const QJsonValue &item : list) {
            QString error;
            const std::optional<Fault> fault = faultFromJson(item.toObject(), &error);
            // Faults added from earlier items of the array stay pending when a later item fails.
            if (!fault) {
                sendJson(res, {{QStringLiteral("error"), error}}, 400);
                return;
            }
            m_faults.add(*fault);
        }
        sendJson(res, {{QStringLiteral("ok"), true}, {QStringLiteral("pending"), m_faults.pending()}});
    } else if (what == QLatin1String("faults")) {
        sendJson(res, {{QStringLiteral("pending"), m_faults.pending()}});
    } else if (what == QLatin1String("faults/clear") && post) {
        m_faults.clear();
        sendJson(res, ok);
    } else if (what == QLatin1String("sessions/expire") && post) {
        m_state.expireAllSessions();
        sendJson(res, ok);
    } else if (what == QLatin1String("reset") && post) {
        // The reset also restores the version answer from the data set, because the version
        // control can override it.
        m_state.reset();
        m_faults.clear();
        m_faults.clearLog();
        m_commands.setVersionAnswer(m_data.version());
        sendJson(res, ok);
    } else if (what == QLatin1String("log")) {
        const QUrlQuery query = queryOf(req);
        // A missing msgCode or since reads as 0, which returns every logged request.
        sendJson(res, {{QStringLiteral("requests"),
                        m_faults.log(query.queryItemValue(QStringLiteral("msgCode")).toInt(),
                                     query.queryItemValue(QStringLiteral("since")).toLongLong())}});
    } else if (what == QLatin1String("log/clear") && post) {
        m_faults.clearLog();
        sendJson(res, ok);
    } else if (what == QLatin1String("version") && post) {
        // Absent fields keep their current values; for example, posting {"force":true} changes
        // only force.
        const QJsonObject o = input.object();
        const VersionAnswer current = m_commands.versionAnswer();
        m_commands.setVersionAnswer({o.value(QLatin1String("latest")).toString(current.latest),
                                     o.value(QLatin1String("desc")).toString(current.desc),
                                     o.value(QLatin1String("force")).toBool(current.force)});
        sendJson(res, ok);
    } else if (what == QLatin1String("channels")) {
        QJsonArray channels;
        for (const Channel &c : m_data.channels()) {
            channels << QJsonObject{{QStringLiteral("id"), c.id},
                                    {QStringLiteral("name"), c.name},
                                    {QStringLiteral("isSubscribe"), c.isSubscribe},
                                    {QStringLiteral("articles"), int(m_data.channelArticles(c.id).size())}};
        }
        sendJson(res, {{QStringLiteral("channels"), channels}});
    } else if (what == QLatin1String("feedback")) {
        sendJson(res, {{QStringLiteral("feedback"), QJsonArray::fromStringList(m_state.feedback())}});
    } else {
        // A GET to a name that needs POST also ends here with 404.
        sendJson(res, {{QStringLiteral("error"), QStringLiteral("unknown control")}}, 404);
    }
}

} // namespace sample
