/*
 * Runs every login through one path: a platform login via the social client writes the platform
 * user into the login record, and an own-account login writes the id and holds the password. Both
 * then call userLogin, which builds the 1003 body from the record. The reply either stores the
 * session and user id, announces true and may award login points, or resets the login kind and
 * announces false. Logout sends 1007 and clears the record only when the server answers. One
 * progress HUD, held in m_hud, is shown and hidden across these steps.
 */
#include "common/BSShareHelper.h"

#include "common/BSIntegralOperation.h"
#include "common/CommonLog.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "net/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/AlertView.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "util/JsonFields.h"
#include "util/VqDateTool.h"

#include <QJsonObject>

namespace {

const QString kLoggingIn = QStringLiteral("正在登录,请稍后...");
const QString kLoginFailed = QStringLiteral("登陆失败，请重新登陆！");
constexpr double kMessageLife = 2;
constexpr int kLoginScoreType = 54;

// The Boolean tells listeners whether somebody is logged in after the change.
void announce(bool loggedIn)
{
    NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(loggedIn));
}

void showMessage(const QString &text, qint64 kind)
{
    MRVTQCustomHUD::showWithTitle(text, kMessageLife, kind);
}

// Changes only the login kind; names, tokens and the session stay in the record.
void setLoginKind(int kind)
{
    UserInfo::updateUserInfo([kind](UserInfo &record) { record.loginStaus = kind; });
}

// An invalid date gives an empty text, so a token with no expiry still sends the field.
QString serverTime(const QDateTime &date)
{
    return date.isValid() ? VqDateTool::formatDate(date, QLatin1String(VqDateTool::serverFormat)) : QString();
}

// The 1003 fields for the record's login, in the order the server reads them;
// every missing text goes as "".
QJsonObject loginFields(const UserInfo &record, const QString &password)
{
    // Null for a login kind with no entry; the body then carries no "type".
    const LoginKind *kind = LoginKinds::of(record.loginStaus);
    QString uid, token, expiresin, nickName;
    // Only the two token-based platforms send a token and expiry; a WeChat login sends both empty.
    switch (record.loginStaus) {
    case UserInfo::LoginWeibo:
        token = record.weiboAccessToken;
        expiresin = serverTime(record.weiboExpirationDate);
        break;
    case UserInfo::LoginQQ:
        token = record.qqAccessToken;
        expiresin = serverTime(record.qqExpirationDate);
        break;
    case UserInfo::LoginSystem:
        token = password; // the password travels only here
        break;
    default:
        break;
    }
    // An own account uses its id as both uid and nickName; platform logins read the record fields
    // the kind points to.
    if (record.loginStaus == UserInfo::LoginSystem) {
        uid = record.systemUserId;
        nickName = record.systemUserId;
    } else if (kind) {
        uid = record.*(kind->uid);
        nickName = record.*(kind->userName);
    }
    // The envelope's JSON objects keep their keys sorted; the server reads
    // them by name.
    QJsonObject fields;
    fields.insert(QStringLiteral("sn"), DeviceInfo::deviceIdentifier());
    if (kind)
        fields.insert(QStringLiteral("type"), kind->serverType);
    fields.insert(QStringLiteral("uid"), uid);
    fields.insert(QStringLiteral("token"), token);
    fields.insert(QStringLiteral("expiresin"), expiresin);
    // Always empty: the own-account password goes in "token" instead.
    fields.insert(QStringLiteral("email"), QStringLiteral(""));
    fields.insert(QStringLiteral("pwd"), QStringLiteral(""));
    fields.insert(QStringLiteral("nickName"), nickName);
    fields.insert(QStringLiteral("appVersion"), CheckVersionHelper::createAppVersion());
    return fields;
}

} // namespace

BSShareHelper *BSShareHelper::shareHelper()
{
    // Created on first use and never deleted; C++ makes this initialisation happen once.
    static BSShareHelper *helper = new BSShareHelper;
    return helper;
}

void BSShareHelper::qqLogin()
{
    platformLogin(UserInfo::LoginQQ);
}

void BSShareHelper::weiBoLogin()
{
    platformLogin(UserInfo::LoginWeibo);
}

void BSShareHelper::weiXinLogin()
{
    platformLogin(UserInfo::LoginWeiXin);
}

// On failure, the platform's error is shown in an alert, the HUD is hidden and the record is not
// touched. On success, the platform user's nickname, portrait and uid go into the kind's record
// fields, the login kind is set, and 1003 is sent.
void BSShareHelper::platformLogin(int loginKind)
{
    const LoginKind *kind = LoginKinds::of(loginKind);
    SocialClient::shared()->login(
        kind->platform, this, [this, kind](bool ok, const SocialUser &user, const QString &error) {
            if (!ok) {
                (new AlertView(QStringLiteral("提示"), error, nullptr, QStringLiteral("确定")))->show();
                hideHUD();
                return;
            }
            showHUDInWindowWithText(kLoggingIn);
            UserInfo::updateUserInfo([kind, user](UserInfo &record) {
                record.loginStaus = kind->loginStaus;
                record.*(kind->userName) = user.nickname;
                record.*(kind->portrait) = user.profileImageUrl;
                record.*(kind->uid) = user.uid;
            });
            loginMrvtq();
        });
}

void BSShareHelper::systemLoginWithUid(const QString &uid, const QString &pwd)
{
    // Returns before any HUD or record change.
    if (uid.isEmpty() || pwd.isEmpty())
        return;
    showHUDInWindowWithText(kLoggingIn);
    UserInfo::updateUserInfo([uid](UserInfo &record) {
        record.systemUserId = uid;
        record.systemUID = uid;
        record.loginStaus = UserInfo::LoginSystem;
    });
    // Held only until userLogin builds the body.
    m_password = pwd;
    loginMrvtq();
}

void BSShareHelper::loginMrvtq()
{
    userLogin();
}

void BSShareHelper::userLogin()
{
    // With no stored record, a default one is used, so an unknown kind sends only the device, uid
    // and version fields.
    const UserInfo record = UserInfo::readUserInfo().value_or(UserInfo());
    const QJsonObject fields = loginFields(record, m_password);
    // Cleared before the request goes out, so the password is gone whatever the reply; squeeze
    // also frees the string's buffer.
    m_password.clear();
    m_password.squeeze();
    // A reply that arrives after the helper is gone is dropped.
    QPointer<BSShareHelper> self(this);
    TessioBaseDataController().sendHttpRequestWithMsgCode(1003, {{QStringLiteral("body"), fields}},
                                                          MRVTQHttpOperation::ResultWholeReply,
                                                          [self](const QJsonValue &result, const QString &error) {
                                                              if (self)
                                                                  self->handleLoginReply(result, error);
                                                          });
}

void BSShareHelper::loginFailed(const QString &message)
{
    setLoginKind(UserInfo::LoginNone);
    showMessage(message, MRVTQCustomHUD::Failure);
    announce(false);
    hideHUD();
}

// A request error or a reply that is not an object fails with the fixed text. Statuses 1 to 3 fail
// with the server's own message. Any other status succeeds only with a session id. Example: status
// 0, sessionId "s1" and userId 42 store "s1" and "42", then announce true.
void BSShareHelper::handleLoginReply(const QJsonValue &result, const QString &error)
{
    // An empty answer is no login either.
    if (!error.isNull() || !result.isObject()) {
        loginFailed(kLoginFailed);
        return;
    }
    // Hidden once here, so the branches below need not hide it.
    hideHUD();
    const QJsonValue body = result[QLatin1String("body")];
    const QString msg = JsonFields::presentText(body[QLatin1String("msg")]);
    qCInfo(lcCommon).noquote() << "msg==" + Log::outsideText(msg);
    const qint64 status = JsonFields::integerValue(body[QLatin1String("status")]);
    if (status >= 1 && status <= 3) {
        // Uses the server's message rather than loginFailed's fixed text.
        setLoginKind(UserInfo::LoginNone);
        showMessage(msg, MRVTQCustomHUD::Failure);
        announce(false);
        return;
    }
    const QString sessionId = JsonFields::text(result[QLatin1String("header")][QLatin1String("sessionId")]);
    if (sessionId.isEmpty()) {
        // Accepted without a session: the server granted no login.
        qCWarning(lcCommon) << "login accepted without a session id: taken as failed";
        loginFailed(kLoginFailed);
        return;
    }
    const QString userId = QString::number(JsonFields::number(body[QLatin1String("userId")]));
    UserInfo::updateUserInfo([sessionId, userId](UserInfo &record) {
        record.sessionId = sessionId;
        record.userId = userId;
    });
    showMessage(QStringLiteral("登陆成功"), MRVTQCustomHUD::Success);
    announce(true);
    // The award comes after the announcement, so listeners see the login first.
    addLoginScore();
}

void BSShareHelper::addLoginScore()
{
    // The score request is made only when the version helper's check on firstLoginVersionKey
    // returns true.
    if (CheckVersionHelper::takeOncePerVersion(QLatin1String(firstLoginVersionKey)))
        BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(kLoginScoreType, 0);
}

void BSShareHelper::logout()
{
    userLogout();
}

void BSShareHelper::userLogout()
{
    // Read before the request, so the platform whose authorisation is cancelled is the one in use
    // when logout began.
    const int kindAtStart = UserInfo::readUserInfo().value_or(UserInfo()).loginStaus;
    QPointer<BSShareHelper> self(this);
    TessioBaseDataController().sendHttpRequestWithMsgCode(
        1007, {}, [self, kindAtStart](const QJsonValue &result, const QString &error) {
            if (!self)
                return;
            self->hideHUD();
            // On failure the record and the session stay as they were.
            if (!error.isNull() || result.isUndefined()) {
                showMessage(QStringLiteral("注销账户失败！"), MRVTQCustomHUD::Failure);
                return;
            }
            // Only once the server has ended the session: a failed logout
            // leaves the reader logged in, platform included.
            if (const LoginKind *kind = LoginKinds::of(kindAtStart); kind && kind->platform)
                SocialClient::shared()->cancelAuthorization(kind->platform);
            // Only the kind and the session are cleared; the platform names and tokens stay in the
            // record.
            UserInfo::updateUserInfo([](UserInfo &record) {
                record.loginStaus = UserInfo::LoginNone;
                record.sessionId = QStringLiteral("");
                record.userId = QStringLiteral("");
            });
            showMessage(QStringLiteral("注销账户成功！"), MRVTQCustomHUD::Success);
            announce(false);
        });
    // Shown after the request is queued; the reply handler hides it.
    showHUDInWindowWithText(QStringLiteral("正在注销,请稍后..."));
}

void BSShareHelper::showHUDInWindowWithText(const QString &text)
{
    ProgressHUD::showInKeyWindow(m_hud, text);
}

void BSShareHelper::hideHUD()
{
    ProgressHUD::hideAndDrop(m_hud);
}
