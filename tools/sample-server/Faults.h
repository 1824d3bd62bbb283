#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace sample {

// A fault that tests switch on for the next N requests of one command (by
// message code) or of one path (by prefix).
struct Fault
{
    enum class Kind {
        Delay,     // answer normally after delayMs
        Drop,      // close the connection without an answer
        HttpError, // HTTP status `status` (500 by default) with a plain text body
        BadJson,   // 200 with a body that is not JSON
        WrongType, // the normal answer as text/html
        EmptyBody, // 200 with an empty body
        Ret,       // "ret" `ret` (2: invalid session), with "errorDesc" when `errorDesc` is set
        Truncate,  // the normal answer cut in half, then the connection closes
        Body,      // the command runs; a successful answer's fields become `body` ("ret" kept), and its
                   // header's session id `sessionId` when that is given
        Redirect,  // HTTP status `status` (307 by default) sending the client on to `location`
        NoRange,   // the data host answers 200 with the whole resource, whatever Range asks
    };
    Kind kind = Kind::Delay;
    int msgCode = 0; // 0: any command, or a path fault
    QString path;    // prefix of the request path; empty: any path
    int remaining = 1;
    int delayMs = 0;
    int status = 500;
    int ret = 2;
    std::optional<QString> errorDesc;
    QJsonObject body;
    std::optional<QString> sessionId;
    QString location;

    static std::optional<Kind> kindFromName(const QString &name);
    static QString nameOf(Kind kind);
    QJsonObject toJson() const;
};

// The faults waiting to fire and the log of what the server received.
class Faults
{
public:
    void add(const Fault &fault);
    void clear();
    QJsonArray pending() const;
    // The first pending fault that matches; it counts down and is dropped
    // when it has fired its last time.
    std::optional<Fault> take(int msgCode, const QString &path);

    // Request log: method, path with query, headers and, for the command
    // endpoint, the envelope as received (or null when it was not JSON).
    void record(QJsonObject entry);
    QJsonArray log(int msgCode, qint64 sinceSeq) const;
    void clearLog();

private:
    mutable std::mutex m_mutex;
    QList<Fault> m_faults;
    QList<QJsonObject> m_log;
    qint64 m_seq = 0;
};

} // namespace sample
