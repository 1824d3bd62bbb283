/*
 * Checks BSShareHelper's platform and own-account logins and its logout against the sample server.
 * A local social client and an in-memory credential store are installed as shared instances, and a
 * key window hosts alerts and HUDs. An observer of the login notification appends each posted
 * result to m_posted and snapshots the user record at that moment, while HudLog keeps every HUD
 * text. init resets the reader, removes leftover HUDs and social-client state, clears the
 * once-per-version login key and sends 1209, so every case starts from an anonymous session. The
 * cases look at the 1003 body, the reply handling, the 54 award counted in the 1207 log, refusals,
 * password storage, 1007 logout and a sign-in renewal held across a login change.
 */
#include "common/BSShareHelper.h"
#include "net/CheckVersionHelper.h"
#include "net/DeviceInfo.h"
#include "net/TQSingleton.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/HudLog.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace lanyu::test;

namespace {

const QString kLoginFailed = QStringLiteral("登陆失败，请重新登陆！");

// Sends a command and waits for its block.
QJsonValue command(int msgCode, const QJsonObject &fields = {})
{
    QJsonValue answer;
    bool done = false;
    // Fields are wrapped under "body" only when there are any; a bare command such as 1009 goes
    // out with empty parameters.
    const QJsonObject parameters = fields.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("body"), fields}};
    TessioBaseDataController().sendHttpRequestWithMsgCode(msgCode, parameters,
                                                          [&](const QJsonValue &result, const QString &) {
                                                              answer = result;
                                                              done = true;
                                                          });
    // Waits at most 10 s; if the block has not run by then, the default-constructed value is
    // returned.
    waitFor([&] { return done; }, 10000);
    return answer;
}

// An own account on the sample server, registered as the form does it.
bool registerAccount(const QString &uid, const QString &pwd)
{
    // The form's flow is followed: 1009 supplies the code that 1005 must echo back with the
    // account fields.
    const QString code = command(1009)[QLatin1String("code")].toString();
    const QJsonValue reply = command(1005, {{QStringLiteral("uid"), uid},
                                            {QStringLiteral("tel"), QStringLiteral("13812345678")},
                                            {QStringLiteral("pwd"), pwd},
                                            {QStringLiteral("code"), code}});
    // Registration counts as done only when the reply's status is 4.
    return reply[QLatin1String("status")].toInt() == 4;
}

// Every file under the folder that holds the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    // The search is recursive and includes hidden files; a file that cannot be opened is skipped
    // rather than failing the search.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // The match is on raw bytes, so callers pass the text already encoded, as UTF-8 for the
        // password check.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

} // namespace

class TestShareHelper : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<Window> m_window;
    LocalSocialClient m_social;
    std::shared_ptr<MemoryCredentialStore> m_store = std::make_shared<MemoryCredentialStore>();
    // One entry per login notification, in the order posted: true for an accepted login, false
    // otherwise.
    QList<bool> m_posted;
    // The login record as the announcement found it: any later request signs
    // in anew and fills the session again.
    UserInfo m_recordAtPost;
    HudLog m_huds;

    BSShareHelper *helper() { return BSShareHelper::shareHelper(); }
    UserInfo record() { return UserInfo::readUserInfo().value_or(UserInfo()); }

    // A message HUD has shown the text since the case began, however briefly.
    bool waitForHud(const QString &text)
    {
        return waitFor([&] { return m_huds.texts.contains(text); }, 10000);
    }
    QString alertMessage()
    {
        auto *label = find<QLabel>(m_window.get(), QStringLiteral("alertMessage"));
        // An alert that exists but is hidden reads as no message, so a dismissed alert does not
        // match.
        return label && label->isVisible() ? label->text() : QString();
    }
    int awardsOf54()
    {
        int count = 0;
        for (const QJsonValue &entry : m_control.log(1207))
            count += entry["envelope"]["body"]["scoreType"].toInt() == 54;
        return count;
    }
    void setPlatformUser(int platform, const QString &uid, const QString &name)
    {
        // The identity is name, a picture URL built from the uid, and the uid; loginReply checks
        // all three in the stored record.
        m_social.setIdentity(platform, {name, QStringLiteral("http://pictures.example/%1.png").arg(uid), uid});
    }
    // A platform login by its kind, as the platform buttons start one.
    void platformLogin(int kind)
    {
        // Any kind other than microblog or QQ falls through to the WeChat login.
        if (kind == UserInfo::LoginWeibo)
            helper()->weiBoLogin();
        else if (kind == UserInfo::LoginQQ)
            helper()->qqLogin();
        else
            helper()->weiXinLogin();
    }
    // A microblog reader logged in and accepted.
    bool loggedInWithWeibo()
    {
        setPlatformUser(SocialPlatform::Microblog, QStringLiteral("wb-1001"), QStringLiteral("微博读者"));
        helper()->weiBoLogin();
        // Succeeds only on exactly one accepted notification, so a refusal or a second
        // notification fails the wait.
        return waitFor([&] { return m_posted == QList<bool>{true}; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        // Shared services are installed before any helper call, so every login in the run uses
        // this store and client.
        CredentialStore::setShared(m_store);
        SocialClient::setShared(&m_social);
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, QVariant(),
                                                        [this](const Notification &n) {
                                                            // The record is snapshotted inside the observer
                                                            // because later requests may sign in again and
                                                            // change it before the case looks.
                                                            m_posted << n.object.toBool();
                                                            m_recordAtPost = record();
                                                        });
    }
    void cleanupTestCase()
    {
        SocialClient::setShared(nullptr);
        // The shared pointers are cleared before the window is destroyed.
        CredentialStore::setShared(nullptr);
        m_window.reset();
    }
    void init()
    {
        QVERIFY(m_control.freshReader());
        // Leftover HUDs are deleted, so progressHUD() checks and the HUD log start from nothing.
        qDeleteAll(m_window->findChildren<MRVTQCustomHUD *>());
        m_posted.clear();
        m_social.loginRequests.clear();
        m_huds.clear();
        m_social.cancelledPlatforms.clear();
        // An empty presenter undoes the refusing presenter that platformLoginNotGranted installs.
        m_social.setPresenter({});
        // Without the key, the first accepted login of each case is due an award.
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSShareHelper::firstLoginVersionKey));
        // A reader with an anonymous session, as the app has one after its first request.
        QVERIFY(!command(1209).isUndefined());
    }

    // The login command's fields and their JSON types for each login kind.
    void loginBody_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("storedToken");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject common{{"email", ""}, {"pwd", ""}};
        // Every row gets empty "email" and "pwd" strings added to its own fields.
        auto with = [&](QJsonObject fields) {
            for (auto it = common.begin(); it != common.end(); ++it)
                fields.insert(it.key(), it.value());
            return fields;
        };
        QTest::newRow("microblog")
            << int(UserInfo::LoginWeibo) << false
            << with({{"type", 1}, {"uid", "wb-7"}, {"token", ""}, {"expiresin", ""}, {"nickName", "微博读者"}});
        QTest::newRow("microblog with a stored token") << int(UserInfo::LoginWeibo) << true
                                                       << with({{"type", 1},
                                                                {"uid", "wb-7"},
                                                                {"token", "tok-wb"},
                                                                {"expiresin", "20270102030405"},
                                                                {"nickName", "微博读者"}});
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << true
                            << with({{"type", 3},
                                     {"uid", "qq-8"},
                                     {"token", "tok-qq"},
                                     {"expiresin", "20270102030405"},
                                     {"nickName", "QQ读者"}});
        // WeChat sends empty token fields even with storedToken, since only the microblog and QQ
        // tokens are written to the record.
        QTest::newRow("WeChat")
            << int(UserInfo::LoginWeiXin) << true
            << with({{"type", 5}, {"uid", "wx-9"}, {"token", ""}, {"expiresin", ""}, {"nickName", "微信读者"}});
        // The own-account row sends type 6 with the password in "token" and the uid repeated as
        // nickName.
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << false
                                     << with({{"type", 6},
                                              {"uid", "reader01"},
                                              {"token", "Secret123"},
                                              {"expiresin", ""},
                                              {"nickName", "reader01"}});
    }
    void loginBody()
    {
        QFETCH(int, kind);
        QFETCH(bool, storedToken);
        QFETCH(QJsonObject, expected);
        // All three platform identities are set, so whichever kind the row picks finds its user.
        setPlatformUser(SocialPlatform::Microblog, QStringLiteral("wb-7"), QStringLiteral("微博读者"));
        setPlatformUser(SocialPlatform::QZone, QStringLiteral("qq-8"), QStringLiteral("QQ读者"));
        setPlatformUser(SocialPlatform::WeChatMoments, QStringLiteral("wx-9"), QStringLiteral("微信读者"));
        if (storedToken) {
            // Nothing of the app fills these; a record that holds them sends them.
            const QDateTime expiry(QDate(2027, 1, 2), QTime(3, 4, 5));
            // The same expiry is stored for both platforms; the rows expect it in "expiresin" as
            // the digit string shown in the data.
            UserInfo::updateUserInfo([&](UserInfo &r) {
                r.weiboAccessToken = QStringLiteral("tok-wb");
                r.weiboExpirationDate = expiry;
                r.qqAccessToken = QStringLiteral("tok-qq");
                r.qqExpirationDate = expiry;
            });
        }
        if (kind == UserInfo::LoginSystem)
            helper()->systemLoginWithUid(QStringLiteral("reader01"), QStringLiteral("Secret123"));
        else
            platformLogin(kind);
        QVERIFY(waitFor([&] { return !m_control.log(1003).isEmpty(); }, 10000));
        const QJsonObject body = m_control.lastBody(1003);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(body.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(body.value(it.key()).type(), it.value().type()); // "type" a number, every other a text
            QCOMPARE(body.value(it.key()), it.value());
        }
        // Besides the row's fields, every login sends the device identifier as "sn" and the
        // created app version.
        QCOMPARE(body.value("sn").toString(), DeviceInfo::deviceIdentifier());
        QCOMPARE(body.value("appVersion").toString(), CheckVersionHelper::createAppVersion());
        // Waits for the notification, so the login has fully finished before the next case resets
        // the reader.
        QVERIFY(waitFor([&] { return !m_posted.isEmpty(); }, 10000));
    }

    // What the login reply does to the record, the message and the notification.
    void loginReply_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("kindAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("userId"); // empty: the anonymous one stays
        auto body = [](const QJsonObject &fields, const QJsonObject &extra = {}) {
            QJsonObject fault = extra;
            fault.insert("body", fields);
            // Row fields become the reply's "body"; extra entries, such as an empty sessionId, are
            // merged in beside it.
            return serverFault(QStringLiteral("body"), 1003, fault);
        };
        QTest::newRow("no answer") << serverFault(QStringLiteral("drop"), 1003, {{"count", 2}}) << 0 << kLoginFailed
                                   << false << QString();
        QTest::newRow("server error") << serverFault(QStringLiteral("ret"), 1003, {{"ret", 1}, {"errorDesc", "忙"}})
                                      << 0 << kLoginFailed << false << QString();
        // Statuses 1 to 3 are refusals: the server's own msg is what the HUD shows.
        for (int status : {1, 2, 3})
            QTest::addRow("refused, status %d", status)
                << body({{"status", status}, {"msg", QStringLiteral("账号已冻结%1").arg(status)}}) << 0
                << QStringLiteral("账号已冻结%1").arg(status) << false << QString();
        // Status 0, status 4 and a missing status are all accepted, as the rows show.
        QTest::newRow("accepted, status 0") << body({{"status", 0}, {"msg", "ok"}, {"userId", 12345}}) << 32
                                            << QStringLiteral("登陆成功") << true << QStringLiteral("12345");
        QTest::newRow("accepted, status 4") << body({{"status", 4}, {"userId", 12345}}) << 32
                                            << QStringLiteral("登陆成功") << true << QStringLiteral("12345");
        QTest::newRow("accepted, no status")
            << body({{"userId", 12345}}) << 32 << QStringLiteral("登陆成功") << true << QStringLiteral("12345");
        // A userId sent as a string above the 32-bit range is kept as that exact text.
        QTest::newRow("accepted, a 64-bit user id")
            << body({{"status", 0}, {"userId", "5000000000"}}) << 32 << QStringLiteral("登陆成功") << true
            << QStringLiteral("5000000000");
        // Even an accepted status counts as a failure when the reply carries an empty sessionId:
        // nothing changes and the notification is false.
        QTest::newRow("accepted without a session id")
            << body({{"status", 0}, {"userId", 12345}}, {{"sessionId", ""}}) << 0 << kLoginFailed << false << QString();
    }
    void loginReply()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, kindAfter);
        QFETCH(QString, message);
        QFETCH(bool, posted);
        QFETCH(QString, userId);
        const UserInfo before = record();
        QVERIFY(m_control.fault(fault));
        setPlatformUser(SocialPlatform::Microblog, QStringLiteral("wb-1001"), QStringLiteral("微博读者"));
        helper()->weiBoLogin();
        QVERIFY(waitFor([&] { return !m_posted.isEmpty(); }, 10000));
        QCOMPARE(m_posted, QList<bool>{posted});
        QVERIFY(waitForHud(message));
        // Whatever the reply, the progress HUD is gone by the time the message shows.
        QVERIFY(!helper()->progressHUD());
        const UserInfo after = record();
        QCOMPARE(after.loginStaus, kindAfter);
        // The platform's identity stays whatever the answer.
        QCOMPARE(after.weiboUID, QStringLiteral("wb-1001"));
        QCOMPARE(after.weiboUserName, QStringLiteral("微博读者"));
        QCOMPARE(after.weiboPortraitsImage, QStringLiteral("http://pictures.example/wb-1001.png"));
        // An empty expected userId means the anonymous session made in init must still be in
        // place, id and session both.
        if (userId.isEmpty()) {
            QCOMPARE(after.userId, before.userId);
            QCOMPARE(after.sessionId, before.sessionId);
        } else {
            QCOMPARE(after.userId, userId);
            // An accepted login must bring a session different from the anonymous one it replaced.
            QVERIFY(!after.sessionId.isEmpty() && after.sessionId != before.sessionId);
        }
        // An award follows only an accepted login, because each case cleared the version key in
        // init.
        QTRY_COMPARE_WITH_TIMEOUT(awardsOf54(), posted ? 1 : 0, 10000);
    }

    // The first accepted login of a version earns type 54; the next one in
    // the same version does not, whatever its kind.
    void firstLoginOfAVersionIsAwarded()
    {
        QVERIFY(loggedInWithWeibo());
        QTRY_COMPARE_WITH_TIMEOUT(awardsOf54(), 1, 10000);
        // The key now holds the current version, which is what stops further awards in this
        // version.
        QCOMPARE(UserDefaults::standard().integerForKey(QLatin1String(BSShareHelper::firstLoginVersionKey)),
                 CheckVersionHelper::appVersion());
        setPlatformUser(SocialPlatform::WeChatMoments, QStringLiteral("wx-9"), QStringLiteral("微信读者"));
        helper()->weiXinLogin();
        QVERIFY(waitFor([&] { return m_posted.size() == 2; }, 10000));
        QCOMPARE(m_posted.last(), true);
        // Only after a full round trip is a missing second award proven absent, not merely late.
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(awardsOf54(), 1);
        // A new version awards again.
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion() - 1,
                                            QLatin1String(BSShareHelper::firstLoginVersionKey));
        helper()->weiBoLogin();
        QVERIFY(waitFor([&] { return m_posted.size() == 3; }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(awardsOf54(), 2, 10000);
    }

    // A platform login the client does not grant sends and stores nothing.
    void platformLoginNotGranted_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed") << false << QStringLiteral("授权失败");
        QTest::newRow("cancelled") << true << QStringLiteral("登录已取消");
    }
    void platformLoginNotGranted()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, message);
        setPlatformUser(SocialPlatform::QZone, QStringLiteral("qq-8"), QStringLiteral("QQ读者"));
        // A cancel comes from the presenter answering false; a failure comes from a login error
        // set on the client.
        if (cancelled)
            m_social.setPresenter([](int, const QString &, std::function<void(bool)> answer) { answer(false); });
        else
            m_social.setLoginError(SocialPlatform::QZone, message);
        const UserInfo before = record();
        helper()->qqLogin();
        QVERIFY(waitFor([&] { return alertMessage() == message; }, 10000));
        QCOMPARE(find<QLabel>(m_window.get(), QStringLiteral("alertTitle"))->text(), QStringLiteral("提示"));
        // The alert is dismissed so its label does not stay visible into the next row.
        QVERIFY(click(m_window.get(), QStringLiteral("alertButton0")));
        // The error is cleared for later cases, since the client is shared for the whole run.
        m_social.setLoginError(SocialPlatform::QZone, QString());
        // The platform was asked exactly once, but since it did not grant, no 1003 went out and no
        // identity was stored.
        QCOMPARE(m_social.loginRequests, QList<int>{SocialPlatform::QZone});
        QVERIFY(m_control.log(1003).isEmpty());
        QVERIFY(m_posted.isEmpty());
        QCOMPARE(record().loginStaus, before.loginStaus);
        QVERIFY(record().qqUID.isEmpty());
    }

    // An own-account login needs both texts: otherwise nothing happens at all.
    void ownAccountNeedsNameAndPassword_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pwd");
        QTest::newRow("no name") << QString() << QStringLiteral("Secret123");
        QTest::newRow("no password") << QStringLiteral("reader01") << QString();
    }
    void ownAccountNeedsNameAndPassword()
    {
        QFETCH(QString, uid);
        QFETCH(QString, pwd);
        // The archive's bytes before the call; a missing archive reads as empty.
        const QByteArray before = [] {
            QFile file(UserInfo::archivePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        helper()->systemLoginWithUid(uid, pwd);
        QVERIFY(!helper()->progressHUD());
        // The round trip gives any request the helper might have sent time to reach the server
        // before the log is read.
        QVERIFY(lanyu::test::serverRoundTrip());
        QVERIFY(m_control.log(1003).isEmpty());
        QFile file(UserInfo::archivePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The archive is byte-identical, so not even the identity fields were written.
        QCOMPARE(file.readAll(), before);
    }

    // After an own-account login the password is nowhere on the device: not
    // in the record's archive, the defaults, the credential store or the logs.
    void ownAccountPasswordIsNeverKept()
    {
        // File logging is switched on for this case, so the password search below also covers what
        // the login logged.
        Log::install({QString(), QStringLiteral("lanyu-reader"), false, 7});
        const QString password = QStringLiteral("Pw9Kept4Never");
        QVERIFY(registerAccount(QStringLiteral("reader77"), password));
        helper()->systemLoginWithUid(QStringLiteral("reader77"), password);
        QVERIFY(waitFor([&] { return !m_posted.isEmpty(); }, 10000));
        QCOMPARE(m_posted, QList<bool>{true});
        QCOMPARE(record().loginStaus, int(UserInfo::LoginSystem));
        QCOMPARE(record().systemUserId, QStringLiteral("reader77"));
        QCOMPARE(record().systemUID, QStringLiteral("reader77"));
        QVERIFY(waitForHud(QStringLiteral("登陆成功")));
        Log::flush();
        Log::uninstall();
        // The log directory must hold files, or the search would pass without covering any logs.
        QVERIFY(!QDir(Log::directory()).isEmpty());
        // The whole sandbox home is searched, which covers the archive, the defaults and the log
        // files.
        QCOMPARE(filesHolding(Sandbox::homeDirectory(), password.toUtf8()), QStringList());
        QVERIFY(!m_store->contents().values().contains(password));
        // The store must be completely empty, not just free of the password.
        QVERIFY(m_store->contents().isEmpty());
    }

    // A wrong password is the server's refusal: shown, kind back to 0.
    void ownAccountRefused()
    {
        QVERIFY(registerAccount(QStringLiteral("reader78"), QStringLiteral("Right1234")));
        helper()->systemLoginWithUid(QStringLiteral("reader78"), QStringLiteral("Wrong1234"));
        QVERIFY(waitFor([&] { return !m_posted.isEmpty(); }, 10000));
        QCOMPARE(m_posted, QList<bool>{false});
        QVERIFY(waitForHud(QStringLiteral("用户名或密码错误")));
        QCOMPARE(record().loginStaus, 0);
        // A refused own-account login still keeps the entered user id in the record, while its
        // login status returns to 0.
        QCOMPARE(record().systemUserId, QStringLiteral("reader78"));
    }

    // Logout: the platform's authorisation goes only once the server has
    // ended the session; a failed logout changes nothing.
    void logout_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("accepted") << false;
        QTest::newRow("failed") << true;
    }
    void logout()
    {
        QFETCH(bool, fails);
        // No login award in flight: its answer would come after the logout
        // and sign in anew, which the case below looks at on its own.
        CheckVersionHelper::takeOncePerVersion(QLatin1String(BSShareHelper::firstLoginVersionKey));
        QVERIFY(loggedInWithWeibo());
        const UserInfo before = record();
        if (fails)
            QVERIFY(m_control.fault(serverFault(QStringLiteral("http"), 1007)));
        m_posted.clear();
        helper()->logout();
        // The progress HUD and its label appear as soon as logout is called, before any answer.
        QCOMPARE(helper()->progressHUD()->labelText(), QStringLiteral("正在注销,请稍后..."));
        QVERIFY(m_social.cancelledPlatforms.isEmpty()); // not before the answer
        QVERIFY(waitForHud(fails ? QStringLiteral("注销账户失败！") : QStringLiteral("注销账户成功！")));
        QVERIFY(!helper()->progressHUD());
        QCOMPARE(m_control.log(1007).size(), 1);
        // The logout request carries only "sign" and "userId".
        QCOMPARE(m_control.lastBody(1007).keys(), (QStringList{"sign", "userId"}));
        const UserInfo after = record();
        if (fails) {
            // A failed logout leaves the platform authorisation, the notification and the whole
            // session as they were.
            QVERIFY(m_social.cancelledPlatforms.isEmpty());
            QVERIFY(m_posted.isEmpty());
            QCOMPARE(after.loginStaus, before.loginStaus);
            QCOMPARE(after.sessionId, before.sessionId);
            QCOMPARE(after.userId, before.userId);
        } else {
            QCOMPARE(m_social.cancelledPlatforms, QList<int>{SocialPlatform::Microblog});
            QCOMPARE(m_posted, QList<bool>{false});
            // The notification saw a record already cleared, with status 0 and no session or user
            // id, yet the platform uid kept.
            QCOMPARE(m_recordAtPost.loginStaus, 0);
            QVERIFY(m_recordAtPost.sessionId.isEmpty() && m_recordAtPost.userId.isEmpty());
            QCOMPARE(m_recordAtPost.weiboUID, before.weiboUID); // identities stay
            QCOMPARE(after.loginStaus, 0);
        }
    }

    // A renewal the server holds while the reader logs out or in: when it
    // comes back it must not undo that change, neither reviving the old
    // login's session after a logout nor putting an anonymous one over a
    // fresh login.
    void renewalInFlightAcrossLoginChange_data()
    {
        QTest::addColumn<bool>("loggingOut");
        QTest::newRow("logout") << true;
        QTest::newRow("login") << false;
    }
    void renewalInFlightAcrossLoginChange()
    {
        QFETCH(bool, loggingOut);
        CheckVersionHelper::takeOncePerVersion(QLatin1String(BSShareHelper::firstLoginVersionKey));
        if (loggingOut)
            QVERIFY(loggedInWithWeibo());
        // A command answered "ret" 2 sends the renewal; the server sits on it.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("delay"), 1001, {{"delayMs", 1500}})));
        QVERIFY(m_control.fault(serverFault(QStringLiteral("ret"), 1219, {{"ret", 2}})));
        // Sign-ins counted before the command; a larger count means the renewal has reached the
        // server.
        const qsizetype signInsBefore = m_control.log(1001).size();
        command(1219);
        QVERIFY(waitFor([&] { return m_control.log(1001).size() > signInsBefore; }, 10000));
        // Cleared only now, so the waits below see just the notification from the change.
        m_posted.clear();
        if (loggingOut) {
            helper()->logout();
            QVERIFY(waitFor([&] { return m_posted == QList<bool>{false}; }, 10000));
        } else {
            QVERIFY(loggedInWithWeibo());
        }
        const UserInfo changed = record();
        // An empty block run synchronously on the sign-in queue returns only after the work queued
        // before it, including the renewal's handling.
        TQSingleton::share()->signInSerialQueue().sync([] {}); // the renewal has come back
        const UserInfo after = record();
        QCOMPARE(after.loginStaus, changed.loginStaus);
        QCOMPARE(after.sessionId, changed.sessionId);
        QCOMPARE(after.userId, changed.userId);
        // After a logout the session is empty; after a login it is filled, and in both cases the
        // renewal left it untouched.
        QCOMPARE(after.sessionId.isEmpty(), loggingOut);
    }

    // An own-account reader has no platform to cancel; 1007 still goes out.
    void ownAccountLogoutCancelsNoPlatform()
    {
        QVERIFY(registerAccount(QStringLiteral("reader79"), QStringLiteral("Pass12345")));
        helper()->systemLoginWithUid(QStringLiteral("reader79"), QStringLiteral("Pass12345"));
        QVERIFY(waitFor([&] { return m_posted == QList<bool>{true}; }, 10000));
        helper()->logout();
        // The second notification is the logout's.
        QVERIFY(waitFor([&] { return m_posted.size() == 2; }, 10000));
        QCOMPARE(m_control.log(1007).size(), 1);
        // 1007 went out, but there was no platform to cancel.
        QVERIFY(m_social.cancelledPlatforms.isEmpty());
        QCOMPARE(record().loginStaus, 0);
    }
};

LANYU_TEST(TestShareHelper)
#include "tst_share_helper.moc"
