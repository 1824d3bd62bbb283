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

namespace {

// Sign-ins one command may need when logins change under it: the second
// one is sent for the login the first one outlived.
constexpr int kSignInAttempts = 2;

} // namespace

int UserInfoHelper::signTypeOf(int loginKind)
{
    switch (loginKind) {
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

UserInfoHelper::SignInIdentity UserInfoHelper::identityOf(const UserInfo &record)
{
    return {signTypeOf(record.loginStaus), DeviceInfo::loginUid(record)};
}

UserInfoHelper::SignInIdentity UserInfoHelper::currentIdentity()
{
    return identityOf(UserInfo::readUserInfo().value_or(UserInfo()));
}

QByteArray UserInfoHelper::signInDocument(const SignInIdentity &identity)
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
        {QStringLiteral("sn"), identity.uid.isEmpty() ? DeviceInfo::deviceIdentifier() : identity.uid},
        {QStringLiteral("appVersion"), CheckVersionHelper::createAppVersion()},
        {QStringLiteral("type"), identity.signType},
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

UserInfoHelper::SignInReply UserInfoHelper::sendSignIn(const SignInIdentity &identity)
{
    const HttpReply reply = HttpClient::postSynchronously(MRVTQHttpClient::endpointUrl(), signInDocument(identity),
                                                          MRVTQHttpClient::requestLimits());
    SignInReply result = readSignInReply(reply);
    if (result.kind == SignInReply::NoReply)
        qCWarning(lcSignIn).noquote() << "sign-in got no reply:" << Log::outsideText(reply.transportError);
    else if (result.kind != SignInReply::Parsed)
        qCWarning(lcSignIn) << "sign-in reply could not be read, status" << reply.statusCode;
    return result;
}

bool UserInfoHelper::storeSession(const SignInIdentity &identity, const SignInReply &reply, bool *stale)
{
    bool current = true;
    const bool written = UserInfo::updateUserInfo([&](UserInfo &record) {
        // A sign-in speaks for the login it was sent for. Once the reader has
        // logged in or out meanwhile, the session it brings back would undo
        // that (a renewal of the old login after a logout, an anonymous one
        // over a fresh login, one account's over another's of the same
        // kind), so the record keeps what the change wrote.
        current = identityOf(record) == identity;
        if (!current)
            return;
        record.sessionId = reply.kind == SignInReply::Parsed ? reply.sessionId : QString();
        record.userId = reply.kind == SignInReply::Parsed ? reply.userId : QString();
    });
    if (!current)
        qCInfo(lcSignIn) << "sign-in outlived a login change: its session is dropped";
    if (stale)
        *stale = !current;
    return written && current;
}

void UserInfoHelper::signWithResultBlock(std::function<void(bool)> block)
{
    if (!UserInfo::readUserInfo().value_or(UserInfo()).sessionId.isEmpty()) {
        block(true);
        return;
    }
    TQSingleton::share()->signInSerialQueue().async(nullptr, [block = std::move(block)] {
        // A login change during the sign-in makes it stale; the command then
        // goes with the session that change left, or one more sign-in for it.
        for (int attempt = 0; attempt < kSignInAttempts; ++attempt) {
            if (attempt > 0 && !UserInfo::readUserInfo().value_or(UserInfo()).sessionId.isEmpty()) {
                block(true);
                return;
            }
            const SignInIdentity identity = currentIdentity();
            const SignInReply reply = sendSignIn(identity);
            // Only a reply that carries a session is a success; a network blip
            // or an unreadable reply leaves the record, and who is logged in,
            // as it was.
            if (reply.kind != SignInReply::Parsed || reply.sessionId.isEmpty()) {
                if (reply.kind == SignInReply::Parsed)
                    qCWarning(lcSignIn) << "sign-in reply carries no session";
                block(false);
                return;
            }
            bool stale = false;
            const bool stored = storeSession(identity, reply, &stale);
            if (!stale) {
                block(stored);
                return;
            }
        }
        block(false);
    });
}

void UserInfoHelper::signIn()
{
    TQSingleton::share()->signInSerialQueue().async(nullptr, [] {
        const SignInIdentity identity = currentIdentity();
        const SignInReply reply = sendSignIn(identity);
        // Whatever happened, the old session is gone: without a new one the
        // next command signs in first. Who is logged in stays.
        storeSession(identity, reply, nullptr);
    });
}

bool UserInfoHelper::checkSessionIvalid(const QJsonObject &reply)
{
    if (MRVTQHttpOperation::replyRet(reply.value(QLatin1String("body")).toObject()) != 2)
        return false;
    signIn();
    return true;
}
