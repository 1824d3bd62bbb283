/*
 * Sends one command to the app server. The sign-in check runs first, then `envelope` builds the
 * document, the shared client posts it, and `outcomeOfReply` decides between result and error. A
 * reply that marks the session invalid starts a new sign-in, and the caller still gets that
 * reply's error.
 */
#include "net/MRVTQHttpOperation.h"

#include "net/CheckVersionHelper.h"
#include "net/MRVTQHttpClient.h"
#include "net/UserInfoHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/services/HttpClient.h"
#include "store/UserInfo.h"
#include "util/JsonFields.h"
#include "util/VqDateTool.h"

#include <QJsonDocument>

void MRVTQHttpOperation::requestWithMsgCode(int msgCode, const QJsonObject &parameters, ResultBlock block)
{
    // The short form asks for the reply's body only.
    requestWithMsgCode(msgCode, parameters, ResultBody, std::move(block));
}

void MRVTQHttpOperation::requestWithMsgCode(int msgCode, const QJsonObject &parameters, int resultType,
                                            ResultBlock block)
{
    // Wrapping block lets every path call deliver without checking for an empty function.
    auto deliver = [block = std::move(block)](const QJsonValue &result, const QString &error) {
        if (block)
            block(result, error);
    };
    UserInfoHelper::signWithResultBlock([=](bool signedIn) {
        if (!signedIn) {
            // Without a session nothing is posted, and the session error is delivered on the main
            // thread.
            Dispatch::main(nullptr, [=] { deliver(QJsonValue::Undefined, sessionErrorText()); });
            return;
        }
        const QByteArray document = QJsonDocument(envelope(msgCode, parameters)).toJson(QJsonDocument::Indented);
        MRVTQHttpClient *client = MRVTQHttpClient::shareClient();
        client->postJson(MRVTQHttpClient::endpointUrl(), document, nullptr, [=](const JsonReply &reply) {
            const Outcome outcome = outcomeOfReply(reply, resultType);
            // The new sign-in is started but not waited for; this call still reports the session
            // error, and later commands use the new session.
            if (outcome.sessionInvalid)
                UserInfoHelper::signIn();
            deliver(outcome.result, outcome.error);
        });
    });
}

QJsonObject MRVTQHttpOperation::envelope(int msgCode, const QJsonObject &parameters)
{
    // With no stored login a default record is used, so the session id goes out empty.
    const UserInfo record = UserInfo::readUserInfo().value_or(UserInfo());
    // A null sessionId is sent as "" rather than as JSON null.
    const QJsonObject header{
        {QStringLiteral("sessionId"), record.sessionId.isNull() ? QString(QLatin1String("")) : record.sessionId},
        {QStringLiteral("dateTime"), VqDateTool::createNowDateTime()},
        {QStringLiteral("msgCode"), msgCode},
        {QStringLiteral("version"), QStringLiteral("1.0")},
        {QStringLiteral("clientVersion"), CheckVersionHelper::appVersion()},
    };
    QJsonObject body{
        {QStringLiteral("sign"), MRVTQHttpClient::clientSign()},
        {QStringLiteral("userId"), JsonFields::integerValue(record.userId)},
    };
    // Only the "body" object of the parameters is read; a missing or non-object "body" adds
    // nothing.
    const QJsonObject fields = parameters.value(QLatin1String("body")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Empty keys and null or undefined values are skipped; any other field, "sign" and
        // "userId" included, overwrites the value set above.
        if (it.key().isEmpty() || it.value().isNull() || it.value().isUndefined())
            continue;
        body.insert(it.key(), it.value());
    }
    return QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}};
}
