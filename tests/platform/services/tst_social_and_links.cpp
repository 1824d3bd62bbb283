/*
 * Tests the local social client and the outside-link opener against scripted behaviour. Share
 * tests script an outcome and a presenter callback, then check the reports passed to the caller: a
 * begin report, then one final report. Login tests configure an identity or an error per platform
 * and check the answer and the authorization state. Link tests feed URLs to a recording opener and
 * check which schemes leave the app, including one allowed on the shared instance.
 */
#include "platform/services/OutsideLinks.h"
#include "platform/services/SocialClient.h"
#include "support/TestRegistry.h"

#include <QTest>

class TestSocialAndLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The presenter's answer outranks the scripted outcome: in the third row a refusal yields
    // Cancel even though Success is scripted.
    void shareReportsBeginThenOutcome_data()
    {
        QTest::addColumn<bool>("presenterAccepts");
        QTest::addColumn<int>("scripted");
        QTest::addColumn<int>("expected");
        using S = SocialClient::ShareState;
        QTest::newRow("success") << true << int(S::Success) << int(S::Success);
        QTest::newRow("scripted failure") << true << int(S::Fail) << int(S::Fail);
        QTest::newRow("reader cancels") << false << int(S::Success) << int(S::Cancel);
    }
    void shareReportsBeginThenOutcome()
    {
        QFETCH(bool, presenterAccepts);
        QFETCH(int, scripted);
        LocalSocialClient client;
        client.setShareOutcome(SocialPlatform::WeChatFriend, SocialClient::ShareState(scripted), "发送失败");
        client.setPresenter(
            [presenterAccepts](int, const QString &, std::function<void(bool)> answer) { answer(presenterAccepts); });
        QList<QPair<int, bool>> reports;
        ShareContent content;
        content.title = QStringLiteral("标题");
        client.share(SocialPlatform::WeChatFriend, content, this,
                     [&reports](SocialClient::ShareState state, const QString &, bool end) {
                         reports.append({int(state), end});
                     });
        // The reports come in asynchronously, so the check polls until both the begin and the
        // final report are recorded.
        QTRY_COMPARE(reports.size(), 2);
        QCOMPARE(reports[0], qMakePair(int(SocialClient::ShareState::Begin), false));
        QTEST(reports[1].first, "expected");
        QVERIFY(reports[1].second);
        // The client keeps each share request, so the content handed in can be checked afterwards.
        QCOMPARE(client.shares.value(0).content.title, QStringLiteral("标题"));
    }

    void loginGivesTheConfiguredIdentity()
    {
        LocalSocialClient client;
        client.setIdentity(SocialPlatform::QZone,
                           {QStringLiteral("小澜"), QStringLiteral("http://127.0.0.1/a.png"), QStringLiteral("qq-1")});
        bool ok = false;
        SocialUser user;
        QString error;
        auto record = [&](bool success, const SocialUser &u, const QString &e) {
            ok = success;
            user = u;
            error = e;
        };
        client.login(SocialPlatform::QZone, this, record);
        QTRY_VERIFY(ok);
        QCOMPARE(user.uid, QStringLiteral("qq-1"));
        QVERIFY(client.isAuthorized(SocialPlatform::QZone));
        client.cancelAuthorization(SocialPlatform::QZone);
        QVERIFY(!client.isAuthorized(SocialPlatform::QZone));

        // No identity configured, or a scripted error: a failure with its description.
        error.clear();
        client.login(SocialPlatform::Microblog, this, record);
        QTRY_VERIFY(!error.isEmpty());
        QVERIFY(!ok);
        client.setLoginError(SocialPlatform::QZone, QStringLiteral("授权失败"));
        client.login(SocialPlatform::QZone, this, record);
        QTRY_COMPARE(error, QStringLiteral("授权失败"));
        // The requests are recorded as platform numbers in call order: QZone, Microblog, then
        // QZone again, which makes 6 QZone and 1 Microblog here.
        QCOMPARE(client.loginRequests, QList<int>({6, 1, 6}));
    }

    void answerDroppedWhenContextDies()
    {
        LocalSocialClient client;
        auto *context = new QObject;
        int calls = 0;
        client.share(SocialPlatform::QQ, ShareContent(), context, [&calls](auto, const QString &, bool) { ++calls; });
        // The begin report has already been counted by now, so deleting the context must suppress
        // only the outcome report.
        delete context;
        // Answers come a turn later in order: a later share's answer proves the first would have come.
        QObject live;
        bool answered = false;
        client.share(SocialPlatform::QQ, ShareContent(), &live,
                     [&answered](auto, const QString &, bool done) { answered = answered || done; });
        QTRY_VERIFY(answered);
        QCOMPARE(calls, 1); // the begin report only
    }

    void onlyAllowedSchemesLeaveTheApp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web") << "https://example.org/page" << true;
        QTest::newRow("mail") << "mailto:news@lanyu.example?subject=x" << true;
        QTest::newRow("phone") << "tel:+886212345678" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "itms-apps://apps.example/app/1" << false;
        // A web scheme alone is not enough: a URL without a host is refused.
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyAllowedSchemesLeaveTheApp()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        RecordingLinks links;
        QCOMPARE(links.openUrl(QUrl(url)), opened);
        // A refused URL must also leave no trace in the recorder.
        QCOMPARE(links.opened().size(), opened ? 1 : 0);
    }

    void appStoreSchemeCanBeAllowed()
    {
        auto links = std::make_shared<RecordingLinks>();
        // allowScheme acts on the shared instance, so the recorder is installed there first;
        // clearing it at the end keeps the allowed scheme from reaching later tests.
        OutsideLinks::setShared(links);
        OutsideLinks::shared()->allowScheme(QStringLiteral("itms-apps"));
        QVERIFY(OutsideLinks::shared()->openUrl(QUrl(QStringLiteral("itms-apps://apps.example/app/1"))));
        QCOMPARE(links->opened().size(), 1);
        OutsideLinks::setShared(nullptr);
    }
};

LANYU_TEST(TestSocialAndLinks)
#include "tst_social_and_links.moc"
