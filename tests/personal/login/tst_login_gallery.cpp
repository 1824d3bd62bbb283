/*
 * Takes one screenshot per screen of the login flow for each theme row, as one case. The case
 * walks a single navigation stack: the login screen with a name typed, the registration form after
 * a short submit, a platform login sheet over the window, the side menu after a platform login is
 * faked through UserInfo and a login notification, and the task page with its guide. A TestTime
 * held for the whole case and stepped by 400 ms lets each animation finish before its picture.
 * Each picture's name gets the theme's suffix.
 */
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "personal/integral/BSIntegralViewController.h"
#include "personal/integral/BSIntegralViews.h"
#include "personal/login/BSRegistTableViewCell.h"
#include "personal/login/BSSystemLoginViewController.h"
#include "personal/login/BSSystemRegistViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/SocialLoginSheet.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

// The login screens by day and by night.
class TestLoginGallery : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // QPointer fields, so they read null rather than dangling once the objects they watch are
    // deleted.
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;
    QPointer<BSMenuViewController> m_menu;

    // Sets both m_menu and m_nav; every later step pushes onto this m_nav.
    void showMenu()
    {
        m_menu = new BSMenuViewController;
        QVERIFY(showInStack(m_menu, m_window, m_nav));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    // Puts theme "0" back so later test binaries do not start in the last row's theme.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        // The menu's guide key is set to the running app version and the task page's guide key is
        // removed; the case later waits for the task page's "taskGuide".
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSMenuViewController::kGuideVersionKey));
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSIntegralViewController::guideVersionKey));
    }
    void cleanup()
    {
        // Dropping the window ends the case's screens; passTurn is verified before the next row's
        // init.
        m_window.reset();
        QVERIFY(passTurn());
    }

    void screens_data() { addThemeRows(); }
    void screens()
    {
        QFETCH(QString, theme);
        TestTime time; // every slide and fade is over before a picture is taken
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);
        showMenu();
        auto *login =
            qobject_cast<BSSystemLoginViewController *>(Scenes::push(m_nav, SceneName::BSSystemLoginViewController));
        QVERIFY(login);
        QTRY_COMPARE(m_nav->topViewController(), login);
        // The picture is taken only once the push has ended.
        ADVANCE_VERIFY(!m_nav->isInTransition());
        login->uidTextField()->setText(QStringLiteral("reader01"));
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("login_screen") + suffix).isEmpty());

        login->clickRegistButton();
        QTRY_VERIFY(qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController()));
        auto *form = qobject_cast<BSSystemRegistViewController *>(m_nav->topViewController());
        ADVANCE_VERIFY(!m_nav->isInTransition());
        // Row 4's label fills in asynchronously; rows are typed only after it has text.
        QTRY_VERIFY(!form->cellForRow(4)->verifyLabel()->text().isEmpty());
        form->cellForRow(0)->textField()->setText(QStringLiteral("reader01"));
        // A seven-digit mobile number with empty password and code rows, so the submit shows a
        // notice instead of sending.
        form->cellForRow(1)->textField()->setText(QStringLiteral("1381234"));
        form->customRegist();
        time.advance(400); // the notice fades in
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("registration_form") + suffix).isEmpty());

        // The callback ignores its result; the sheet is cancelled again after its picture.
        SocialLoginSheet *sheet = SocialLoginSheet::show(
            SocialPlatform::Microblog, LocalSocialClient::trialAccount(SocialPlatform::Microblog, QString()),
            [](bool) {}, m_window.get());
        QVERIFY(sheet);
        time.advance(400); // the sheet slides up
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("social_login_sheet") + suffix).isEmpty());
        sheet->cancel();
        time.advance(400); // and down again

        // Back to the menu without animation before the login is faked.
        m_nav->popToRootViewController(false);
        // The header is refreshed by the notification posted next, not by this write alone.
        UserInfo::updateUserInfo([](UserInfo &r) {
            r.loginStaus = UserInfo::LoginWeibo;
            r.weiboUserName = QStringLiteral("澜屿试读者·新浪微博");
        });
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(true));
        // Waiting on the name label confirms the header has taken the notification before the
        // score is awaited.
        QTRY_COMPARE(m_menu->loginStatusView()->nameLabel()->text(), QStringLiteral("澜屿试读者·新浪微博"));
        QVERIFY(serverRoundTrip()); // the header's score is in
        time.advance(400);
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("side_menu_logged_in") + suffix).isEmpty());

        auto *page = qobject_cast<BSIntegralViewController *>(Scenes::push(m_nav, SceneName::BSIntegralViewController));
        QVERIFY(page);
        // The guide's appearance shows the task page found no stored guide version.
        QTRY_VERIFY(m_window->findChild<NGNewcomerGuide *>(QStringLiteral("taskGuide")));
        ADVANCE_VERIFY(!m_nav->isInTransition());
        time.advance(400); // the guide fades in
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("task_page_guide") + suffix).isEmpty());
    }
};

LANYU_TEST(TestLoginGallery)
#include "tst_login_gallery.moc"
