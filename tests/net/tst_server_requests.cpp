#include "net/DeviceInfo.h"
#include "net/MRVTQHttpClient.h"
#include "net/MRVTQHttpOperation.h"
#include "net/TQSingleton.h"
#include "net/TessioBaseDataController.h"
#include "net/UserInfoHelper.h"
#include "platform/core/DispatchQueue.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// What one command's block received, and how often and where.
struct Call
{
    int calls = 0;
    bool onMainThread = true;
    QJsonValue result;
    QString error;
};

std::shared_ptr<Call> send(int msgCode, const QJsonObject &parameters = {}, int resultType = 0)
{
    auto call = std::make_shared<Call>();
    TessioBaseDataController controller;
    controller.sendHttpRequestWithMsgCode(
        msgCode, parameters, resultType, [call](const QJsonValue &result, const QString &error) {
            ++call->calls;
            call->onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
            call->result = result;
            call->error = error;
        });
    return call;
}

// Waits for the sign-in queue to run everything queued so far.
void drainSignInQueue()
{
    TQSingleton::share()->signInSerialQueue().sync([] {});
}

UserInfo record()
{
    return UserInfo::readUserInfo().value_or(UserInfo());
}

QJsonObject envelopeOf(const QJsonValue &entry)
{
    return entry.toObject().value(QLatin1String("envelope")).toObject();
}

// An "Accept-Language" value: language tags or "*", each with an optional weight.
bool isLanguageList(const QString &value)
{
    static const QRegularExpression range(
        QStringLiteral("^(\\*|[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*)(;q=(0(\\.[0-9]{1,3})?|1(\\.0{1,3})?))?$"));
    const QStringList parts = value.split(QLatin1Char(','));
    return std::all_of(parts.begin(), parts.end(),
                       [](const QString &part) { return range.match(part.trimmed()).hasMatch(); });
}

// Changes the limits of every server request until the guard goes.
auto withRequestLimits(const std::function<void(HttpLimits &)> &change)
{
    MRVTQHttpClient *client = MRVTQHttpClient::shareClient();
    const HttpLimits before = client->limits();
    HttpLimits limits = before;
    change(limits);
    client->setLimits(limits);
    return qScopeGuard([client, before] { client->setLimits(before); });
}

} // namespace

// Commands against the sample server: envelope, sign-in, session renewal and
// every fault the server can inject.
class TestServerRequests : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.start()); }
    void init() { QVERIFY(m_control.freshReader()); }

    void firstCommandSignsInAndSendsTheEnvelope()
    {
        const lanyu::test::ClockAt clock(QDateTime(QDate(2025, 11, 3), QTime(14, 5, 9, 250)));
        auto call = send(1219);
        QTRY_COMPARE(call->calls, 1);
        QVERIFY2(call->error.isNull(), qPrintable(call->error));
        QVERIFY(call->result.isObject());

        const QJsonArray log = m_control.log();
        QCOMPARE(log.size(), 2);
        const QJsonObject signIn = envelopeOf(log.at(0));
        const QJsonObject command = envelopeOf(log.at(1));
        const UserInfo stored = record();
        QVERIFY(!stored.sessionId.isEmpty());
        QVERIFY(!stored.userId.isEmpty());

        // Sign-in: no session, no userId; the device speaks for an anonymous reader.
        const QJsonObject sh = signIn.value("header").toObject();
        QCOMPARE(sh.value("sessionId"), QJsonValue(""));
        QCOMPARE(sh.value("msgCode"), QJsonValue(1001));
        QCOMPARE(sh.value("version"), QJsonValue("1.0"));
        QCOMPARE(sh.value("clientVersion"), QJsonValue(100));
        QCOMPARE(signIn.value("body").toObject(), (QJsonObject{{"sign", signIn.value("body").toObject().value("sign")},
                                                               {"sn", DeviceInfo::deviceIdentifier()},
                                                               {"appVersion", "100"},
                                                               {"type", 0}}));
        QCOMPARE(signIn.value("body").toObject().value("sign").toString().size(), 16);

        // The command: the stored session and user, and a body of only "sign" and "userId".
        const QJsonObject ch = command.value("header").toObject();
        QCOMPARE(ch.keys(), (QStringList{"clientVersion", "dateTime", "msgCode", "sessionId", "version"}));
        QCOMPARE(ch.value("sessionId").toString(), stored.sessionId);
        QCOMPARE(ch.value("msgCode"), QJsonValue(1219));
        QCOMPARE(ch.value("version"), QJsonValue("1.0"));
        QCOMPARE(ch.value("clientVersion"), QJsonValue(100));
        QCOMPARE(ch.value("dateTime"), QJsonValue("20251103140509"));
        QCOMPARE(command.value("body").toObject(), (QJsonObject{{"sign", signIn.value("body").toObject().value("sign")},
                                                                {"userId", stored.userId.toLongLong()}}));
        QCOMPARE(log.at(1).toObject().value("headers").toObject().value("Accept"), QJsonValue("application/json"));
    }

    void commandFieldsJoinTheBody()
    {
        UserInfo r;
        r.sessionId = QStringLiteral("stale-but-present");
        r.userId = QStringLiteral("41");
        QVERIFY(UserInfo::writeUserInfo(r));
        const QJsonObject fields{{"page", 2}, {"name", "澜屿"}, {"skipped", QJsonValue::Null}, {"userId", 7}};
        auto call = send(1021, {{"body", fields}, {"ignored", 1}});
        QTRY_COMPARE(call->calls, 1);
        const QJsonObject body = envelopeOf(m_control.log(1021).at(0)).value("body").toObject();
        QCOMPARE(body.value("page"), QJsonValue(2));
        QCOMPARE(body.value("name"), QJsonValue("澜屿"));
        QVERIFY(!body.contains("skipped"));
        QVERIFY(!body.contains("ignored"));
        QCOMPARE(body.value("userId"), QJsonValue(7)); // a command's own field wins
    }

    // Every fault of the server ends in the right text, once, on the main thread.
    void faults_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QString>("error"); // null: none

        // A dropped connection is dropped twice: the HTTP stack resends a
        // request once when a kept-alive connection closes before answering.
        const QString net = QStringLiteral("网络不给力");
        const QString session = QStringLiteral("请求失败,请重试");
        QTest::newRow("success") << true << QJsonObject() << true << QString();
        QTest::newRow("dropped") << true << QJsonObject{{"kind", "drop"}, {"msgCode", 1219}, {"count", 2}} << false
                                 << net;
        QTest::newRow("HTTP 500") << true << QJsonObject{{"kind", "http"}, {"msgCode", 1219}} << false << net;
        QTest::newRow("bad JSON") << true << QJsonObject{{"kind", "badJson"}, {"msgCode", 1219}} << false << net;
        QTest::newRow("wrong type") << true << QJsonObject{{"kind", "wrongType"}, {"msgCode", 1219}} << false << net;
        QTest::newRow("truncated") << true << QJsonObject{{"kind", "truncate"}, {"msgCode", 1219}} << false << net;
        QTest::newRow("empty body") << true << QJsonObject{{"kind", "emptyBody"}, {"msgCode", 1219}} << false
                                    << QString();
        QTest::newRow("ret 2") << true << QJsonObject{{"kind", "ret"}, {"msgCode", 1219}, {"ret", 2}} << false
                               << session;
        QTest::newRow("refusal") << true
                                 << QJsonObject{{"kind", "ret"}, {"msgCode", 1219}, {"ret", 9}, {"errorDesc", "不行"}}
                                 << false << QStringLiteral("不行");
        QTest::newRow("refusal without text")
            << true << QJsonObject{{"kind", "ret"}, {"msgCode", 1219}, {"ret", 9}} << false << QString();
        QTest::newRow("delayed") << true << QJsonObject{{"kind", "delay"}, {"msgCode", 1219}, {"delayMs", 300}} << true
                                 << QString();
        QTest::newRow("sign-in dropped") << false << QJsonObject{{"kind", "drop"}, {"msgCode", 1001}, {"count", 2}}
                                         << false << session;
        QTest::newRow("sign-in bad JSON")
            << false << QJsonObject{{"kind", "badJson"}, {"msgCode", 1001}} << false << session;
        QTest::newRow("sign-in empty") << false << QJsonObject{{"kind", "emptyBody"}, {"msgCode", 1001}} << false
                                       << session;
        QTest::newRow("sign-in without session")
            << false << QJsonObject{{"kind", "ret"}, {"msgCode", 1001}, {"ret", 1}} << false << session;
    }
    void faults()
    {
        QFETCH(bool, withSession);
        QFETCH(QJsonObject, fault);
        QFETCH(bool, hasResult);
        QFETCH(QString, error);
        if (withSession) { // sign in first, outside the fault
            auto first = send(1219);
            QTRY_COMPARE(first->calls, 1);
            QVERIFY(!record().sessionId.isEmpty());
        }
        if (!fault.isEmpty())
            QVERIFY(m_control.fault(fault));

        auto call = send(1219);
        QTRY_COMPARE(call->calls, 1);
        drainSignInQueue();
        QVERIFY(lanyu::test::passTurn()); // a second call would have come by now
        QCOMPARE(call->calls, 1);
        QVERIFY(call->onMainThread);
        QCOMPARE(!call->result.isUndefined(), hasResult);
        QCOMPARE(call->error.isNull(), error.isNull());
        QCOMPARE(call->error, error);
        if (!withSession) { // nothing was sent without a session
            QCOMPARE(m_control.log(1219).size(), 0);
            QVERIFY(record().sessionId.isEmpty());
        }
    }

    // A slow answer ends at the deadline: a command's as a network failure,
    // a sign-in's as no session, and the commands queued behind it go on.
    void slowAnswersMeetTheDeadline()
    {
        // The deadline leaves a loaded machine time for the answers that are not held back.
        const auto restore = withRequestLimits([](HttpLimits &limits) { limits.deadlineMs = 1500; });
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1001}, {"delayMs", 6000}}));
        auto slowSignIn = send(1219);
        auto queuedBehind = send(1219);
        QTRY_COMPARE(slowSignIn->calls, 1);
        QCOMPARE(slowSignIn->error, QStringLiteral("请求失败,请重试"));
        QTRY_COMPARE(queuedBehind->calls, 1);
        QVERIFY2(queuedBehind->error.isNull(), qPrintable(queuedBehind->error));
        QCOMPARE(m_control.log(1219).size(), 1); // only the command that had a session was sent

        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1219}, {"delayMs", 6000}}));
        auto slowCommand = send(1219);
        QTRY_COMPARE(slowCommand->calls, 1);
        QCOMPARE(slowCommand->error, QStringLiteral("网络不给力"));
    }

    // An answer larger than the cap is a network failure.
    void oversizedAnswerFails()
    {
        const auto restore = withRequestLimits([](HttpLimits &limits) { limits.maxBytes = 64 * 1024; });
        auto first = send(1219);
        QTRY_COMPARE(first->calls, 1);
        QVERIFY(first->error.isNull());
        QVERIFY(m_control.fault(
            {{"kind", "body"}, {"msgCode", 1219}, {"body", QJsonObject{{"pad", QString(100000, QLatin1Char('x'))}}}}));
        auto call = send(1219);
        QTRY_COMPARE(call->calls, 1);
        QCOMPARE(call->error, QStringLiteral("网络不给力"));
        QVERIFY(call->result.isUndefined());
    }

    // The envelope, with its client text and device identity, never follows a
    // redirect to another server: neither a command's nor the sign-in's.
    void redirectsToAnotherServerAreRefused()
    {
        ServerControl elsewhere;
        QVERIFY(elsewhere.start());
        m_control.use();
        const QString location = elsewhere.server().baseUrl().toString() + "reader-web/servlet/MyServlet.do";

        QVERIFY(m_control.fault({{"kind", "redirect"}, {"msgCode", 1001}, {"location", location}}));
        auto signIn = send(1219);
        QTRY_COMPARE(signIn->calls, 1);
        QCOMPARE(signIn->error, QStringLiteral("请求失败,请重试"));

        auto first = send(1219);
        QTRY_COMPARE(first->calls, 1);
        QVERIFY(first->error.isNull());
        QVERIFY(m_control.fault({{"kind", "redirect"}, {"msgCode", 1219}, {"location", location}}));
        auto command = send(1219);
        QTRY_COMPARE(command->calls, 1);
        QCOMPARE(command->error, QStringLiteral("网络不给力"));
        // The command's answer came: a followed redirect would have reached elsewhere first.
        QCOMPARE(elsewhere.log().size(), 0);
    }

    // A redirect loop is no answer: a command ends as a network failure, a
    // sign-in as no session. A command's single redirect back to the
    // endpoint is followed and the command goes through.
    void redirectLoops_data()
    {
        QTest::addColumn<int>("msgCode");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("error"); // null: none
        QTest::newRow("command, loop") << 1219 << 50 << QStringLiteral("网络不给力");
        QTest::newRow("sign-in, loop") << 1001 << 50 << QStringLiteral("请求失败,请重试");
        QTest::newRow("command, once") << 1219 << 1 << QString();
    }
    void redirectLoops()
    {
        QFETCH(int, msgCode);
        QFETCH(int, redirects);
        QFETCH(QString, error);
        if (msgCode != 1001) {
            auto first = send(1219);
            QTRY_COMPARE(first->calls, 1);
            QVERIFY(first->error.isNull());
        }
        const qsizetype before = m_control.log(msgCode).size();
        const QString endpoint = MRVTQHttpClient::endpointUrl().toString();
        QVERIFY(m_control.fault(
            {{"kind", "redirect"}, {"msgCode", msgCode}, {"count", redirects}, {"location", endpoint}}));
        auto call = send(1219);
        QTRY_COMPARE_WITH_TIMEOUT(call->calls, 1, 20000);
        QCOMPARE(call->error, error);
        QCOMPARE(call->result.isUndefined(), !error.isNull());
        QVERIFY(m_control.log(msgCode).size() >= before + 2); // the redirect was followed
        QCOMPARE(record().sessionId.isEmpty(), msgCode == 1001 && !error.isNull());
    }

    // What every command says of itself on the wire: its body is JSON, and
    // the languages it asks for are language tags (English under the C
    // locale, which names none).
    // Each locale runs in a child process, since a process reads its locale
    // once.
    void languageAndTypeOnTheWire_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // the first language asked for
        QTest::newRow("C") << "C"
                           << "en";
        QTest::newRow("POSIX") << "POSIX"
                               << "en";
        QTest::newRow("zh_CN") << "zh_CN.UTF-8"
                               << "zh-CN";
    }
    void languageAndTypeOnTheWire()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANYU_WIRE_CHILD_SERVER"), m_control.server().hostAndPort());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("wire_locale_child")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);

        const QJsonArray log = m_control.log();
        QCOMPARE(log.size(), 2); // the sign-in, then the command
        for (const QJsonValue &entry : log) {
            const QJsonObject headers = entry.toObject().value("headers").toObject();
            QCOMPARE(headers.value("Content-Type").toString(), QStringLiteral("application/json"));
            const QJsonValue asked = headers.value("Accept-Language");
            QVERIFY2(asked.isUndefined() || isLanguageList(asked.toString()), qPrintable(asked.toString()));
        }
        const QString asked = log.at(1).toObject().value("headers").toObject().value("Accept-Language").toString();
        QVERIFY2(asked == language || asked.startsWith(language + QLatin1Char(',')), qPrintable(asked));
    }

    void noServerAtAll()
    {
        ServerControl elsewhere; // a server that is gone: the sign-in gets no reply
        QVERIFY(elsewhere.start());
        elsewhere.server().stop();
        UserInfo login;
        login.loginStaus = UserInfo::LoginQQ;
        login.qqUID = QStringLiteral("qq-7");
        QVERIFY(UserInfo::writeUserInfo(login));

        auto call = send(1219);
        QTRY_COMPARE(call->calls, 1);
        QCOMPARE(call->error, QStringLiteral("请求失败,请重试"));
        // A network blip logs nobody out.
        QCOMPARE(record().loginStaus, int(UserInfo::LoginQQ));
        QVERIFY(record().sessionId.isEmpty());

        UserInfo withSession = record();
        withSession.sessionId = QStringLiteral("S");
        QVERIFY(UserInfo::writeUserInfo(withSession));
        auto second = send(1219);
        QTRY_COMPARE(second->calls, 1);
        QCOMPARE(second->error, QStringLiteral("网络不给力"));
        m_control.use(); // back to the test's own server
    }

    void invalidSessionIsRenewed()
    {
        auto first = send(1219);
        QTRY_COMPARE(first->calls, 1);
        const QString oldSession = record().sessionId;
        QVERIFY(m_control.expireSessions());

        auto refused = send(1219);
        QTRY_COMPARE(refused->calls, 1);
        QCOMPARE(refused->error, QStringLiteral("请求失败,请重试"));
        QTRY_VERIFY(!record().sessionId.isEmpty() && record().sessionId != oldSession);
        QCOMPARE(m_control.log(1001).size(), 2); // the first sign-in and the renewal

        const QString renewed = record().sessionId;
        auto next = send(1219);
        QTRY_COMPARE(next->calls, 1);
        QVERIFY(next->error.isNull());
        const QJsonArray commands = m_control.log(1219);
        QCOMPARE(envelopeOf(commands.last()).value("header").toObject().value("sessionId").toString(), renewed);
        QCOMPARE(m_control.log(1001).size(), 2); // the command did not sign in again
    }

    void failedRenewalMakesTheNextCommandSignIn()
    {
        auto first = send(1219);
        QTRY_COMPARE(first->calls, 1);
        UserInfo login = record();
        login.loginStaus = UserInfo::LoginWeiXin;
        QVERIFY(UserInfo::writeUserInfo(login));
        QVERIFY(m_control.expireSessions());
        QVERIFY(m_control.fault({{"kind", "badJson"}, {"msgCode", 1001}}));

        auto refused = send(1219);
        QTRY_COMPARE(refused->calls, 1);
        drainSignInQueue();
        QVERIFY(record().sessionId.isEmpty());
        QVERIFY(record().userId.isEmpty());
        QCOMPARE(record().loginStaus, int(UserInfo::LoginWeiXin));

        auto next = send(1219);
        QTRY_COMPARE(next->calls, 1);
        QVERIFY(next->error.isNull());
        const QJsonArray log = m_control.log();
        QCOMPARE(log.at(log.size() - 2).toObject().value("msgCode"), QJsonValue(1001));
        QCOMPARE(log.last().toObject().value("msgCode"), QJsonValue(1219));
    }

    void sessionLessCommandsQueueInCallOrder()
    {
        // Slow sign-ins keep the commands apart in time, so the server's log
        // shows their order.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1001}, {"delayMs", 150}, {"count", 3}}));
        QList<std::shared_ptr<Call>> calls;
        for (int i = 1; i <= 3; ++i)
            calls << send(1021, {{"body", QJsonObject{{"seq", i}}}});
        for (const auto &call : calls)
            QTRY_COMPARE(call->calls, 1);

        QCOMPARE(m_control.log(1001).size(), 3); // one sign-in each
        const QJsonArray commands = m_control.log(1021);
        QCOMPARE(commands.size(), 3);
        QStringList sessions;
        for (int i = 0; i < 3; ++i) {
            const QJsonObject envelope = envelopeOf(commands.at(i));
            QCOMPARE(envelope.value("body").toObject().value("seq"), QJsonValue(i + 1));
            sessions << envelope.value("header").toObject().value("sessionId").toString();
        }
        sessions.removeDuplicates();
        QCOMPARE(sessions.size(), 3); // each carried the session of its own sign-in
    }

    // A sign-in that comes back after the login changed is dropped: the
    // waiting command signs in again for the new login and goes with that.
    // Another account of the same kind is another login too.
    void signInOutlivedByALoginIsSentAgain_data()
    {
        QTest::addColumn<QString>("firstUid"); // empty: nobody logged in
        QTest::newRow("anonymous, then an own account") << QString();
        QTest::newRow("one own account, then another") << QStringLiteral("reader79");
    }
    void signInOutlivedByALoginIsSentAgain()
    {
        QFETCH(QString, firstUid);
        const auto loginAs = [](const QString &uid) {
            UserInfo login = record();
            login.loginStaus = UserInfo::LoginSystem;
            login.systemUID = uid;
            login.sessionId.clear();
            return UserInfo::writeUserInfo(login);
        };
        if (!firstUid.isEmpty())
            QVERIFY(loginAs(firstUid));
        const QString firstSn = firstUid.isEmpty() ? DeviceInfo::deviceIdentifier() : firstUid;
        QVERIFY(m_control.fault({{"kind", "delay"}, {"msgCode", 1001}, {"delayMs", 1000}}));
        auto call = send(1219);
        QTRY_COMPARE(m_control.log(1001).size(), 1);
        QVERIFY(loginAs(QStringLiteral("reader80")));

        QTRY_COMPARE(call->calls, 1);
        QVERIFY2(call->error.isNull(), qPrintable(call->error));
        const QJsonArray signIns = m_control.log(1001);
        QCOMPARE(signIns.size(), 2);
        const QJsonObject first = envelopeOf(signIns.at(0)).value("body").toObject();
        const QJsonObject second = envelopeOf(signIns.at(1)).value("body").toObject();
        QCOMPARE(first.value("type"), QJsonValue(firstUid.isEmpty() ? 0 : 6));
        QCOMPARE(first.value("sn").toString(), firstSn);
        QCOMPARE(second.value("type"), QJsonValue(6));
        QCOMPARE(second.value("sn").toString(), QStringLiteral("reader80"));
        const QJsonObject command = envelopeOf(m_control.log(1219).last());
        QCOMPARE(command.value("header").toObject().value("sessionId").toString(), record().sessionId);
        QCOMPARE(record().loginStaus, int(UserInfo::LoginSystem));
        QCOMPARE(record().systemUID, QStringLiteral("reader80"));
    }

    void loginWrittenDuringSignInIsNeverLost()
    {
        for (int i = 0; i < 300; ++i) {
            if (i % 3 == 0)
                UserInfoHelper::signIn(); // renewals keep the sign-in queue busy
            UserInfo login = record();
            login.loginStaus = UserInfo::LoginSystem;
            login.systemUID = QStringLiteral("uid-%1").arg(i);
            login.userName = QStringLiteral("读者%1").arg(i);
            QVERIFY(UserInfo::writeUserInfo(login));
            QThread::usleep(200); // not a wait for state: spreads the writes over the queue's sign-ins
            const UserInfo back = record();
            QCOMPARE(back.systemUID, login.systemUID);
            QCOMPARE(back.userName, login.userName);
            QCOMPARE(back.loginStaus, int(UserInfo::LoginSystem));
        }
        // A renewal sent for an account the loop has since left is dropped;
        // one for the account that stays is kept.
        UserInfoHelper::signIn();
        drainSignInQueue();
        QCOMPARE(record().systemUID, QStringLiteral("uid-299"));
        QVERIFY(!record().sessionId.isEmpty());
        const QJsonArray signIns = m_control.log(1001);
        QVERIFY(signIns.size() >= 100);
        QCOMPARE(envelopeOf(signIns.last()).value("body").toObject().value("sn").toString(), QStringLiteral("uid-299"));
    }
};

LANYU_TEST(TestServerRequests)
#include "tst_server_requests.moc"
