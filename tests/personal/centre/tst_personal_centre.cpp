/*
 * Tests the personal centre against the sample server fixture, which is started once with its
 * store and given a fresh reader before each test. Most tests reach the centre through
 * openFromSideMenu. That helper shows the side menu in a new window and stack, finds the
 * "personalCenter" entry by its identifier, taps it, and waits until the stack holds two settled
 * screens. The row checks read the centre's data array and its built cells side by side. The
 * header test builds a UserCenterHeaderView alone in a bare page. cleanup drops the window and
 * needs passTurn to succeed before the next test runs.
 */
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "personal/centre/BSPersonalCenterTableViewCell.h"
#include "personal/centre/BSPersonalCenterViewController.h"
#include "personal/centre/UserCenterHeaderView.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lanyu::test;

// The personal centre against the sample server: its rows, logged in or not,
// and the real screens they open, reached from the real side menu.
class TestPersonalCentre : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;

    // cellForRowAtIndexPath can return null for a row that is not built yet; the cast keeps that
    // null, so callers wait it out with QTRY_VERIFY.
    BSPersonalCenterTableViewCell *row(BSPersonalCenterViewController *centre, int index)
    {
        return static_cast<BSPersonalCenterTableViewCell *>(centre->tableView()->cellForRowAtIndexPath({0, index}));
    }

    // The side menu on its own stack; its "个人中心" entry tapped.
    BSPersonalCenterViewController *openFromSideMenu()
    {
        auto *menu = new BSMenuViewController;
        if (!showInStack(menu, m_window, m_nav))
            return nullptr;
        // entry stays -1 when no entry has the identifier, and the open then fails at the check
        // below; with duplicate identifiers the last one wins.
        int entry = -1;
        for (int i = 0; i < menu->listData().size(); ++i) {
            if (menu->listData().at(i).identifiter == QLatin1String("personalCenter"))
                entry = i;
        }
        auto *cell = static_cast<BSMenuTableViewCell *>(menu->tableView()->cellForRowAtIndexPath({0, entry}));
        if (entry < 0 || !cell || !click(cell))
            return nullptr;
        // Two controllers means the menu plus the screen it pushed. Waiting out the transition
        // makes topViewController return the settled centre.
        if (!waitFor([this] { return m_nav->viewControllers().size() == 2 && !m_nav->isInTransition(); }))
            return nullptr;
        return qobject_cast<BSPersonalCenterViewController *>(m_nav->topViewController());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        // The menu's guide is tested with the menu.
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSMenuViewController::kGuideVersionKey));
    }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(passTurn());
    }

    void fiveRowsInOrder_data()
    {
        QTest::addColumn<int>("kind");
        // Each row sets a different login kind, and the same five rows in the same order are
        // expected under all of them.
        QTest::newRow("logged out") << int(UserInfo::LoginNone);
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo);
        QTest::newRow("own account") << int(UserInfo::LoginSystem);
    }
    void fiveRowsInOrder()
    {
        QFETCH(int, kind);
        // The kind is written before the centre opens, so the centre is built under that login
        // state.
        UserInfo::updateUserInfo([kind](UserInfo &record) { record.loginStaus = kind; });
        BSPersonalCenterViewController *centre = openFromSideMenu();
        QVERIFY(centre);
        QCOMPARE(centre->title(), QString("个人中心"));
        const QStringList names{"我的收藏", "历史记录", "稍后阅读", "我的笔记", "离线下载"};
        const QStringList ids{"collection", "history", "readLater", "note", "download"};
        const QStringList images{"BoardSide_person_icon_colloection", "BoardSide_person_icon_history",
                                 "BoardSide_person_icon_late", "BoardSide_person_icon_note",
                                 "BoardSide_person_icon_download"};
        QCOMPARE(centre->tableView()->numberOfRowsInSection(0), 5);
        // The cells are read only after the fifth one exists, so none of the row lookups in the
        // loop comes back null.
        QTRY_VERIFY(row(centre, 4));
        for (int i = 0; i < 5; ++i) {
            const QVariantMap dic = centre->dataArray().at(i);
            QCOMPARE(dic.value("name").toString(), names[i]);
            QCOMPARE(dic.value("identifier").toString(), ids[i]);
            QCOMPARE(dic.value("image").toString(), images[i]);
            BSPersonalCenterTableViewCell *cell = row(centre, i);
            QVERIFY(cell);
            QCOMPARE(cell->title()->text(), names[i]);
            QVERIFY2(!cell->headImage()->image().isNull(), qPrintable(images[i] + " is missing"));
            QCOMPARE(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
            // The expected colours are looked up from the theme manager by key, so the check holds
            // under whichever theme is active.
            QCOMPARE(cell->title()->palette().color(QPalette::WindowText),
                     BSThemeManager::getColorWithColorUse("BoardSide_person_column_textColor_nor"));
            QCOMPARE(cell->line()->palette().color(QPalette::Window),
                     BSThemeManager::getColorWithColorUse("BoardSide_person_div"));
            QCOMPARE(cell->height(), 50);
        }
    }

    void eachRowOpensItsScreen()
    {
        BSPersonalCenterViewController *centre = openFromSideMenu();
        QVERIFY(centre);
        const QStringList screens{"CollectTableViewController", "HistoryViewController", "ReadLaterTableViewController",
                                  "NoteListTableViewController", "OfflineDownloadTableViewController"};
        for (int i = 0; i < screens.size(); ++i) {
            QTRY_VERIFY(row(centre, i));
            QVERIFY(click(row(centre, i)));
            // Three controllers: the menu, the centre and the screen the row opened, identified
            // below by class name.
            QTRY_VERIFY(m_nav->viewControllers().size() == 3 && !m_nav->isInTransition());
            ViewController *opened = m_nav->topViewController();
            QCOMPARE(QString(opened->metaObject()->className()), screens[i]);
            // After the push the tapped row must be deselected, or no longer built at all.
            QTRY_VERIFY(!row(centre, i) || !row(centre, i)->isSelected());
            // Pops without animation, then waits for the centre to be back on top before the next
            // row is tapped.
            m_nav->popViewController(false);
            QTRY_COMPARE(m_nav->topViewController(), centre);
        }
    }

    void otherIdentifiersOpenNothing()
    {
        // Only known identifiers map to a scene name; an unknown one such as "settings", and the
        // empty string, both give an empty name.
        QCOMPARE(BSPersonalCenterViewController::sceneForIdentifier("collection"),
                 QString("CollectTableViewController"));
        QVERIFY(BSPersonalCenterViewController::sceneForIdentifier("settings").isEmpty());
        QVERIFY(BSPersonalCenterViewController::sceneForIdentifier("").isEmpty());
    }

    // The user header stretches with the list's offset, its portrait and
    // name staying at its bottom; only the back button takes a press.
    void userHeaderStretchesAndPassesTouchesOn()
    {
        QWidget page;
        page.resize(375, 667);
        // The header gets a 375-wide, 200-tall frame inside a bare 375×667 page, with no list or
        // bar around it.
        UserCenterHeaderView *header = UserCenterHeaderView::loadFromNib(QRect(0, 0, 375, 200), &page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(header->tabBarHeight(), 0);
        // An offset of -80 adds 80 to the height, giving 280. The image fills 0 to 280, and
        // QRect::bottom(), which is top plus height minus 1, puts the name label's bottom at 267.
        header->scrollViewDidScroll(-80);
        QCOMPARE(header->height(), 280);
        QCOMPARE(header->imageView()->geometry(), QRect(0, 0, 375, 280));
        QCOMPARE(header->nameLabel()->geometry().bottom(), 280 - 36 + 23);
        // An offset of 0 returns the header to its frame height of 200.
        header->scrollViewDidScroll(0);
        QCOMPARE(header->height(), 200);

        QSignalSpy back(header->backButton(), &QPushButton::clicked);
        QVERIFY(click(header->backButton()));
        QCOMPARE(back.size(), 1);
        const QPoint onPortrait = header->userImageView()->geometry().center();
        // childAt finds no widget at the portrait's centre, so a press there does not land on the
        // portrait. At the back button's centre it finds the button itself.
        QCOMPARE(header->childAt(onPortrait), nullptr);
        QCOMPARE(header->childAt(header->backButton()->geometry().center()), header->backButton());
    }
};

LANYU_TEST(TestPersonalCentre)
#include "tst_personal_centre.moc"
