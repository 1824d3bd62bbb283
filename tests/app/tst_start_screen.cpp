/*
 * Launches the start screen through AppDelegate against the sample server fixture and checks the
 * date it shows, the requests it sends, the start picture kept in UserDefaults from one launch to
 * the next, the optional and forced version prompts, and the hand-over to the home tree. QTest
 * runs these functions in the order they are declared. The UserDefaults and image cache they share
 * matter: cachedStartPictureShowsOnce needs a startImgUrl stored and its file cached, and each
 * test above it ends by waiting for a startImgUrl to be stored. Version answers are set through
 * the fixture server's control path before a launch, and outside links are recorded rather than
 * opened.
 */
#include "app/AppDelegate.h"
#include "app/VqWelcomeViewControViewController.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/PreparedText.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/HomeGuides.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lanyu::test;

// The start screen against the sample server: date, requests, start pictures
// from one launch to the next, the version prompts and the hand-over to the home.
class TestStartScreen : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

    // Posts the JSON as the server's next version-check answer. Returns true only if the reply
    // finished within 10 s with no network error. The spy is made after post() but before any
    // event-loop turn, so the finished signal cannot slip past it.
    bool setVersionAnswer(const QJsonObject &answer)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(m_control.server().baseUrl().resolved(QUrl(QStringLiteral("__control/version"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = manager.post(request, QJsonDocument(answer).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        const bool ok = done.wait(10000) && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return ok;
    }

    // Null when the window's root is not the welcome controller, because qobject_cast returns null
    // on a type mismatch.
    static VqWelcomeViewControViewController *welcomeOf(AppDelegate &app)
    {
        return qobject_cast<VqWelcomeViewControViewController *>(app.window()->rootViewController());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        markHomeGuidesSeen(); // no newcomer guide over the home tree
    }

    // A slow answer that arrives after the start screen has gone still names the next start picture.
    void lateStartPictureAnswerIsKept()
    {
        // Cleared so that only the slow answer can set it again.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("startImgUrl"));
        // Every request with code 1185 is answered 800 ms late.
        QVERIFY(m_control.fault(QJsonObject{{"kind", "delay"}, {"msgCode", 1185}, {"delayMs", 800}}));
        {
            // The app exists only inside this block. It is destroyed as soon as the request is
            // logged, so the check below sees an answer that was stored after its screen had gone.
            AppDelegate app;
            app.didFinishLaunchingWithOptions({});
            QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1185).size() == 1, 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!UserDefaults::standard().stringForKey(QStringLiteral("startImgUrl")).isEmpty(),
                                 10000);
    }

    void launchesAndHandsOverToTheHome()
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("startImgUrl"));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("imgUrlIndex"));
        // The clock is fixed so the date labels can be compared against fixed texts.
        const ClockAt clock(QDateTime(QDate(2023, 1, 22), QTime(7, 15)));
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        VqWelcomeViewControViewController *welcome = welcomeOf(app);
        QVERIFY(welcome);
        // With no stored picture, the home comes after 2 s and no background image shows.
        QCOMPARE(welcome->homeDelay(), 2.0);
        QVERIFY(!welcome->backgroundImageView()->isVisible());

        QCOMPARE(welcome->dateShowView()->calendarLabel()->text(), QStringLiteral("2023年1月22日周日"));
        QCOMPARE(welcome->dateShowView()->chineseCalendar()->text(), QStringLiteral("农历癸卯年正月初一"));
        // Worked on the 375x667 screen: x = 375 - 170 = 205, and y = int(667 - (103.125 + 44) / 2)
        // = int(593.4375) = 593, giving QRect(205, 593, 147, 40).
        QCOMPARE(welcome->dateShowView()->geometry(), QRect(375 - 170, int(667 - (0.275 * 375 + 44) / 2), 147, 40));
        // Both lines come from text set on a worker before the screen loaded.
        for (QLabel *line : {welcome->dateShowView()->calendarLabel(), welcome->dateShowView()->chineseCalendar()}) {
            auto *prepared = qobject_cast<PreparedTextLabel *>(line);
            QVERIFY(prepared);
            QImage scratch(line->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&scratch);
            // Drawing each label's prepared setting onto a scratch image must succeed, which shows
            // the setting was filled in.
            QVERIFY(PreparedText::draw(painter, QPoint(0, 0), prepared->setting(), nullptr));
        }

        QTRY_VERIFY_WITH_TIMEOUT(!m_control.log(1185).isEmpty(), 10000);
        // A first launch asks for start picture index 1.
        QCOMPARE(m_control.lastBody(1185).value("index").toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_control.log(1141).isEmpty(), 10000);
        QCOMPARE(m_control.lastBody(1141).value("os").toInt(), 2);
        grabScreenshot(app.window(), QStringLiteral("start_screen_first_launch"));

        // The home is pushed after homeDelay, so 5 s leaves room beyond the 2 s delay.
        QTRY_VERIFY_WITH_TIMEOUT(welcome->centerNav(), 5000);
        QVERIFY(qobject_cast<SUNSlideSwitchDemoViewController *>(welcome->centerNav()->viewControllers().value(0)));
        // The start picture address comes in the 1185 answer and is kept for the next launch.
        QTRY_VERIFY(!UserDefaults::standard().stringForKey(QStringLiteral("startImgUrl")).isEmpty());
    }

    // The picture fetched at one launch shows once, at the next.
    void cachedStartPictureShowsOnce()
    {
        const QString address = UserDefaults::standard().stringForKey(QStringLiteral("startImgUrl"));
        QVERIFY(!address.isEmpty());
        // This is the file the image loader wrote for that address; the launch below must show it
        // and then delete it.
        const QString file = ImageLoader::shared()->diskDirectory() + '/' + ImageLoader::fileNameFor(QUrl(address));
        QTRY_VERIFY(QFile::exists(file));

        // TestTime holds time still, so the fade and the home delay move only when advance() is
        // called.
        lanyu::test::TestTime time;
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        VqWelcomeViewControViewController *welcome = welcomeOf(app);
        // With a cached picture, the home delay doubles to 4 s.
        QCOMPARE(welcome->homeDelay(), 4.0);
        QVERIFY(welcome->backgroundImageView()->isVisible());
        QTRY_VERIFY(!welcome->backgroundImageView()->image().isNull());
        // Once the picture is shown its file is deleted, so the next launch has no picture to
        // show.
        QTRY_VERIFY(!QFile::exists(file));
        time.advance(1200); // the fade
        QCOMPARE(Animation::alpha(welcome->backgroundImageView()), 1.0);
        grabScreenshot(app.window(), QStringLiteral("start_screen_with_picture"));
        // 1200 + 2799 = 3999 ms, one millisecond short of the 4 s delay, so the home must not be
        // there yet.
        time.advance(4000 - 1200 - 1);
        QVERIFY(!welcome->centerNav()); // four seconds, not two
        ADVANCE_VERIFY(welcome->centerNav());
    }

    void optionalUpdateOncePerDay()
    {
        // Without a stored check date, the first launch prompts.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("TESSIO_DEFAULT_STORED_VERSION_CHECK_DATE"));
        QVERIFY(setVersionAnswer({{"latest", "9.0.0"}, {"force", false}, {"desc", "新版本"}}));
        auto links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(links);
        const ClockAt clock(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
        // At first, nearly a day later, and a whole day after the prompt.
        const QList<qint64> hoursOn{0, 23, 1};
        for (int launch = 0; launch < 3; ++launch) {
            Clock::advance(hoursOn.at(launch) * 3600 * 1000);
            AppDelegate app;
            app.didFinishLaunchingWithOptions({});
            const auto alerts = [&] { return app.window()->findChildren<QWidget *>(QStringLiteral("alertView")); };
            if (launch != 1) {
                QTRY_COMPARE_WITH_TIMEOUT(alerts().size(), 1, 10000);
                QCOMPARE(find<QLabel>(alerts().first(), "alertTitle")->text(), QStringLiteral("版本更新"));
                QCOMPARE(find<QLabel>(alerts().first(), "alertMessage")->text(), QStringLiteral("新版本"));
                if (launch == 0)
                    grabScreenshot(app.window(), QStringLiteral("start_screen_update_prompt"));
                QVERIFY(click(alerts().first(), "alertButton1"));
                // Each tap on button 1 opens one link, so the count reaches 1 after the first
                // prompt and 2 after the second.
                QTRY_COMPARE(links->opened().size(), launch == 0 ? 1 : 2);
            } else {
                // The silent launch still sends its check (the second 1141 request); only the
                // prompt is withheld.
                QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1141).size() >= 2, 10000);
                QVERIFY(lanyu::test::serverRoundTrip()); // the check's answer was handled
                QCOMPARE(alerts().size(), 0);
            }
        }
        // Drops the recording links so later tests do not see them.
        OutsideLinks::setShared(nullptr);
    }

    // A forced update leaves the reader only "更新", also on a day the
    // optional prompt has shown: it opens the store page and ends the app in
    // order, as the application's own loop sees it.
    void forcedUpdateOpensTheStoreAndEndsTheApp()
    {
        QVERIFY(setVersionAnswer({{"latest", "9.0.0"}, {"force", true}, {"desc", "必须更新"}}));
        auto links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(links);
        const auto restore = qScopeGuard([] { OutsideLinks::setShared(nullptr); });
        const ClockAt clock(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
        const QString dateKey = QStringLiteral("TESSIO_DEFAULT_STORED_VERSION_CHECK_DATE");
        // A check date one hour back marks today as already prompted, yet the forced prompt must
        // still appear.
        UserDefaults::standard().setObject(Clock::now().addSecs(-3600), dateKey);
        AppDelegate app;
        app.didFinishLaunchingWithOptions({});
        const auto alerts = [&] { return app.window()->findChildren<QWidget *>(QStringLiteral("alertView")); };
        QTRY_COMPARE_WITH_TIMEOUT(alerts().size(), 1, 10000);
        QWidget *alert = alerts().first();
        QCOMPARE(find<QLabel>(alert, "alertTitle")->text(), QStringLiteral("版本更新"));
        QCOMPARE(find<QLabel>(alert, "alertMessage")->text(), QStringLiteral("必须更新"));
        QCOMPARE(find<QAbstractButton>(alert, "alertButton0")->text(), QStringLiteral("更新"));
        // A forced prompt offers no second button to dismiss it.
        QVERIFY(!find<QWidget>(alert, "alertButton1"));
        grabScreenshot(app.window(), QStringLiteral("start_screen_forced_update"));

        // The application's loop runs as in the app; only the button ends it.
        QSignalSpy ending(qApp, &QCoreApplication::aboutToQuit);
        // Queued so that the tap runs inside exec() below, where the quit it causes can end the
        // loop.
        QTimer::singleShot(0, alert, [alert] { click(alert, "alertButton0"); });
        // Exit code 1 arrives only after 20 s, so exec() returning 0 shows the update button ended
        // the loop.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); }); // a limit for a failure only
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(ending.size(), 1);
        QCOMPARE(links->opened(), QList<QUrl>{QUrl(Settings::shared().string(Settings::AppStoreUrl))});
        // The forced prompt also stores the time of the check.
        QCOMPARE(UserDefaults::standard().dateForKey(dateKey), Clock::now());
    }
};

LANYU_TEST(TestStartScreen)
#include "tst_start_screen.moc"
