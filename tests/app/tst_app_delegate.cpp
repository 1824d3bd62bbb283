/*
 * Drives the application delegate and its start screen against the sample server, checking what
 * each launch or incoming message leads to on screen, on disk and in the shared clients. The
 * fixture starts the server with its store once, and before every test sets up a fresh reader with
 * the home guides marked seen. Most tests build their own AppDelegate, call
 * didFinishLaunchingWithOptions, and then feed it messages, URLs or network changes. Shared
 * singletons the tests replace (settings, social client, outside links, theme) are put back by a
 * scope guard or at the end of the test, so a later test sees the usual state.
 */
#include "app/AppDelegate.h"
#include "app/VqWelcomeViewControViewController.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/services/OutsideLinks.h"
#include "platform/services/PushClient.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/MRScanWebViewController.h"
#include "store/Advertisement.h"
#include "store/Articles.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/HomeGuides.h"
#include "support/HudLog.h"
#include "support/OversizedFile.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <thread>

using namespace lanyu::test;

namespace {

// The social client of the app, keeping the URLs handed to it.
class UrlRecordingClient : public LocalSocialClient
{
public:
    // Every URL the app hands over, in order of arrival, so a test can compare the first and the
    // last.
    QList<QUrl> urls;
    // Records the URL and accepts every one, so nothing here depends on the client refusing an
    // address.
    bool handleOpenUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
};

} // namespace

// The application delegate with the real screens of the home tree, against
// the sample server.
class TestAppDelegate : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    // The server and its store start once for the whole class; only the reader's state is renewed
    // per test.
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        // Each test starts from a new reader state, so defaults and files left by an earlier test
        // do not leak in.
        QVERIFY(m_control.freshReader());
        markHomeGuidesSeen(); // no newcomer guide over the home tree
    }

    // Pairs a calendar day with the full lunar text the start screen should show for it; the row
    // names say which case each covers.
    void lunarDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("new year 2023, cycle year 40") << QDate(2023, 1, 22) << QStringLiteral("农历癸卯年正月初一");
        QTest::newRow("2001, cycle year 18") << QDate(2001, 5, 1) << QStringLiteral("农历辛巳年四月初九");
        QTest::newRow("leap second month 2023") << QDate(2023, 3, 22) << QStringLiteral("农历癸卯年二月初一");
        QTest::newRow("twelfth month") << QDate(2024, 2, 9) << QStringLiteral("农历癸卯年腊月三十");
        QTest::newRow("eleventh month") << QDate(2024, 1, 5) << QStringLiteral("农历癸卯年冬月廿四");
    }
    void lunarDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        // Each date is passed in at noon, so only the calendar day decides the expected text.
        QCOMPARE(VqWelcomeViewControViewController::getChineseCalendarWithDate(QDateTime(date, QTime(12, 0))), text);
    }

    // Weekday numbers run from 1 to 7, and 8 is out of range and gives an empty string; only a
    // known screen height has a start image name, so 700 gives none.
    void weekAndHoldImage()
    {
        QCOMPARE(VqWelcomeViewControViewController::getWeekStr(1), QStringLiteral("日"));
        QCOMPARE(VqWelcomeViewControViewController::getWeekStr(7), QStringLiteral("六"));
        QCOMPARE(VqWelcomeViewControViewController::getWeekStr(8), QString());
        QCOMPARE(VqWelcomeViewControViewController::getSystemStartImg(736), QStringLiteral("start_img_55"));
        QCOMPARE(VqWelcomeViewControViewController::getSystemStartImg(700), QString());
    }

    // Each call to getStartImgIndex returns the stored index and moves it on. With no stored value
    // the first call gives 1; a stored 1000 wraps to 0, and the next call gives 1.
    void startImageIndexWraps()
    {
        UserDefaults &defaults = UserDefaults::standard();
        defaults.removeObjectForKey(QStringLiteral("imgUrlIndex"));
        QCOMPARE(VqWelcomeViewControViewController::getStartImgIndex(), 1);
        defaults.setInteger(1000, QStringLiteral("imgUrlIndex"));
        QCOMPARE(VqWelcomeViewControViewController::getStartImgIndex(), 0);
        QCOMPARE(VqWelcomeViewControViewController::getStartImgIndex(), 1);
    }

    // A launch from an article message: home tree at once, the article on the centre stack.
    void pushLaunchOpensArticle()
    {
        AppDelegate app;
        // With the app marked inactive, an article message opens straight away rather than first
        // asking in an alert, unlike pushWhileActiveAsksFirst.
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "4"}, {"article_id", "1001"}});
        // The launch runs these steps in exactly this order, ending with the window and the first
        // screen.
        QCOMPARE(app.launchSteps(),
                 (QStringList{"urlCache", "networkMonitor", "socialClient", "pushClient", "badge",
                              "remoteNotifications", "analytics", "logging", "window", "firstScreen"}));
        QVERIFY(app.reach());
        // The screens that read the delegate's monitor have it; shares ask on the local sheet.
        QCOMPARE(NewsSubjectViewController::reach(), app.reach());
        QCOMPARE(DetailViewController::reach(), app.reach());
        auto *social = qobject_cast<LocalSocialClient *>(SocialClient::shared());
        QVERIFY(social && social->hasSharePresenter());
        NavigationController *center = app.centerStack();
        QVERIFY(center);
        // The article is pushed after launch returns, so the test waits until the stack holds the
        // home and the article above it.
        QTRY_COMPARE(center->viewControllers().size(), 2);
        auto *page = qobject_cast<DetailViewController *>(center->topViewController());
        QVERIFY(page);
        QVERIFY(page->outArticles());
        // The article id from the message ends up in the page's article id, its record id and
        // articlesId alike.
        QCOMPARE(page->outArticles()->articleId, 1001);
        QCOMPARE(page->outArticles()->id, 1001);
        QCOMPARE(page->articlesId(), 1001);
        QVERIFY(qobject_cast<SUNSlideSwitchDemoViewController *>(center->viewControllers().first()));
        // Opening from a message leaves the icon badge at zero.
        QCOMPARE(app.applicationIconBadgeNumber(), 0);
    }

    // A voice note the last run was killed while writing left its part file:
    // the launch removes it and leaves finished recordings (and a link that
    // merely has such a name, and what it points at) alone.
    void launchRemovesUnfinishedVoiceNoteWrites()
    {
        // Voice notes live in the noteRecord folder of the documents directory; the test writes
        // its files there before launch.
        const QString folder = TQDocumentManager::tessoGetDocument() + QStringLiteral("/noteRecord");
        QVERIFY(QDir().mkpath(folder));
        const auto write = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("caff") == 4;
        };
        // A finished recording, which the launch must keep.
        const QString finished = QStringLiteral("100120260101120000"
                                                "7.caf");
        QVERIFY(write(folder + QLatin1Char('/') + finished));
        // A hidden part file is what an interrupted write leaves behind; the launch should delete
        // it.
        QVERIFY(write(folder + QStringLiteral("/.100120260101120001"
                                              "3.caf.Ab12Cd.part")));
        const QString outside = TQDocumentManager::tessoGetDocument() + QStringLiteral("/kept.txt");
        QVERIFY(write(outside));
        // A symbolic link with a part-file name that points outside the folder; the launch must
        // leave both the link and its target in place.
        const QString link = QStringLiteral(".100120260101120002"
                                            "5.caf.Zz98Yx.part");
        QVERIFY(QFile::link(outside, folder + QLatin1Char('/') + link));
        // The folder and the outside file are removed however the test ends.
        const auto cleanup = qScopeGuard([&] {
            QDir(folder).removeRecursively();
            QFile::remove(outside);
        });

        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "4"}, {"article_id", "1001"}});
        // The listing includes hidden and system entries, so a part file that was not deleted
        // would show up. Sorted by name, the dot-named link comes before the finished recording.
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{link, finished}));
        // The link is still a link, not replaced by a copy.
        QVERIFY(QFileInfo(folder + QLatin1Char('/') + link).isSymLink());
        QVERIFY(QFileInfo::exists(outside));
    }

    // The platform apps the local client has come from the settings.
    void installedSocialAppsFromSettings_data()
    {
        // The setting holds a comma-separated list of app names; each row says whether the WeChat
        // pair and the QQ pair count as installed.
        QTest::addColumn<QString>("apps");
        QTest::addColumn<bool>("wechat");
        QTest::addColumn<bool>("qq");
        QTest::newRow("both") << QStringLiteral("wechat,qq") << true << true;
        // Spaces around a name are ignored.
        QTest::newRow("qq, spaced") << QStringLiteral(" qq ") << false << true;
        // An empty setting installs neither pair.
        QTest::newRow("none") << QString() << false << false;
    }
    void installedSocialAppsFromSettings()
    {
        QFETCH(QString, apps);
        QFETCH(bool, wechat);
        QFETCH(bool, qq);
        // The previous setting is saved and written back by the guard, so later tests see the
        // usual app list.
        const QVariant before = Settings::shared().value(Settings::InstalledSocialApps);
        const auto restore = qScopeGuard([&] { Settings::shared().setValue(Settings::InstalledSocialApps, before); });
        Settings::shared().setValue(Settings::InstalledSocialApps, apps);
        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "4"}, {"article_id", "1001"}});
        const SocialClient *social = SocialClient::shared();
        QCOMPARE(social->isInstalled(SocialPlatform::WeChatFriend), wechat);
        QCOMPARE(social->isInstalled(SocialPlatform::WeChatMoments), wechat);
        QCOMPARE(social->isInstalled(SocialPlatform::QQ), qq);
        QCOMPARE(social->isInstalled(SocialPlatform::QZone), qq);
        // The microblog platform counts as installed in every row, whatever the setting says.
        QCOMPARE(social->isInstalled(SocialPlatform::Microblog), true);
    }

    void pushWhileActiveAsksFirst()
    {
        AppDelegate app;
        // The launch runs while inactive with a message type that shows the home at once; the app
        // then turns active, so later messages ask in an alert first.
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "2"}});
        app.setApplicationActiveOverride(true);
        NavigationController *center = app.centerStack();
        QVERIFY(center);
        // Two in a row: "查看" opens the second; a web page outside http(s) is refused.
        app.didReceiveRemoteNotification(
            {{"aps", QVariantMap{{"alert", "一"}}}, {"msg_type", "4"}, {"article_id", "7"}});
        app.didReceiveRemoteNotification({{"aps", QVariantMap{{"alert", "二"}}},
                                          {"msg_type", "5"},
                                          {"article_id", "8"},
                                          {"url", "http://127.0.0.1:1/x"},
                                          {"title", "页"}});
        // Neither message has opened anything yet; both wait for an answer.
        QCOMPARE(center->viewControllers().size(), 1);
        const auto alerts = [&] { return app.window()->findChildren<QWidget *>(QStringLiteral("alertView")); };
        // Each message gets its own alert; the later one is last in the list.
        QTRY_COMPARE(alerts().size(), 2);
        QWidget *top = alerts().last();
        QCOMPARE(find<QLabel>(top, "alertTitle")->text(), QStringLiteral("澜屿晨报推送消息"));
        QCOMPARE(find<QLabel>(top, "alertMessage")->text(), QStringLiteral("二"));
        // "忽略" on the first opens nothing; "查看" on the second opens the last message.
        {
            // TestTime takes control of the timers, so the 1000 ms advance covers the alert's fade
            // without real waiting.
            lanyu::test::TestTime time;
            QVERIFY(click(alerts().first(), "alertButton0"));
            time.advance(1000); // past the alert's fade and any push it would start
            QCOMPARE(center->viewControllers().size(), 1);
        }
        // The second button on the later alert opens its message, a web page, with its address and
        // article id.
        QVERIFY(click(top, "alertButton1"));
        QTRY_COMPARE(center->viewControllers().size(), 2);
        auto *page = qobject_cast<MRScanWebViewController *>(center->topViewController());
        QVERIFY(page);
        QCOMPARE(page->ad().url, QStringLiteral("http://127.0.0.1:1/x"));
        QCOMPARE(page->ad().articleId, 8);

        // Back to inactive: a file URL neither raises an alert nor opens a page, so the stack
        // stays at two.
        app.setApplicationActiveOverride(false);
        {
            lanyu::test::TestTime time;
            app.didReceiveRemoteNotification({{"msg_type", "5"}, {"url", "file:///etc/passwd"}});
            time.advance(1000); // past any alert or push it would start
            QCOMPARE(center->viewControllers().size(), 2);
        }
    }

    // An update message leaves the app for its address, a web address only; a notice just shows.
    void updateAndNoticeMessages()
    {
        // Outside links are replaced by a recorder, so opened addresses can be checked instead of
        // leaving the test.
        auto links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(links);
        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "2"}});
        const auto alerts = [&] { return app.window()->findChildren<QWidget *>(QStringLiteral("alertView")); };
        // The same update message is sent twice, once with an ftp address and once with an http
        // address.
        for (const QString &url : {QStringLiteral("ftp://127.0.0.1/app"), QStringLiteral("http://127.0.0.1:1/app")}) {
            app.didReceiveRemoteNotification(
                {{"msg_type", "1"}, {"url", url}, {"title", "更新"}, {"message", "有新版"}});
            // The delegate keeps the update address whatever its scheme; the scheme is checked
            // only when the address is opened.
            QCOMPARE(app.appStoreUrl(), url);
            QTRY_COMPARE(alerts().size(), 1);
            QCOMPARE(find<QLabel>(alerts().first(), "alertMessage")->text(), QStringLiteral("有新版"));
            // The first button closes the alert and opens the address; only the http one reaches
            // the recorder.
            QVERIFY(click(alerts().first(), "alertButton0"));
            QTRY_COMPARE(alerts().size(), 0);
        }
        QCOMPARE(links->opened(), (QList<QUrl>{QUrl("http://127.0.0.1:1/app")}));

        // A notice shows its title with a single button and opens nothing.
        app.didReceiveRemoteNotification({{"msg_type", "3"}, {"title", "通知"}, {"message", "停刊一日"}});
        QTRY_COMPARE(alerts().size(), 1);
        QCOMPARE(find<QLabel>(alerts().first(), "alertTitle")->text(), QStringLiteral("通知"));
        QVERIFY(find<QWidget>(alerts().first(), "alertButton0"));
        QVERIFY(!find<QWidget>(alerts().first(), "alertButton1"));
        OutsideLinks::setShared(nullptr);
    }

    // A message that arrives while the start screen shows opens once the home is there.
    void messageBeforeTheHomeWaits()
    {
        AppDelegate app;
        app.setApplicationActiveOverride(false);
        // A launch with no options shows the start screen, so there is no centre stack yet.
        app.didFinishLaunchingWithOptions({});
        QVERIFY(!app.centerStack());
        app.didReceiveRemoteNotification({{"msg_type", "4"}, {"article_id", "42"}});
        // The message is held until the home tree exists, which may take up to five seconds here.
        QTRY_VERIFY_WITH_TIMEOUT(app.centerStack(), 5000);
        NavigationController *center = app.centerStack();
        QTRY_COMPARE(center->viewControllers().size(), 2);
        auto *page = qobject_cast<DetailViewController *>(center->topViewController());
        QVERIFY(page);
        QCOMPARE(page->articlesId(), 42);
    }

    // What a reader need not see at once waits for the first frame: the
    // system's network backend and the start screen's viewDidAppear (the
    // store's tables, the version check).
    void slowStartUpWorkFollowsTheFirstFrame()
    {
        // The clock is fixed a second before midnight; the lunar text must be for that day.
        const ClockAt clock(QDateTime(QDate(2023, 1, 22), QTime(23, 59, 59)));
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        // Right after launch nothing has been painted yet.
        QVERIFY(!app.window()->hasPaintedFirstFrame());
        auto *welcome = qobject_cast<VqWelcomeViewControViewController *>(app.window()->rootViewController());
        QVERIFY(welcome);
        // The lunar date worked out ahead is today's.
        QCOMPARE(welcome->dateShowView()->chineseCalendar()->text(), QStringLiteral("农历癸卯年正月初一"));
        // The network monitor has no source until the first frame, and the start screen is still
        // appearing.
        QCOMPARE(app.reach()->source(), NetworkMonitor::Source::None);
        QCOMPARE(welcome->appearance(), ViewController::Appearance::Appearing);
        // Once the first frame is painted, both the network backend and viewDidAppear follow.
        QTRY_VERIFY(app.window()->hasPaintedFirstFrame());
        QTRY_VERIFY(app.reach()->source() != NetworkMonitor::Source::None);
        QCOMPARE(welcome->appearance(), ViewController::Appearance::Appeared);
    }

    // A selected night theme whose files have gone (or whose colour file is
    // empty, or far larger than any theme's) is unpacked again at launch, and
    // the home built meanwhile takes it on.
    void missingNightThemeComesBack_data()
    {
        QTest::addColumn<QString>("removed");
        // -1 means the colour file is gone; 0 leaves it empty; the last row leaves it one byte
        // past the size bound.
        QTest::addColumn<qint64>("leftAt"); // the colour file is left there, this long; -1: gone
        QTest::newRow("folder") << QStringLiteral("/1") << -1LL;
        QTest::newRow("colour file") << QStringLiteral("/1/themeConfig.txt") << -1LL;
        QTest::newRow("colour file emptied") << QStringLiteral("/1/themeConfig.txt") << 0LL;
        QTest::newRow("colour file past the size bound")
            << QStringLiteral("/1/themeConfig.txt") << BSThemeManager::kThemeFileMaxBytes + 1;
    }
    void missingNightThemeComesBack()
    {
        QFETCH(QString, removed);
        QFETCH(qint64, leftAt);
        BSThemeManager *theme = BSThemeManager::shareThemeManager();
        // Whatever happens, the test ends back on theme "0".
        const auto toDay = qScopeGuard([theme] { QVERIFY(switchTheme(QStringLiteral("0"))); });
        QVERIFY(switchTheme(QStringLiteral("1")));
        // The night colour and the unpacked file size are taken before the damage, to compare
        // after the launch.
        const QColor night = BSThemeManager::getColorWithColorUse(HomePage_list_bg);
        const QString colours = TQDocumentManager::getThemePath() + QStringLiteral("/1/themeConfig.txt");
        const qint64 unpackedSize = QFileInfo(colours).size();
        QVERIFY(Sandbox::removeTree(TQDocumentManager::getThemePath() + removed));
        if (leftAt >= 0)
            QVERIFY(lanyu::test::writeGrownFile(colours, QByteArray(), leftAt));
        // The manager forgets what it loaded, so the launch reads the damaged files from disk.
        theme->reset(); // as a new process reads it
        QStringList posts;
        QObject observer;
        // Collects the object of every theme-change notice posted during the launch.
        NotificationCenter::defaultCenter().addObserver(&observer, TQChangeThemeNotification, QVariant(),
                                                        [&](const Notification &n) { posts << n.object.toString(); });

        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.didFinishLaunchingWithOptions({{"msg_type", "2"}}); // the home at once
        // The colour file comes back at its unpacked size, and exactly one change notice names
        // theme "1".
        QTRY_COMPARE(QFileInfo(colours).size(), unpackedSize);
        QTRY_COMPARE(posts, QStringList{"1"});
        QCOMPARE(theme->themeId(), QStringLiteral("1"));
        // Home colours read after the launch are the night theme's again.
        QCOMPARE(BSThemeManager::getColorWithColorUse(HomePage_list_bg), night);
    }

    // A later plain launch on the home brings the window to the front.
    void laterLaunchShowsTheWindow()
    {
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        // The app listens on its local socket so that a second start can reach it.
        QVERIFY(PushClient::shared()->listen());
        // Another window takes focus, so bringing the app forward can be observed.
        QWidget other; // the window the person was using meanwhile
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(!app.window()->isActiveWindow());
        PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
        // The sender runs on its own thread because this thread's event loop, spun by QTRY, has to
        // serve the socket.
        std::thread sender([&] { delivered = PushClient::sendShowToRunningInstance(); });
        QTRY_VERIFY(delivered != PushClient::Delivery::NoInstance);
        sender.join();
        // The running instance took the request, and its window becomes active.
        QCOMPARE(delivered, PushClient::Delivery::Taken);
        QTRY_VERIFY(app.window()->isActiveWindow());
    }

    // A URL handed to the running app, as another app opens one of its
    // addresses, reaches the social client through the local socket.
    void incomingUrlGoesToTheSocialClient()
    {
        // The recording client stands in as the shared social client until the guard clears it.
        UrlRecordingClient social;
        SocialClient::setShared(&social);
        const auto restore = qScopeGuard([] { SocialClient::setShared(nullptr); });
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        QVERIFY(PushClient::shared()->listen());
        // The percent-encoded query must arrive unchanged, as the comparison with the first
        // recorded URL checks.
        const QUrl url(QStringLiteral("wb987://response?id=1&code=a%20b"));
        PushClient::Delivery delivered = PushClient::Delivery::NoInstance;
        std::thread sender([&] { delivered = PushClient::sendUrlToRunningInstance(url); });
        QTRY_COMPARE(social.urls.size(), 1);
        sender.join();
        QCOMPARE(delivered, PushClient::Delivery::Taken);
        QCOMPARE(social.urls.first(), url);
        // Handed on as it is, whatever the client answers.
        QVERIFY(app.openURL(QUrl(QStringLiteral("tencent100://qzapp"))));
        QCOMPARE(social.urls.last(), QUrl(QStringLiteral("tencent100://qzapp")));
    }

    void networkLostNotice()
    {
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        HudLog huds(app.window());
        // Marking the network unreachable shows exactly one notice with this text.
        app.reach()->setStatus(NetworkMonitor::NotReachable);
        QTRY_COMPARE(huds.texts, QStringList{QStringLiteral("无网络\n请检查网络")});
    }
};

// Registers the class with the project's test runner.
LANYU_TEST(TestAppDelegate)
#include "tst_app_delegate.moc"
