#pragma once

#include "support/SampleServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The sample server for a test class: started on a free port,
// the app's server settings pointed at it, and its test controls at hand.
class ServerControl
{
public:
    bool start();
    // Points the app's server settings at this server.
    void use();
    lanyu::test::SampleServer &server() { return m_server; }

    // Sessions, faults and the request log back to their start.
    bool reset();
    // Injects a fault (see the server's README: kind, msgCode, count...).
    bool fault(const QJsonObject &fault);
    bool expireSessions();
    // What the version check answers from now on ("latest", "force", "desc").
    bool setVersionAnswer(const QJsonObject &answer);
    // The logged command requests (method, path, headers, msgCode, envelope),
    // oldest first; msgCode 0 gives every command.
    QJsonArray log(int msgCode = 0);
    // Every logged request, the data host's (pictures, pages, the video) included.
    QJsonArray requests();
    // The envelope body of the latest logged request of msgCode (empty when none).
    QJsonObject lastBody(int msgCode);
    // The server's channels: id, name, isSubscribe and the number of articles.
    QJsonArray channels();

private:
    QJsonObject call(const QString &path, const QJsonValue &input = QJsonValue::Undefined);

    lanyu::test::SampleServer m_server;
};

// The envelope body of a logged request.
QJsonObject bodyOf(const QJsonValue &logged);
// The points awards of a type the server got (1207), as their article ids,
// oldest first.
QList<qint64> awardsOf(ServerControl &control, int scoreType);

// A fault for ServerControl::fault: its kind and command, plus further fields
// (count, ret, errorDesc...).
QJsonObject serverFault(const QString &kind, int msgCode, const QJsonObject &extra = {});
