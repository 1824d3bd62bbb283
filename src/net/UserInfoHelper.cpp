#include "net/UserInfoHelper.h"

#include "net/CheckVersionHelper.h"
#include "net/DeviceInfo.h"
#include "net/MRVTQHttpClient.h"
#include "net/MRVTQHttpOperation.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"
#include "store/UserInfo.h"
#include "util/JsonFields.h"
#include "util/VqDateTool.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignIn, "lanyu.net.signin")

int UserInfoHelper::getSignType()
{
    switch (UserInfo::readUserInfo().value_or(UserInfo()).loginStaus) {
    case UserInfo::LoginWeibo:
        return 1;
    case UserInfo::LoginQQ:
        return 3;
    case UserInfo::LoginWeiXin:
        return 5;
    case UserInfo::LoginSystem:
        return 6;
    default:
        return 0;
    }
}

QByteArray UserInfoHelper::signInDocument()
{
    const QJsonObject header{
        {QStringLiteral("sessionId"), QStringLiteral("")},
        {QStringLiteral("version"), QStringLiteral("1.0")},
        {QStringLiteral("dateTime"), VqDateTool::createNowDateTime()},
        {QStringLiteral("msgCode"), 1001},
        {QStringLiteral("clientVersion"), CheckVersionHelper::appVersion()},
    };
    const QJsonObject body{
        {QStringLiteral("sign"), MRVTQHttpClient::clientSign()},
        {QStringLiteral("sn"), DeviceInfo::readIdentifier()},
        {QStringLiteral("appVersion"), CheckVersionHelper::createAppVersion()},
        {QStringLiteral("type"), getSignType()},
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}})
        .toJson(QJsonDocument::Indented);
}

UserInfoHelper::SignInReply UserInfoHelper::readSignInReply(const HttpReply &reply)
{
    SignInReply result;
    if (reply.hasTransportError() || reply.statusCode == 0) {
        result.kind = SignInReply::NoReply;
        return result;
    }
    if (reply.body.isEmpty() || reply.body == " ") {
        result.kind = SignInReply::Nothing;
        return result;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        result.kind = SignInReply::Unreadable;
        return result;
    }
    const QJsonObject whole = doc.object();
    result.kind = SignInReply::Parsed;
    result.sessionId =
        JsonFields::idText(whole.value(QLatin1String("header")).toObject().value(QLatin1String("sessionId")));
    result.userId = JsonFields::idText(whole.value(QLatin1String("body")).toObject().value(QLatin1String("userId")));
    return result;
}

UserInfoHelper::SignInReply UserInfoHelper::sendSignIn()
{
    const HttpReply reply = HttpClient::postSynchronously(MRVTQHttpClient::endpointUrl(), signInDocument(),
                                                          MRVTQHttpClient::requestLimits());
    SignInReply result = readSignInReply(reply);
    if (result.kind == SignInReply::NoReply)
        qCWarning(lcSignIn).noquote() << "sign-in got no reply:" << Log::outsideText(reply.transportError);
    else if (result.kind != SignInReply::Parsed)
        qCWarning(lcSignIn) << "sign-in reply could not be read, status" << reply.statusCode;
    return result;
}

void UserInfoHelper::signWithResultBlock(std::function<void(bool)> block)
{
    if (!UserInfo::readUserInfo().value_or(UserInfo()).sessionId.isEmpty()) {
        block(true);
        return;
    }
    TQSingleton::share()->signInSerialQueue().async(nullptr, [block = std::move(block)] {
        const SignInReply reply = sendSignIn();
        // Only a reply that carries a session is a success; a network blip
        // or an unreadable reply leaves the record, and who is logged in, as
        // it was.
        bool ok = reply.kind == SignInReply::Parsed && !reply.sessionId.isEmpty();
        if (ok) {
            ok = UserInfo::updateUserInfo([&](UserInfo &record) {
                record.sessionId = reply.sessionId;
                record.userId = reply.userId;
            });
        } else if (reply.kind == SignInReply::Parsed) {
            qCWarning(lcSignIn) << "sign-in reply carries no session";
        }
        block(ok);
    });
}

void UserInfoHelper::signIn()
{
    TQSingleton::share()->signInSerialQueue().async(nullptr, [] {
        const SignInReply reply = sendSignIn();
        // Whatever happened, the old session is gone: without a new one the
        // next command signs in first. Who is logged in stays.
        UserInfo::updateUserInfo([&](UserInfo &record) {
            record.sessionId = reply.kind == SignInReply::Parsed ? reply.sessionId : QString();
            record.userId = reply.kind == SignInReply::Parsed ? reply.userId : QString();
        });
    });
}

bool UserInfoHelper::checkSessionIvalid(const QJsonObject &reply)
{
    if (MRVTQHttpOperation::replyRet(reply.value(QLatin1String("body")).toObject()) != 2)
        return false;
    signIn();
    return true;
}
