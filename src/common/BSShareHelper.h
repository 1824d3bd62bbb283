#pragma once

#include "net/TessioBaseDataController.h"

#include <QPointer>
#include <QString>

class ProgressHUD;

// The app's one login service: logs the reader in with a microblog, QQ or
// WeChat account through the social client, or with an own account; registers
// the login with the server (1003), keeps it in the login record, logs out
// (1007) and awards the first login of each app version. Every change is
// announced with kLoginNotification and a Boolean: whether somebody is logged
// in now. Callers learn the outcome only from the record and the notification.
//
// Main thread only. The own-account password is held in memory until the
// login command's body is built, then dropped: it is never written anywhere.
class BSShareHelper : public TessioBaseDataController
{
    Q_OBJECT
public:
    // Once per app version, the version whose first login was awarded.
    static constexpr auto firstLoginVersionKey = "MRVTQ_DEFAULT_STORED_FIRSTLOGIN_APPERA_VERSION";

    static BSShareHelper *shareHelper();

    void qqLogin();
    void weiBoLogin();
    void weiXinLogin();
    // Does nothing unless both texts are non-empty.
    void systemLoginWithUid(const QString &uid, const QString &pwd);
    // Logs out (1007); the platform's authorisation is cancelled once the
    // server has ended the session, and nothing changes when it has not.
    void logout();
    // Points of type 54, at most once per app version.
    void addLoginScore();

    // The one progress HUD, on the key window.
    void showHUDInWindowWithText(const QString &text);
    void hideHUD();
    ProgressHUD *progressHUD() const { return m_hud; }

    void loginMrvtq();
    // Sends 1003 for the login kind in the record.
    void userLogin();
    // Sends 1007.
    void userLogout();

private:
    using TessioBaseDataController::TessioBaseDataController;
    void platformLogin(int loginKind);
    void loginFailed(const QString &message);
    void handleLoginReply(const QJsonValue &result, const QString &error);

    QString m_password; // only between an own-account login and its 1003 body
    QPointer<ProgressHUD> m_hud;
};
