/*
 * Drives the side menu against a local sample server and checks what a reader sees. It covers the
 * header for each login kind, stored and then fetched counts, built-in and server rows, what each
 * row or header tap pushes, the day/night switch, the newcomer guide and layout on every phone
 * size. Most tests show a fresh BSMenuViewController through show(), queue fault() rules on the
 * server before it appears, and read the server's request log back. init() resets the reader,
 * deletes the archived entries and marks the guide as seen, so only guideOncePerVersion meets it.
 * cleanup() drops the window and lets deferred work run before the next test.
 */
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuDataController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "reading/MRScanWebViewController.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/CutViews.h"
#include "support/Overlaps.h"
#include "support/PicturesArrived.h"
#include "support/RoundClip.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/NotificationNames.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// The class of a screen: the real screens of every area open.
QString classOf(const ViewController *screen)
{
    // A null screen gives an empty string, so a comparison against an expected class name fails
    // instead of crashing.
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// Titles of the five rows listed before any server entry, in display order. Server entries are
// appended after them, so row 5 is always the first server entry in these tests.
const QStringList kBuiltIn{"积分商城", "个人中心", "离线下载", "书城", "设置"};

// Fills in names and ids for every platform at once, so only the kind decides which of them the
// header and the login suffix use. The QQ id holds a space and an ampersand so the encoded suffix
// can be checked (qq%2088%26x).
void writeLogin(int kind)
{
    UserInfo::updateUserInfo([kind](UserInfo &record) {
        record.loginStaus = kind;
        record.userId = "1024";
        record.weiboUserName = "微博读者";
        record.weiboUID = "wb-77";
        record.qqUserName = "QQ读者";
        record.qqUID = "qq 88&x";
        record.weiXinUserName = "微信读者";
        record.weiXinUID = "wx-99";
        record.systemUserId = "reader01";
        record.systemUID = "sys-11";
    });
}

QString labelText(QLabel *label)
{
    // Null-tolerant, so a missing label fails the comparison rather than crashing.
    return label ? label->text() : QString();
}

} // namespace

// The side menu on screen against the sample server: header by login kind,
// counts and entries, what each row opens, the day/night switch and the
// guide; screenshots for review.
class TestMenuScreen : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // Owns the top-level window, and resetting it closes the menu. m_nav and m_menu are QPointers,
    // so they read null once their objects are deleted rather than dangling.
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;
    QPointer<BSMenuViewController> m_menu;

    void show(QSize screen = QSize())
    {
        // Each call builds a new controller; the screen size goes to showInStack unchanged, and
        // the default is an invalid QSize.
        m_menu = new BSMenuViewController;
        QVERIFY(showInStack(m_menu, m_window, m_nav, screen));
    }
    // Shows the menu and waits for its sign-in, which writes the server's user
    // id into the login record, before the login kind is written; a tap right
    // after it (no event loop in between) sees the record as written.
    void showLoggedIn(int kind)
    {
        show();
        // Each command sent without a session signs in on its own, before it is sent.
        QTRY_VERIFY(!m_control.log(1209).isEmpty() && !m_control.log(1219).isEmpty());
        // Written only once both logs are non-empty, so the sign-in's own write of the user id
        // lands first and cannot replace the kind set here.
        writeLogin(kind);
    }
    BSMenuTableViewCell *cell(int row)
    {
        // Section 0 is the only section read. whatEachRowOpens scrolls a row to the middle before
        // asking for its cell.
        return static_cast<BSMenuTableViewCell *>(m_menu->tableView()->cellForRowAtIndexPath({0, row}));
    }
    QStringList rowTitles()
    {
        // Reads the menu's data list, not the visible cells, so rows scrolled out of view still
        // count.
        QStringList titles;
        for (const BSMenuItem &item : m_menu->listData())
            titles << item.menuName;
        return titles;
    }
    // Taps a row; true when something was pushed.
    void tapRow(int row)
    {
        // A row with no cell, or a click() that reports false, fails the calling test.
        QVERIFY(cell(row));
        QVERIFY(click(cell(row)));
    }
    void popAll()
    {
        // Pops without animation straight back to the menu, the stack's single root.
        m_nav->popToRootViewController(false);
        // A pop asked during the push's slide waits for it to end.
        QTRY_VERIFY(!m_nav->isInTransition() && m_nav->viewControllers().size() == 1);
    }

private Q_SLOTS:
    // Starts the sample server with its store once for the whole class.
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void cleanupTestCase()
    {
        // Restores the day theme for whatever runs after this class. themeId may not change at
        // once, hence the wait.
        BSThemeManager::shareThemeManager()->changeTheme("0");
        QTRY_COMPARE(BSThemeManager::shareThemeManager()->themeId(), QString("0"));
    }
    void init()
    {
        // Each test starts from a fresh reader on the server. Removing the archived menu file
        // means only the built-in rows show until the server's entries arrive.
        QVERIFY(m_control.freshReader());
        QFile::remove(TQDocumentManager::getMenuItemPath());
        // The guide is tested on its own.
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSMenuViewController::kGuideVersionKey));
    }
    void cleanup()
    {
        // Dropped before passTurn, so the work the closing screens post runs inside this test and
        // not the next one.
        m_window.reset();
        QVERIFY(passTurn()); // what the closing screens posted, and their deferred deletes
    }

    void appearingShowsStoredCountsThenTheServers()
    {
        // Seeds the stored score and unfinished-task count, which the header must show before any
        // answer.
        UserDefaults::standard().setObject("7", QLatin1String(BSMenuDataController::kScoreKey));
        UserDefaults::standard().setObject("2", QLatin1String(BSMenuDataController::kNotFinishKey));
        // The 1209 answer carries a score of 120 and no notFinish field. The task label is then
        // expected at zero, so an absent count reads as 0.
        QVERIFY(m_control.fault({{"kind", "body"}, {"msgCode", 1209}, {"body", QJsonObject{{"score", 120}}}}));
        // Holding 1219 back by 400 ms keeps the list at the five built-in rows when it is first
        // checked.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"delayMs", 400}, {"msgCode", 1219}}));
        show();
        BSMenuUserLoginStatusView *header = m_menu->loginStatusView();
        // Checked with no wait: the stored counts are in place as soon as show() returns.
        QCOMPARE(labelText(header->scoreLabel()), QString("7"));
        QCOMPARE(labelText(header->taskLabel()), QString("2个任务未完成"));
        QCOMPARE(rowTitles(), kBuiltIn);
        // The answered score of 120 replaces the stored 7 once the answer lands.
        QTRY_COMPARE(labelText(header->scoreLabel()), QString("120"));
        QCOMPARE(labelText(header->taskLabel()), QString("0个任务未完成"));
        // Four server entries follow the five built-in rows, so the table has 5 + 4 = 9 rows.
        QTRY_COMPARE(rowTitles().size(), kBuiltIn.size() + 4);
        QCOMPARE(rowTitles().mid(0, 5), kBuiltIn);
        QCOMPARE(rowTitles().mid(5), (QStringList{"澜屿天气", "城市服务", "新闻爆料", "晨报活动"}));
        QCOMPARE(m_menu->tableView()->numberOfRowsInSection(0), 9);

        // The next launch shows the archived entries and the last counts before any answer.
        m_window.reset();
        // Both answers are delayed 800 ms this time, so the immediate checks below can only see
        // what the first run archived: nine rows and a score of 120.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"delayMs", 800}, {"msgCode", 1219}}));
        QVERIFY(m_control.fault({{"kind", "delay"}, {"delayMs", 800}, {"msgCode", 1209}}));
        show();
        QCOMPARE(rowTitles().size(), 9);
        QCOMPARE(labelText(m_menu->loginStatusView()->scoreLabel()), QString("120"));
    }

    void headerByLoginKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // The logged-out row expects no name. The own-account row expects the systemUserId value,
        // while the platform rows expect their platform user names.
        QTest::newRow("logged out") << int(UserInfo::LoginNone) << QString();
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << "微博读者";
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << "QQ读者";
        QTest::newRow("WeChat") << int(UserInfo::LoginWeiXin) << "微信读者";
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << "reader01";
    }
    void headerByLoginKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        show();
        BSMenuUserLoginStatusView *header = m_menu->loginStatusView();
        // Before any login notification, the header is in its logged-out state.
        QVERIFY(header->loginAndRegistButton()->isVisible());
        QVERIFY(!header->headImageView()->isVisible());
        // The menu's own first requests, before the login changes.
        QTRY_VERIFY(!m_control.log(1209).isEmpty() && !m_control.log(1219).isEmpty());

        // The appearance's own requests first, so that they are not taken for the login's.
        QTRY_VERIFY(!m_control.log(1209).isEmpty() && m_control.log(1219).size() == 1);
        // Counted before the login is written, so the later wait can tell a new 1209 request from
        // those sent on appearing.
        const int requestsBefore = int(m_control.log(1209).size());
        writeLogin(kind);
        // The header is checked right after the post with no wait, so it must update synchronously
        // when the notification is handled.
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(true));
        // LoginNone is the only kind treated as logged out. Every other kind shows the portrait
        // and the name.
        const bool loggedIn = kind != UserInfo::LoginNone;
        QCOMPARE(header->loginAndRegistButton()->isVisible(), !loggedIn);
        QCOMPARE(header->headImageView()->isVisible(), loggedIn);
        QCOMPARE(header->nameLabel()->isVisible(), loggedIn);
        QCOMPARE(header->noLoginStatus2()->isVisible(), !loggedIn);
        QCOMPARE(header->loginContainView()->isVisible(), !loggedIn);
        if (loggedIn)
            QCOMPARE(header->nameLabel()->text(), name);
        // The counts are asked for again, the entries are not.
        QTRY_VERIFY(m_control.log(1209).size() > requestsBefore);
        // Still exactly the one 1219 request sent on appearing.
        QCOMPARE(m_control.log(1219).size(), 1);

        // A logout brings the login button, prompt and platform buttons back.
        writeLogin(UserInfo::LoginNone);
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(false));
        QVERIFY(header->loginAndRegistButton()->isVisible());
        QVERIFY(!header->headImageView()->isVisible());
        QVERIFY(!header->nameLabel()->isVisible());
        QVERIFY(header->loginContainView()->isVisible());
    }

    // A platform login's square portrait shows inside the header's round frame only.
    void portraitIsClippedRound()
    {
        show();
        QTRY_VERIFY(!m_control.log(1209).isEmpty() && !m_control.log(1219).isEmpty());
        writeLogin(UserInfo::LoginQQ);
        // Resolved against the sample server's base address, so the header downloads the portrait
        // from the test server.
        const QString picture = m_control.server().baseUrl().resolved(QUrl("/images/menu/7.png")).toString();
        UserInfo::updateUserInfo([picture](UserInfo &record) { record.qqPortraitsImage = picture; });
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(true));
        ImageView *portrait = m_menu->loginStatusView()->headImageView();
        const QImage placeholder = Images::named(QStringLiteral("sidebar_icon_login_head")).toImage();
        // Waits until the image is neither empty nor the named placeholder, meaning the downloaded
        // picture is in place.
        QTRY_VERIFY(!portrait->image().isNull() && portrait->image() != placeholder);
        QVERIFY(portrait->isVisible());
        QString why;
        // why receives the reason for a failure, which QVERIFY2 prints.
        QVERIFY2(showsPictureInsideTheCircleOnly(portrait, portrait->image(), &why), qPrintable(why));
        grabScreenshot(m_window.get(), QStringLiteral("side_menu_portrait"));
    }

    void exchangeStoreAddress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("logged out") << int(UserInfo::LoginNone) << QString();
        // Each suffix is &userId=, then the server's user id, &token=, then that kind's platform
        // id, then &type= with a number per kind. Logged out gives an empty suffix.
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << "&userId=1024&token=wb-77&type=1";
        // The QQ id's space and ampersand come out as %20 and %26, so the token cannot split the
        // query.
        QTest::newRow("QQ, encoded") << int(UserInfo::LoginQQ) << "&userId=1024&token=qq%2088%26x&type=3";
        QTest::newRow("WeChat") << int(UserInfo::LoginWeiXin) << "&userId=1024&token=wx-99&type=5";
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << "&userId=1024&token=sys-11&type=6";
    }
    void exchangeStoreAddress()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        showLoggedIn(kind);
        // The store address is the data base address plus the goods page with client=1, followed
        // by the login suffix.
        const QString expected = Settings::shared().dataBaseAddress() + "/goods/index.jhtml?client=1" + suffix;
        QCOMPARE(BSMenuViewController::getUserInfoIdentifier(), suffix);
        // Row 0 is the first built-in row, the exchange store.
        tapRow(0); // "integral"
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        auto *page = qobject_cast<MRScanWebViewController *>(m_nav->topViewController());
        QVERIFY(page);
        QCOMPARE(page->url(), expected);
        // Only the store page is marked as the integral store; a link row opens the same page
        // class without the mark (see linkRowCarriesTheLoginSuffix).
        QVERIFY(page->isIntegralStore());
    }

    void whatEachRowOpens()
    {
        // Four archived entries: a type 1 link, a copy with an empty address, a copy of type 2,
        // and one left at BSMenuItem's defaults.
        BSMenuItem link;
        link.menuName = "天气";
        link.type = 1;
        link.url = "http://127.0.0.1:1/weather?a=1";
        BSMenuItem noAddress = link;
        noAddress.menuName = "空地址";
        noAddress.url = "";
        BSMenuItem other = link;
        other.menuName = "活动";
        other.type = 2;
        BSMenuItem noId;
        noId.menuName = "无编号";
        // Archived before the menu appears, so they become rows 5 to 8.
        QVERIFY(BSMenuItem::insertMenuItems({link, noAddress, other, noId}));
        // With 1219 failing at the HTTP level, the server never replaces the archived entries, so
        // the rows tapped are exactly these four.
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1219}, {"count", 100}}));
        showLoggedIn(UserInfo::LoginWeiXin);
        // Five built-in rows plus the four archived ones.
        QTRY_COMPARE(m_menu->tableView()->numberOfRowsInSection(0), 9);

        const struct
        {
            int row;
            const char *scene; // null: nothing opens
        } taps[] = {{1, "BSPersonalCenterViewController"},
                    {2, nullptr},
                    {3, "BooksCityViewCtr"},
                    {4, "VqSettingTableViewController"},
                    {5, "MRScanWebViewController"},
                    {6, nullptr},
                    {7, nullptr},
                    {8, nullptr}};
        for (const auto &tap : taps) {
            // Scrolled into view without animation; processEvents lets the layout settle, so the
            // row has a cell to click.
            m_menu->tableView()->scrollToRowAtIndexPath({0, tap.row}, TableViewScrollPosition::Middle, false);
            QCoreApplication::processEvents();
            // A tap selects the row on its release: whatever it opens is pushed by then.
            tapRow(tap.row);
            // Stack size minus the menu at its root: 1 when a screen opened, 0 when nothing did.
            const int pushed = int(m_nav->viewControllers().size()) - 1;
            QVERIFY2(
                pushed == (tap.scene ? 1 : 0),
                qPrintable(
                    QString("row %1: %2 pushed, %3").arg(tap.row).arg(pushed).arg(cell(tap.row)->item().menuName)));
            if (tap.scene)
                QCOMPARE(classOf(m_nav->topViewController()), QString(tap.scene));
            // Back to the bare menu, so each tap starts from a one-screen stack.
            popAll();
        }
    }

    void linkRowCarriesTheLoginSuffix()
    {
        BSMenuItem link;
        link.menuName = "天气";
        link.type = 1;
        link.url = "http://127.0.0.1:1/weather?a=1";
        // The only archived entry, so it sits at row 5, right after the built-in rows.
        QVERIFY(BSMenuItem::insertMenuItems({link}));
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1219}, {"count", 100}}));
        showLoggedIn(UserInfo::LoginWeibo);
        tapRow(5);
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        auto *page = qobject_cast<MRScanWebViewController *>(m_nav->topViewController());
        QVERIFY(page);
        // The link already has a query, so the suffix is added with its leading ampersand.
        QCOMPARE(page->url(), QString("http://127.0.0.1:1/weather?a=1&userId=1024&token=wb-77&type=1"));
        QVERIFY(!page->isIntegralStore());
    }

    // The login suffix joins an address's query, or starts one: run on into
    // the path, it named no page.
    void loginSuffixJoinsTheQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("joined");
        const QString id = QStringLiteral("&userId=7&token=a%26b&type=6");
        // With no query, the suffix's leading & becomes ?.
        QTest::newRow("no query") << "http://h/pages/weather.html" << id
                                  << "http://h/pages/weather.html?userId=7&token=a%26b&type=6";
        QTest::newRow("a query") << "http://h/goods/index.jhtml?client=1" << id
                                 << "http://h/goods/index.jhtml?client=1&userId=7&token=a%26b&type=6";
        // An existing but empty ? takes the suffix without its &, so no ?& appears.
        QTest::newRow("an empty query") << "http://h/p.html?" << id << "http://h/p.html?userId=7&token=a%26b&type=6";
        // With only a host, the ? follows it directly and no slash is added.
        QTest::newRow("host only") << "http://h" << id << "http://h?userId=7&token=a%26b&type=6";
        // A fragment keeps the suffix at the end, in the fragment, as it always has.
        QTest::newRow("a fragment") << "http://h/p.html#top" << id << "http://h/p.html#top&userId=7&token=a%26b&type=6";
        QTest::newRow("a query and a fragment")
            << "http://h/p.html?a=1#top" << id << "http://h/p.html?a=1#top&userId=7&token=a%26b&type=6";
        // An empty identity leaves the address exactly as given.
        QTest::newRow("logged out, no query")
            << "http://h/pages/weather.html" << QString() << "http://h/pages/weather.html";
        QTest::newRow("logged out, a query") << "http://h/p.html?a=1" << QString() << "http://h/p.html?a=1";
    }
    void loginSuffixJoinsTheQuery()
    {
        QFETCH(QString, address);
        QFETCH(QString, identity);
        QFETCH(QString, joined);
        QCOMPARE(LoginKinds::withIdentity(address, identity), joined);
    }

    // Logged in, a server entry's page opens with the reader's identity in
    // its query, not as a longer path the data host has no page for.
    void serverLinkEntryOpensItsPageLoggedIn()
    {
        showLoggedIn(UserInfo::LoginWeibo);
        QTRY_COMPARE(m_menu->tableView()->numberOfRowsInSection(0), 9);
        QCOMPARE(cell(5)->item().menuName, QString("澜屿天气"));
        // The server entry has no query of its own, so the identity has to start one.
        QVERIFY(QUrl(cell(5)->item().url).query().isEmpty());
        tapRow(5);
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        auto *page = qobject_cast<MRScanWebViewController *>(m_nav->topViewController());
        QVERIFY(page);
        QJsonObject asked;
        // Scans the server's request log until the page's request shows up, keeping the last
        // match, for at most 30000 ms.
        QVERIFY(waitFor(
            [&] {
                for (const QJsonValue &entry : m_control.requests()) {
                    if (entry["path"].toString().startsWith("/pages/weather.html"))
                        asked = entry.toObject();
                }
                return !asked.isEmpty();
            },
            30000));
        QCOMPARE(asked["path"].toString(), QString("/pages/weather.html"));
        // The identity arrives as three query parameters, and the path stays the bare page path.
        QCOMPARE(asked["query"].toObject(), (QJsonObject{{"userId", "1024"}, {"token", "wb-77"}, {"type", "1"}}));
        // Done once the page shows the entry's name as its title and no longer shows its stop
        // control.
        QVERIFY(waitFor([&] { return page->title() == QString("澜屿天气") && !page->showsStop(); }, 30000));
    }

    void headerTapsOpenTasksAndLogin()
    {
        show();
        // Logged out, the login button pushes the system login screen.
        QVERIFY(click(m_menu->loginStatusView()->loginAndRegistButton()));
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        QCOMPARE(classOf(m_nav->topViewController()), QString("BSSystemLoginViewController"));
        popAll();
        // The task area pushes the integral screen, even while logged out.
        QVERIFY(click(m_menu->loginStatusView()->taskContainView()));
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        QCOMPARE(classOf(m_nav->topViewController()), QString("BSIntegralViewController"));
        popAll();
    }

    void dayNightSwitchReskinsTheMenu()
    {
        BSThemeManager *manager = BSThemeManager::shareThemeManager();
        // Starts in day theme 0, so the switch offers night.
        QCOMPARE(manager->themeId(), QString("0"));
        show();
        BSMenuBottomView *bottom = m_menu->bottomView();
        QCOMPARE(bottom->firstTitle()->text(), QString("夜间"));
        // Kept so the colour after switching back can be compared with the day colour first seen.
        const QColor dayText = cell(0)->titleLabel()->palette().color(QPalette::WindowText);
        // The day cover is black at 70% opacity: int(255 * 0.7) = int(178.5) = 178 alpha.
        QCOMPARE(m_menu->baseBackGroundCoverColor(), QColor(0, 0, 0, int(255 * 0.7)));

        // The switch's title flips at once. The theme id changes later, and unpacking must end
        // before the night colours are read.
        QVERIFY(click(bottom->firstBackGround()));
        QCOMPARE(bottom->firstTitle()->text(), QString("日间"));
        QTRY_COMPARE(manager->themeId(), QString("1"));
        QTRY_VERIFY(!manager->isUnpacking());
        // Reloading rebuilds the cells, so they take the new theme's colours before the
        // comparison.
        m_menu->tableView()->reloadData();
        QCOMPARE(cell(0)->titleLabel()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(BoardSide_textColor_nor));
        QCOMPARE(m_menu->baseBackGroundCoverColor(), BSThemeManager::getColorWithColorUse(HomePage_list_bg));
        QVERIFY(!grabScreenshot(m_window.get(), "side_menu_logged_out_night").isEmpty());

        QVERIFY(click(bottom->firstBackGround()));
        QCOMPARE(bottom->firstTitle()->text(), QString("夜间"));
        QTRY_COMPARE(manager->themeId(), QString("0"));
        m_menu->tableView()->reloadData();
        QCOMPARE(cell(0)->titleLabel()->palette().color(QPalette::WindowText), dayText);
        QCOMPARE(m_menu->baseBackGroundCoverColor(), QColor(0, 0, 0, int(255 * 0.7)));
    }

    // The guide's hints show whole and apart on every phone, the smallest too.
    void guideOncePerVersion_data() { addPhoneRows(); }
    void guideOncePerVersion()
    {
        QFETCH(QSize, screen);
        // Removing the key makes this version's guide due again.
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSMenuViewController::kGuideVersionKey));
        show(screen);
        NGNewcomerGuide *guide = nullptr;
        QTRY_VERIFY((guide = m_window->findChild<NGNewcomerGuide *>("menuGuide")) != nullptr);
        // The guide clears four areas; index 2 frames the first row's icon.
        QCOMPARE(guide->clearBoundsArray().size(), 4);
        const QRectF row0 = NGNewcomerGuide::rectFromString(guide->clearBoundsArray().at(2));
        const QRectF icon(cell(0)->headImage()->mapTo(m_window.get(), QPoint(0, 0)), cell(0)->headImage()->size());
        // The hole starts 3 px up and left of the icon and is 10 px taller. For example, an icon
        // at (20, 100) that is 30 px high gives a hole at (17, 97) that is 40 px high.
        QCOMPARE(row0.topLeft(), icon.topLeft() - QPointF(3, 3));
        QCOMPARE(row0.height(), icon.height() + 10);
        QVERIFY(guide->findChild<QWidget *>("guide_money"));
        QVERIFY(guide->findChild<QWidget *>("guide_tqbook"));
        expectNothingCut(guide, QStringLiteral("the menu's guide"));
        QVERIFY(!grabScreenshot(m_window.get(), QStringLiteral("side_menu_guide_%1").arg(screen.width())).isEmpty());
        // Showing the guide stores the current app version under the key.
        QCOMPARE(UserDefaults::standard().integerForKey(QLatin1String(BSMenuViewController::kGuideVersionKey)),
                 CheckVersionHelper::appVersion());
        delete guide;

        // With the version stored, showMask brings no guide back: it shows once per version.
        m_menu->showMask();
        QVERIFY(!m_window->findChild<NGNewcomerGuide *>("menuGuide"));
    }

    // Scrolled anywhere from its top to its end, on every phone, the list
    // passes below the status bar: none of its texts shows in the bar's band,
    // where the clock would print over it.
    void scrolledListStaysBelowTheStatusBar_data() { addPhoneRows(); }
    void scrolledListStaysBelowTheStatusBar()
    {
        QFETCH(QSize, screen);
        // notFinish 4 changes the task label's text, which tells the test the answer has landed.
        QVERIFY(m_control.fault(
            {{"kind", "body"}, {"msgCode", 1209}, {"body", QJsonObject{{"score", 260}, {"notFinish", 4}}}}));
        show(screen);
        TableView *table = m_menu->tableView();
        QTRY_COMPARE(table->numberOfRowsInSection(0), 9);
        QTRY_COMPARE(labelText(m_menu->loginStatusView()->taskLabel()), QString("4个任务未完成"));
        // Steps down by 11 px and clamps the last step to the end, so the exact end offset is
        // checked too. With an end of 30, the offsets are 0, 11, 22 and 30.
        const qreal end = table->maximumContentOffset().y();
        for (qreal y = 0; y < end + 11; y += 11) {
            table->setContentOffset(QPointF(0, qMin(y, end)));
            const QStringList found = overlaps(m_window.get());
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("scrolled by %1:\n  ").arg(table->contentOffset().y()) +
                                                 found.join(QStringLiteral("\n  "))));
        }
        expectNothingCut(m_window.get(), QStringLiteral("the menu scrolled to its end"));
        QVERIFY(
            !grabScreenshot(m_window.get(), QStringLiteral("side_menu_scrolled_%1").arg(screen.height())).isEmpty());
    }

    void settingsModeHeader()
    {
        // Built on its own, without the menu or server. The flag is set before customInit, and the
        // switch view built there reports it.
        BSMenuUserLoginStatusView header;
        header.setIsComeFromSetting(true);
        header.customInit();
        QVERIFY(header.loginSwitchView()->isComeFromSetting());
        QCOMPARE(header.taskLabel()->palette().color(QPalette::WindowText),
                 BSThemeManager::getColorWithColorUse(BoardSide_settings_tasktip_textColor));
        // refreshWith writes the score and the unfinished count into the labels directly, with no
        // request.
        header.refreshWith(35, 0);
        QCOMPARE(header.scoreLabel()->text(), QString("35"));
        QCOMPARE(header.taskLabel()->text(), QString("0个任务未完成"));
    }

    void gallery()
    {
        // Screenshots of four states: logged out and logged in, each by day and by night.
        QVERIFY(m_control.fault(
            {{"kind", "body"}, {"msgCode", 1209}, {"body", QJsonObject{{"score", 260}, {"notFinish", 4}}}}));
        show();
        QTRY_COMPARE(m_menu->tableView()->numberOfRowsInSection(0), 9);
        QTRY_COMPARE(labelText(m_menu->loginStatusView()->scoreLabel()), QString("260"));
        // Waits for the server's row icons to load before the screenshot.
        QTRY_VERIFY(picturesArrived(m_window.get())); // server icons
        QVERIFY(!grabScreenshot(m_window.get(), "side_menu_logged_out_day").isEmpty());
        writeLogin(UserInfo::LoginSystem);
        // The sign-in asks for the counts again; their answer stores the score.
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSMenuDataController::kScoreKey));
        NotificationCenter::defaultCenter().post(kLoginNotification, QVariant(true));
        QTRY_VERIFY(UserDefaults::standard().containsKey(QLatin1String(BSMenuDataController::kScoreKey)));
        QVERIFY(!grabScreenshot(m_window.get(), "side_menu_logged_in_day").isEmpty());
        BSThemeManager::shareThemeManager()->changeTheme("1");
        QTRY_COMPARE(BSThemeManager::shareThemeManager()->themeId(), QString("1"));
        QTRY_VERIFY(!BSThemeManager::shareThemeManager()->isUnpacking());
        // Rebuilds the cells in the night colours, then waits for their pictures again.
        m_menu->tableView()->reloadData();
        QTRY_VERIFY(picturesArrived(m_window.get()));
        QVERIFY(!grabScreenshot(m_window.get(), "side_menu_logged_in_night").isEmpty());
        // Back to day so the tests that follow start in theme 0.
        BSThemeManager::shareThemeManager()->changeTheme("0");
        QTRY_COMPARE(BSThemeManager::shareThemeManager()->themeId(), QString("0"));
    }
};

LANYU_TEST(TestMenuScreen)
#include "tst_menu_screen.moc"
