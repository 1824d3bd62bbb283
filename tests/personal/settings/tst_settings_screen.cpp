/*
 * Drives the settings screen against the sample server. It covers the rows shown logged out and
 * logged in, the screens and actions the rows lead to, the version check with its alert or HUD,
 * logout, the bind buttons, and where the stack goes after a login. Each test gets a fresh reader,
 * an empty HUD log and a new RecordingLinks installed as the shared OutsideLinks. Rows are found
 * by their cellId through rowOf, so the tests do not depend on their positions. Server traffic is
 * checked through the per-command logs of the fixture's control.
 */
#include "SettingsFixture.h"

#include "app/AppDelegate.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "common/BSMenuUserLoginSwitchView.h"
#include "common/BSShareHelper.h"
#include "personal/offline/OfflineSettingTableViewController.h"
#include "personal/settings/SettingVersionCheck.h"
#include "personal/settings/VqSettingTableViewControllerHelper.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Scenes.h"
#include "reading/MRScanWebViewController.h"
#include "support/HudLog.h"
#include "support/RoundClip.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using namespace lanyu::test;

namespace {

// The logged-out list is the full list without "注销登录".
const QStringList kAllRows{"离线下载设置", "清除缓存", "检查新版本", "意见反馈", "注销登录", "关于我们"};
const QStringList kLoggedOutRows{"离线下载设置", "清除缓存", "检查新版本", "意见反馈", "关于我们"};

// Linear search of listData by the "cellId" value. Returns the first match, or -1 when no row has
// that id.
int rowOf(VqSettingTableViewController *settings, const QString &cellId)
{
    const QList<QVariantMap> &rows = settings->listData();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).value(QStringLiteral("cellId")).toString() == cellId)
            return row;
    }
    return -1;
}

} // namespace

// The settings screen against the sample server: its rows logged in and
// out, what each row does, the version check, logout, platform binds and the
// way back to the exchange store after a login.
class TestSettingsScreen : public QObject
{
    Q_OBJECT
    SettingsFixture m_f;
    HudLog m_huds;
    // Installed as the shared OutsideLinks in init; versionCheck reads the URLs it recorded.
    std::shared_ptr<RecordingLinks> m_links;

    bool tapRow(const QString &cellId)
    {
        const int row = rowOf(m_f.settings, cellId);
        // Taps nothing, and returns false, when the row is missing or its cell has not been built
        // yet.
        BSCurrentSetTableViewCell *cell = row < 0 ? nullptr : m_f.settings->cellForRow(row);
        return cell && click(cell);
    }
    QString alertText(const char *name)
    {
        auto *label = find<QLabel>(m_f.window.get(), QLatin1String(name));
        // Returns an empty string for a label that is missing or hidden, so an alert that has gone
        // reads as "".
        return label && label->isVisible() ? label->text() : QString();
    }
    // A missing record is read as a default UserInfo.
    bool loggedIn() const { return UserInfo::readUserInfo().value_or(UserInfo()).loginStaus != UserInfo::LoginNone; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.start()); }
    void cleanupTestCase() { m_f.stop(); }
    void init()
    {
        QVERIFY(m_f.fresh());
        m_huds.clear();
        // A new recorder in each test, so opened() holds only that test's URLs.
        m_links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(m_links);
    }
    void cleanup()
    {
        m_f.close();
        OutsideLinks::setShared(nullptr);
    }

    // Logged out the fifth row (logout) is left out; logged in all six show,
    // under the header of the login state. The score and the menu entries
    // are asked for at every appearance.
    void rowsByLoginState_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged out") << false;
        QTest::newRow("logged in") << true;
    }
    void rowsByLoginState()
    {
        QFETCH(bool, loggedIn);
        if (loggedIn)
            writeWeiboLogin();
        QVERIFY(m_f.show());
        QCOMPARE(m_f.settings->title(), QStringLiteral("通用设置"));
        // The menu items number six whatever the login state; only the rows shown differ.
        QCOMPARE(VqSettingTableViewController::settingMenuItems().size(), 6);
        QTRY_COMPARE(m_f.shownTitles(), loggedIn ? kAllRows : kLoggedOutRows);
        // Row 2 is the version row in both lists, and its detail falls back to the app's version.
        QCOMPARE(m_f.detailOf(2), QStringLiteral("当前版本") + QCoreApplication::applicationVersion());
        QTRY_VERIFY(m_f.detailOf(1).startsWith(QStringLiteral("当前缓存")));
        BSMenuUserLoginStatusView *header = m_f.settings->loginStatusView();
        QVERIFY(header->isComeFromSetting());
        QCOMPARE(header->loginAndRegistButton()->isVisible(), !loggedIn);
        QCOMPARE(header->nameLabel()->isVisible(), loggedIn);
        if (loggedIn)
            QCOMPARE(header->nameLabel()->text(), QStringLiteral("澜屿试读者·新浪微博"));
        QVERIFY(header->loginSwitchView()->isComeFromSetting());

        // The first appearance sends each of the two commands exactly once.
        QTRY_VERIFY(m_f.control.log(1209).size() == 1 && m_f.control.log(1219).size() == 1);
        // The header shows the score saved under the menu's score key.
        QTRY_COMPARE(header->scoreLabel()->text(),
                     UserDefaults::standard().stringForKey(QLatin1String(BSMenuDataController::kScoreKey)));
        // Back from a screen it opened: asked again.
        QVERIFY(tapRow(QStringLiteral("downloadSet")));
        QTRY_VERIFY(qobject_cast<OfflineSettingTableViewController *>(m_f.nav->topViewController()));
        // Popping back to the settings makes it appear again, which sends each command a second
        // time.
        m_f.nav->popViewController(false);
        QTRY_VERIFY(m_f.control.log(1209).size() == 2 && m_f.control.log(1219).size() == 2);
    }

    // A login from the header's platform row brings the fifth row; logout
    // (its row) takes it away again, through 1007.
    void loginAndLogout()
    {
        QVERIFY(m_f.show());
        QTRY_COMPARE(m_f.shownTitles(), kLoggedOutRows);
        BSMenuUserLoginStatusView *header = m_f.settings->loginStatusView();
        // The weibo button's login is answered by the local social client with the Microblog
        // identity from start.
        QVERIFY(click(header->loginSwitchView()->weiboButton()));
        QTRY_COMPARE(m_f.shownTitles(), kAllRows);
        QTRY_COMPARE(header->nameLabel()->text(), QStringLiteral("微博读者"));
        QVERIFY(header->nameLabel()->isVisible());
        // Exactly one login was requested, and it was for Microblog.
        QCOMPARE(m_f.social.loginRequests, QList<int>{SocialPlatform::Microblog});
        QTRY_VERIFY(m_f.detailOf(1).startsWith(QStringLiteral("当前缓存")));

        QVERIFY(tapRow(QStringLiteral("logOut")));
        QTRY_COMPARE(m_f.control.log(1007).size(), 1);
        QTRY_COMPARE(m_f.shownTitles(), kLoggedOutRows);
        QVERIFY(!loggedIn());
        QTRY_VERIFY(header->loginAndRegistButton()->isVisible());
        // The stack still holds only the settings screen.
        QCOMPARE(m_f.nav->viewControllers().size(), 1); // no web page: nothing popped
    }

    // The older settings code's logout helper leaves the login as it is:
    // logging out is the login service's (above).
    void olderLogoutHelperKeepsTheLogin()
    {
        writeWeiboLogin();
        QVERIFY(loggedIn());
        // Called directly, without the screen or the login service.
        VqSettingTableViewControllerHelper::userLogout();
        QVERIFY(loggedIn());
        QCOMPARE(UserInfo::readUserInfo().value_or(UserInfo()).weiboUID, QStringLiteral("wb-1"));
    }

    // After a platform login the square portrait shows inside the header's round frame only.
    void portraitIsClippedRound()
    {
        // The portrait URL is resolved against the sample server's base URL, so the image loads
        // from that server.
        const SocialUser reader{QStringLiteral("微博读者"),
                                m_f.control.server().baseUrl().resolved(QUrl("/images/menu/7.png")).toString(),
                                QStringLiteral("wb-1")};
        m_f.social.setIdentity(SocialPlatform::Microblog, reader);
        // start sets the identities only once, so the guard puts back the identity without a
        // portrait for the tests that follow.
        const auto restore = qScopeGuard([this] {
            m_f.social.setIdentity(SocialPlatform::Microblog,
                                   {QStringLiteral("微博读者"), QString(), QStringLiteral("wb-1")});
        });
        QVERIFY(m_f.show());
        BSMenuUserLoginStatusView *header = m_f.settings->loginStatusView();
        QVERIFY(click(header->loginSwitchView()->weiboButton()));
        QTRY_COMPARE(header->nameLabel()->text(), QStringLiteral("微博读者"));
        ImageView *portrait = header->headImageView();
        const QImage placeholder = Images::named(QStringLiteral("sidebar_icon_login_head")).toImage();
        // Waits until a real image has replaced the placeholder, not just until the image is
        // non-null.
        QTRY_VERIFY(!portrait->image().isNull() && portrait->image() != placeholder);
        QVERIFY(portrait->isVisible());
        QString why;
        // The reason is filled in only on failure and printed with it.
        QVERIFY2(showsPictureInsideTheCircleOnly(portrait, portrait->image(), &why), qPrintable(why));
        // The grab is kept for viewing; its result is not checked.
        grabScreenshot(m_f.window.get(), QStringLiteral("settings_portrait"));
    }

    // The rows that open a screen push it by scene id on the settings' stack.
    void rowsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("cellId");
        QTest::addColumn<QString>("scene");
        QTest::newRow("offline settings") << "downloadSet" << QString(SceneName::OfflineSettingTableViewController);
        QTest::newRow("feedback") << "feedBack" << QString(SceneName::FeedbackViewController);
        QTest::newRow("about") << "aboutUs" << QString(SceneName::AboutViewController);
    }
    void rowsOpenTheirScreens()
    {
        QFETCH(QString, cellId);
        QFETCH(QString, scene);
        QVERIFY(m_f.show());
        // Waits for the first cell so that the list is built before a row is tapped.
        QTRY_VERIFY(m_f.settings->cellForRow(0));
        QVERIFY(tapRow(cellId));
        QTRY_COMPARE(m_f.nav->viewControllers().size(), 2);
        ViewController *top = m_f.nav->topViewController();
        // The scene name is compared with the pushed screen's class name.
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), scene);
    }

    // 1141 with "os" 2 and the version as a number: a newer version asks
    // first ("马上升级" opens the store's page), else the latest is confirmed;
    // a failure of any kind is one message.
    void versionCheck_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QJsonObject>("fault");
        // 0 and 1 are the alert's two buttons.
        QTest::addColumn<int>("button"); // -1: no alert
        QTest::addColumn<QString>("hud");
        QTest::addColumn<bool>("storeOpened");
        const QString failed = QStringLiteral("请求失败，请重试");
        QTest::newRow("newer, upgrade") << "99.0.0" << QJsonObject() << 1 << QString() << true;
        QTest::newRow("newer, later") << "99.0.0" << QJsonObject() << 0 << QString() << false;
        QTest::newRow("latest") << "0.0.1" << QJsonObject() << -1 << QStringLiteral("您已经是最新版本了!") << false;
        // A server fault on 1141 in each of the four forms shown; every form ends in the same HUD.
        QTest::newRow("server error") << "99.0.0" << serverFault(QStringLiteral("http"), 1141) << -1 << failed << false;
        QTest::newRow("refused") << "99.0.0"
                                 << serverFault(QStringLiteral("ret"), 1141, {{"ret", 1}, {"errorDesc", "忙"}}) << -1
                                 << failed << false;
        QTest::newRow("no connection") << "99.0.0" << serverFault(QStringLiteral("drop"), 1141, {{"count", 3}}) << -1
                                       << failed << false;
        QTest::newRow("empty answer") << "99.0.0" << serverFault(QStringLiteral("emptyBody"), 1141) << -1 << failed
                                      << false;
    }
    void versionCheck()
    {
        QFETCH(QString, latest);
        QFETCH(QJsonObject, fault);
        QFETCH(int, button);
        QFETCH(QString, hud);
        QFETCH(bool, storeOpened);
        // The answer is set, and any fault added, before the screen shows, so the first check
        // already sees them.
        QVERIFY(m_f.control.setVersionAnswer({{"latest", latest}, {"force", false}, {"desc", "新版说明"}}));
        // An empty fault object means the server answers normally.
        if (!fault.isEmpty())
            QVERIFY(m_f.control.fault(fault));
        QVERIFY(m_f.show());
        QTRY_VERIFY(m_f.settings->cellForRow(2));
        QVERIFY(tapRow(QStringLiteral("checkVersion")));
        // A dropped connection may be tried again by the network layer.
        QTRY_VERIFY(!m_f.control.log(1141).isEmpty());
        const QJsonObject body = m_f.control.lastBody(1141);
        // isDouble checks that the value is a JSON number and not a string.
        QVERIFY(body.value("os").isDouble());
        QCOMPARE(body.value("os").toInt(), 2);
        QVERIFY(body.value("version").isDouble());
        QCOMPARE(body.value("version").toInt(), CheckVersionHelper::appVersion());
        if (button >= 0) {
            QTRY_COMPARE(alertText("alertTitle"), QStringLiteral("版本更新"));
            QCOMPARE(alertText("alertMessage"), QStringLiteral("新版说明"));
            QCOMPARE(find<QPushButton>(m_f.window.get(), "alertButton0")->text(), QStringLiteral("下次提醒"));
            QCOMPARE(find<QPushButton>(m_f.window.get(), "alertButton1")->text(), QStringLiteral("马上升级"));
            QVERIFY(click(m_f.window.get(), QStringLiteral("alertButton%1").arg(button)));
            // The alert pointer is cleared once a button is chosen.
            QTRY_VERIFY(!m_f.settings->versionCheck()->alert());
        } else {
            QTRY_COMPARE(m_huds.last(), hud);
            QVERIFY(!m_f.settings->versionCheck()->alert());
        }
        // Only "马上升级" opens a URL, and it is the store URL from Settings.
        const QList<QUrl> expected{QUrl(Settings::shared().string(Settings::AppStoreUrl))};
        QCOMPARE(m_links->opened(), storeOpened ? expected : QList<QUrl>());
    }

    // The checkVersion row shows its own detail, else the app's version.
    void checkVersionRowDetail_data()
    {
        QTest::addColumn<QVariant>("detail");
        QTest::addColumn<QString>("shown");
        const QString version = QStringLiteral("当前版本") + QCoreApplication::applicationVersion();
        QTest::newRow("none") << QVariant() << version;
        QTest::newRow("empty") << QVariant(QString()) << version;
        QTest::newRow("given") << QVariant(QStringLiteral("已是最新")) << QStringLiteral("已是最新");
    }
    void checkVersionRowDetail()
    {
        QFETCH(QVariant, detail);
        QFETCH(QString, shown);
        BSCurrentSetTableViewCell cell;
        QVariantMap row{{"cellId", "checkVersion"}, {"title", "检查新版本"}};
        // An invalid variant leaves the key out entirely. An empty string is inserted, yet still
        // falls back to the version.
        if (detail.isValid())
            row.insert(QStringLiteral("detail"), detail);
        cell.setDic(row);
        QCOMPARE(cell.subTitleLabel()->text(), shown);
        QVERIFY(cell.subButton()->isHidden());
        QCOMPARE(cell.accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
        // Shown again for another row: still one divider.
        cell.setDic({{"cellId", "aboutUs"}, {"title", "关于我们"}, {"detail", "x"}});
        QCOMPARE(cell.subTitleLabel()->text(), QStringLiteral("x"));
        // A second setDic on the same cell does not add another divider.
        QCOMPARE(cell.findChildren<QWidget *>(QStringLiteral("divider")).size(), 1);
    }

    // A bind row's button: nothing when bound, the platform's login when
    // logged out, else a notice.
    void goBind_data()
    {
        QTest::addColumn<QString>("cellId");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("loggedIn");
        // Compared with the int value of a SocialPlatform.
        QTest::addColumn<int>("platform"); // 0: none asked
        QTest::addColumn<QString>("hud");
        QTest::newRow("bound") << "bindweibo" << true << false << 0 << QString();
        QTest::newRow("weibo") << "bindweibo" << false << false << int(SocialPlatform::Microblog) << QString();
        QTest::newRow("qq") << "bindqq" << false << false << int(SocialPlatform::QZone) << QString();
        QTest::newRow("weixin") << "bindweixin" << false << false << int(SocialPlatform::WeChatMoments) << QString();
        // A row that is not a bind row does nothing when tapped.
        QTest::newRow("another row") << "aboutUs" << false << false << 0 << QString();
        // Logged in and not bound, so the button shows a notice instead of a login.
        QTest::newRow("logged in") << "bindqq" << false << true << 0 << QStringLiteral("请先注销");
    }
    void goBind()
    {
        QFETCH(QString, cellId);
        QFETCH(bool, bound);
        QFETCH(bool, loggedIn);
        QFETCH(int, platform);
        QFETCH(QString, hud);
        if (loggedIn)
            writeWeiboLogin();
        QVERIFY(m_f.show());
        // A standalone cell, outside the list, with the settings screen as its delegate.
        BSCurrentSetTableViewCell cell;
        cell.setDic({{"cellId", cellId}, {"title", "绑定"}, {"isBind", bound}});
        QCOMPARE(cell.subButton()->text(), bound ? QStringLiteral("已绑定") : QStringLiteral("绑定"));
        cell.setDelegate(m_f.settings);
        cell.subButton()->click();
        if (platform) {
            QTRY_COMPARE(m_f.social.loginRequests, QList<int>{platform});
            QTRY_VERIFY(this->loggedIn());
        } else if (!hud.isEmpty()) {
            QTRY_COMPARE(m_huds.last(), hud);
        }
        // The round trip comes first, so a late login request would have arrived before the check
        // that none came.
        QVERIFY(serverRoundTrip());
        if (!platform)
            QVERIFY(m_f.social.loginRequests.isEmpty());
        // The login is stored before its command goes out, and the round trip
        // may take another connection and arrive first: wait for the command.
        QTRY_COMPARE(m_f.control.log(1003).size(), platform ? 1 : 0);
    }

    // Logged in on the settings screen that a web page led to: the stack goes
    // back to its first screen, and nothing more when that is not the
    // side-menu container.
    void webPageOnTheStack()
    {
        // Points the data host at the sample server, so the address from dataBaseAddress leads
        // there.
        Settings::shared().setValue(Settings::DataHost, m_f.control.server().hostAndPort());
        // A plain ViewController is the first screen, not the side-menu container.
        QVERIFY(showInStack(new ViewController, m_f.window, m_f.nav));
        auto *page = Scenes::push(m_f.nav, SceneName::MRScanWebViewController,
                                  {{QStringLiteral("url"), QVariant(Settings::shared().dataBaseAddress() +
                                                                    QStringLiteral("/goods/index.jhtml?client=1"))}});
        QVERIFY(page);
        QTRY_COMPARE(m_f.nav->topViewController(), page);
        m_f.settings = qobject_cast<VqSettingTableViewController *>(
            Scenes::push(m_f.nav, SceneName::VqSettingTableViewController));
        QVERIFY(m_f.settings);
        QTRY_COMPARE(m_f.nav->topViewController(), m_f.settings.data());
        QVERIFY(click(m_f.settings->loginStatusView()->loginSwitchView()->qqButton()));
        // The login sends the stack back to its first screen.
        QTRY_COMPARE(m_f.nav->viewControllers().size(), 1);
        QTRY_VERIFY(loggedIn());
        // After a round trip the stack is settled and still has one screen, so nothing was pushed
        // afterwards.
        QVERIFY(serverRoundTrip());
        QVERIFY(!m_f.nav->isInTransition());
        QCOMPARE(m_f.nav->viewControllers().size(), 1);
    }

    // The exchange store opened from the side menu led to the settings: after
    // the login the menu opens the store again, with the reader's identity.
    void sideMenuContainerAtTheRoot()
    {
        Settings::shared().setValue(Settings::DataHost, m_f.control.server().hostAndPort());
        // Builds its own window and home tree in place of show(), so the root is the real
        // side-menu container.
        m_f.window = std::make_unique<Window>();
        m_f.window->makeKeyAndVisible();
        NavigationController *centre = nullptr;
        m_f.nav = qobject_cast<NavigationController *>(AppDelegate::buildHomeTree(&centre));
        QVERIFY(m_f.nav);
        m_f.window->setRootViewController(m_f.nav);
        QVERIFY(QTest::qWaitForWindowExposed(m_f.window.get()));
        auto *container = qobject_cast<TQSideMenuViewController *>(m_f.nav->viewControllers().value(0));
        QVERIFY(container);
        auto *menu = qobject_cast<BSMenuViewController *>(container->leftViewController());
        QVERIFY(menu);
        menu->openScoreGoodsCity();
        QTRY_VERIFY(qobject_cast<MRScanWebViewController *>(m_f.nav->topViewController()));
        auto *store = qobject_cast<MRScanWebViewController *>(m_f.nav->topViewController());
        // The store opened while logged out carries no userId.
        QVERIFY(!store->url().contains(QStringLiteral("userId=")));
        m_f.settings = qobject_cast<VqSettingTableViewController *>(
            Scenes::push(m_f.nav, SceneName::VqSettingTableViewController));
        QTRY_COMPARE(m_f.nav->topViewController(), m_f.settings.data());

        QVERIFY(click(m_f.settings->loginStatusView()->loginSwitchView()->weiboButton()));
        // Waits until the stack is the container plus a new store page, distinct from the first
        // one.
        QTRY_VERIFY(m_f.nav->viewControllers().size() == 2 && m_f.nav->viewControllers().first() == container &&
                    qobject_cast<MRScanWebViewController *>(m_f.nav->topViewController()) &&
                    m_f.nav->topViewController() != store);
        auto *again = qobject_cast<MRScanWebViewController *>(m_f.nav->topViewController());
        QVERIFY(again->isIntegralStore());
        QVERIFY(again->url().contains(QStringLiteral("userId=")));
        // The reopened store carries both the reader's userId and type=1 in its URL.
        QVERIFY(again->url().contains(QStringLiteral("type=1")));
    }
};

LANYU_TEST(TestSettingsScreen)
#include "tst_settings_screen.moc"
