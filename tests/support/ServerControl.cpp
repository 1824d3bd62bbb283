#include "support/ServerControl.h"

#include "platform/core/Settings.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

bool ServerControl::start()
{
    if (!m_server.start())
        return false;
    use();
    return reset();
}

void ServerControl::use()
{
    Settings::shared().setValue(Settings::AppHost, m_server.hostAndPort());
}

QJsonObject ServerControl::call(const QString &path, const QJsonValue &input)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(m_server.baseUrl().resolved(QUrl(path)));
    QNetworkReply *reply = nullptr;
    if (input.isUndefined()) {
        reply = manager.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QJsonDocument doc = input.isArray() ? QJsonDocument(input.toArray()) : QJsonDocument(input.toObject());
        reply = manager.post(request, doc.toJson(QJsonDocument::Compact));
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
}

bool ServerControl::reset()
{
    return call(QStringLiteral("/__control/reset"), QJsonObject()).value(QLatin1String("ok")).toBool();
}

bool ServerControl::fault(const QJsonObject &fault)
{
    return call(QStringLiteral("/__control/fault"), fault).value(QLatin1String("ok")).toBool();
}

bool ServerControl::expireSessions()
{
    return call(QStringLiteral("/__control/sessions/expire"), QJsonObject()).value(QLatin1String("ok")).toBool();
}

QJsonArray ServerControl::log(int msgCode)
{
    QJsonArray commands;
    const QJsonArray all =
        call(QStringLiteral("/__control/log?msgCode=%1").arg(msgCode)).value(QLatin1String("requests")).toArray();
    for (const QJsonValue &entry : all) {
        if (entry.toObject().contains(QLatin1String("envelope")))
            commands << entry;
    }
    return commands;
}

QJsonObject ServerControl::lastBody(int msgCode)
{
    const QJsonArray entries = log(msgCode);
    if (entries.isEmpty())
        return {};
    return entries.last()
        .toObject()
        .value(QLatin1String("envelope"))
        .toObject()
        .value(QLatin1String("body"))
        .toObject();
}
