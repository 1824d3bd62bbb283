#pragma once

#include "support/SampleServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>

// A small client of the sample server for its own tests: builds envelopes as
// the app does, posts them and waits for the answer.
class CommandClient
{
public:
    static constexpr auto kSign = "LanyuTestSign001";

    struct Reply
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QString contentType;
        QByteArray bytes;
        QJsonObject json; // empty when the bytes are not a JSON object
        QList<QPair<QByteArray, QByteArray>> headers;

        QJsonObject body() const { return json.value(QLatin1String("body")).toObject(); }
        int ret() const { return body().value(QLatin1String("ret")).toInt(-1); }
        QByteArray header(const QByteArray &name) const;
    };

    explicit CommandClient(const lanyu::test::SampleServer &server);

    // Sends one command with the current session.
    Reply send(int msgCode, const QJsonObject &fields = {});
    QByteArray envelope(int msgCode, const QJsonObject &fields = {}) const;
    // Signs in (1001) and keeps the session and user id.
    bool signIn(const QString &sn = QStringLiteral("TEST-DEVICE-1"), int type = 0);
    // Posts a document to the command endpoint; an empty content type sends none.
    Reply post(const QByteArray &raw, const QByteArray &contentType = "application/json");
    Reply get(const QString &pathAndQuery, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // GET /__control/<what>, or POST with the document when one is given.
    Reply control(const QString &what, const QJsonDocument &document = {});

    QString session;
    int userId = 0;

private:
    Reply wait(QNetworkReply *reply);

    const lanyu::test::SampleServer &m_server;
    QNetworkAccessManager m_nam;
};
