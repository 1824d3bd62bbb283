#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuDataController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "personal/integral/BSIntegralViewController.h"
#include "personal/integral/BSIntegralViews.h"
#include "personal/integral/MRIntegralTableViewCell.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/CutViews.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/SceneNames.h"
#include "ui/guide/NGNewcomerGuide.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace lanyu::test;

class TestTaskPage : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;
    QPointer<BSMenuViewController> m_menu;

    // The side menu with the task page pushed on its stack, as its header opens it.
    BSIntegralViewController *openPage(bool fromStore = false, QSize screen = Window::defaultScreenSize())
    {
        m_menu = new BSMenuViewController;
        m_nav = new NavigationController(m_menu);
        m_window = std::make_unique<Window>(screen);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return qobject_cast<BSIntegralViewController *>(Scenes::push(
            m_nav, SceneName::BSIntegralViewController, {{QStringLiteral("isComeFromStore"), QVariant(fromStore)}}));
    }
    NGNewcomerGuide *guide() { return m_window->findChild<NGNewcomerGuide *>(QStringLiteral("taskGuide")); }
    void skipGuide()
    {
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSIntegralViewController::guideVersionKey));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(),
                                            QLatin1String(BSMenuViewController::kGuideVersionKey));
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSIntegralViewController::guideVersionKey));
        UserDefaults::standard().setObject(QStringLiteral("0"), QLatin1String(BSMenuDataController::kScoreKey));
    }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(passTurn());
    }

    // A task row's texts. A limit of 0 or below is no daily limit: no
    // "N次/天", no percentage and nothing "还差", but the count done today.
    void rowTexts_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("integral");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("detail");
        const QString perDay = QStringLiteral("%1次/天,2积分/次");
        const QString noLimit = QStringLiteral("2积分/次");
        QTest::newRow("limit 5, 2 done") << 5 << 2 << QStringLiteral("40%\n还差3次") << 0.4 << perDay.arg(5);
        QTest::newRow("3 of 3") << 3 << 3 << QStringLiteral("100%") << 1.0 << perDay.arg(3);
        QTest::newRow("1 of 3") << 3 << 1 << QStringLiteral("33%\n还差2次") << 1.0 / 3 << perDay.arg(3);
        QTest::newRow("more done than the limit") << 3 << 5 << QStringLiteral("100%") << 1.0 << perDay.arg(3);
        QTest::newRow("limit 0") << 0 << 0 << QStringLiteral("已完成0次") << 0.0 << noLimit;
        QTest::newRow("limit 0, some done") << 0 << 2 << QStringLiteral("已完成2次") << 1.0 << noLimit;
        QTest::newRow("limit -1, 3 done") << -1 << 3 << QStringLiteral("已完成3次") << 1.0 << noLimit;
        QTest::newRow("limit -1, none done") << -1 << 0 << QStringLiteral("已完成0次") << 0.0 << noLimit;
    }
    void rowTexts()
    {
        QFETCH(int, limit);
        QFETCH(int, done);
        QFETCH(QString, integral);
        QFETCH(double, progress);
        QFETCH(QString, detail);
        const BSIntegeralModel task{QStringLiteral("阅读新闻"), done, limit, QStringLiteral("2")};
        QCOMPARE(MRIntegralTableViewCell::integralText(task), integral);
        QVERIFY(qAbs(MRIntegralTableViewCell::progressOf(task) - progress) < 1e-9);
        QCOMPARE(MRIntegralTableViewCell::detailText(task), detail);
        // The row shows them: the first line of the label as it is drawn.
        std::unique_ptr<MRIntegralTableViewCell> cell(MRIntegralTableViewCell::loadFromNib());
        cell->setModel(task);
        QCOMPARE(cell->detailRole()->text(), detail);
        QCOMPARE(cell->integralLabel()->property("plainText").toString(), integral);
    }

    // The server's tasks fill the rows under the header; every row but the
    // last carries a divider; the guide shows once per version and its
    // dismissal earns type 55.
    void pageShowsTheServersTasks()
    {
        BSIntegralViewController *page = openPage();
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("我的任务"));
        QTRY_VERIFY(!page->tasks().isEmpty());
        QVERIFY(page->headView()->isVisible());
        const int count = int(page->tasks().size());
        QCOMPARE(count, 8); // the data set's daily tasks
        QCOMPARE(page->tasks().at(1).name, QStringLiteral("阅读新闻"));
        QCOMPARE(page->tasks().at(1).totalTimes, 10);
        QCOMPARE(page->tasks().at(1).role, QStringLiteral("2"));
        auto *first = static_cast<MRIntegralTableViewCell *>(page->tableView()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(first);
        QCOMPARE(first->nameLabel()->text(), page->tasks().at(0).name);
        QVERIFY(first->line()->isVisibleTo(first));
        QCOMPARE(first->line()->geometry(), QRect(10, 54, first->width() - 20, 1));
        // The last row: no divider.
        QTRY_VERIFY(page->tableView()->cellForRowAtIndexPath({0, count - 1}));
        auto *last = static_cast<MRIntegralTableViewCell *>(page->tableView()->cellForRowAtIndexPath({0, count - 1}));
        QVERIFY(!last->line()->isVisibleTo(last));

        QTRY_VERIFY(guide());
        // The rows and the button stay clear, the hints above them.
        const QStringList clear = guide()->clearBoundsArray();
        QCOMPARE(clear.size(), 2);
        const QRectF rows = NGNewcomerGuide::rectFromString(clear.at(0));
        QCOMPARE(rows, QRectF(5, 64 + page->headView()->height(), 365, count * 55.0));
        const QRectF button = NGNewcomerGuide::rectFromString(clear.at(1));
        QCOMPARE(button, QRectF(15, 612, 345, 50)); // the button (20, 617, 335, 40) grown by 5
        QVERIFY(guide()->findChild<QWidget *>(QStringLiteral("guide_task")));
        QVERIFY(guide()->findChild<QWidget *>(QStringLiteral("guide_more")));
        QVERIFY(click(guide()));
        QTRY_VERIFY(!m_control.log(1207).isEmpty());
        QCOMPARE(m_control.lastBody(1207).value("scoreType").toInt(), 55);
        QTRY_VERIFY(!guide());

        // A second visit in the same version: no guide.
        m_window.reset();
        BSIntegralViewController *again = openPage();
        QVERIFY(again);
        QTRY_VERIFY(!m_control.log(1205).isEmpty() && m_control.log(1205).size() == 2);
        // The rows come with the answer, and so would the guide.
        QTRY_VERIFY(!again->tasks().isEmpty());
        QVERIFY(!guide());
    }

    // The header's three captions, the rows, the footer and the guide's
    // hints show whole on every phone, the smallest too.
    void nothingCutOnEveryPhone_data() { addPhoneRows(); }
    void nothingCutOnEveryPhone()
    {
        QFETCH(QSize, screen);
        UserDefaults::standard().setObject(QStringLiteral("120"), QLatin1String(BSMenuDataController::kScoreKey));
        BSIntegralViewController *page = openPage(false, screen);
        QVERIFY(page);
        QTRY_VERIFY(!page->tasks().isEmpty());
        QTRY_VERIFY(guide());
        QTRY_VERIFY(page->tableView()->tableFooterView() && !m_nav->isInTransition());
        QCOMPARE(page->headView()->width(), screen.width());
        expectNothingCut(m_window.get(), QStringLiteral("the task page"));
        QCOMPARE(page->headView()->lastLabel()->text(), QStringLiteral("完成度"));
        QVERIFY(
            !grabScreenshot(m_window.get(), QStringLiteral("task_page_%1x%2").arg(screen.width()).arg(screen.height()))
                 .isEmpty());
    }

    // The total, arriving while the guide shows, keeps clear of its hints
    // too; it shows whole once the guide goes.
    void totalArrivingUnderTheGuide()
    {
        BSIntegralViewController *page = openPage();
        QVERIFY(page);
        QTRY_VERIFY(guide() && !m_nav->isInTransition());
        QVERIFY(!page->footView()->isVisible()); // no points yet
        page->getTheNewestWith(3, 120);
        QVERIFY(page->footView()->isVisible());
        expectNothingCut(m_window.get(), QStringLiteral("the total under the guide"));
        QVERIFY(click(guide()));
        QTRY_VERIFY(!guide());
        QVERIFY(page->footView()->label1()->isVisible());
        QVERIFY(page->footView()->label2()->isVisible());
    }

    // An empty list shows the header and no rows, and no guide.
    void emptyTaskList()
    {
        QVERIFY(m_control.fault(
            serverFault(QStringLiteral("body"), 1205, {{"body", QJsonObject{{"taskList", QJsonArray()}}}})));
        BSIntegralViewController *page = openPage();
        QVERIFY(page);
        // The header shows with the answer, and so would the guide.
        QTRY_VERIFY(page->headView()->isVisible());
        QCOMPARE(page->tableView()->dataSource()->numberOfRowsInSection(page->tableView(), 0), 0);
        QVERIFY(!guide());
    }

    // The footer's total: none below 1, the logged-out text otherwise.
    void footer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text"); // empty: no footer
        QTest::newRow("logged out, 120") << "120" << 0 << QStringLiteral("您现在已拥有120积分,登录后才能累计积分哦!");
        QTest::newRow("logged in, 120") << "120" << int(UserInfo::LoginQQ) << QStringLiteral("您现在已拥有120积分");
        QTest::newRow("score 0") << "0" << 0 << QString();
    }
    void footer()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(QString, text);
        skipGuide();
        UserDefaults::standard().setObject(stored, QLatin1String(BSMenuDataController::kScoreKey));
        UserInfo::updateUserInfo([kind](UserInfo &r) { r.loginStaus = kind; });
        BSIntegralViewController *page = openPage();
        QVERIFY(page);
        // The menu's and the page's own: both answers handled.
        QTRY_COMPARE(m_control.log(1209).size(), 2);
        QVERIFY(serverRoundTrip());
        if (text.isEmpty()) {
            QVERIFY(!page->footView()->isVisible());
        } else {
            QVERIFY(page->footView()->isVisible());
            QCOMPARE(page->footView()->label1()->text(), text);
        }
    }

    // "去兑换" opens the exchange store with the reader's identity; from the store it goes back.
    void exchangeButton()
    {
        skipGuide();
        BSIntegralViewController *page = openPage();
        QVERIFY(page);
        QTRY_VERIFY(!m_control.log(1205).isEmpty()); // signed in: the record has its user id
        UserInfo::updateUserInfo([](UserInfo &r) {
            r.loginStaus = UserInfo::LoginQQ;
            r.userId = QStringLiteral("5000000000");
            r.qqUID = QStringLiteral("qq&id=1");
        });
        QVERIFY(click(page->exchangeButton()));
        QTRY_COMPARE(m_nav->topViewController()->metaObject()->className(), "MRScanWebViewController");
        QCOMPARE(m_nav->topViewController()->value("url").toString(),
                 Settings::shared().dataBaseAddress() +
                     QStringLiteral("/goods/index.jhtml?client=1&userId=5000000000&token=qq%26id%3D1&type=3"));
        QVERIFY(!m_nav->topViewController()->value("isIntegralStore").toBool());

        m_window.reset();
        BSIntegralViewController *fromStore = openPage(true);
        QVERIFY(fromStore);
        QTRY_COMPARE(m_nav->viewControllers().size(), 2);
        QVERIFY(click(fromStore->exchangeButton()));
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
    }

    // The store's identity per login kind, each value percent-encoded.
    void storeAddress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("logged out") << 0 << QString();
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << "&userId=42&token=wb%201&type=1";
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << "&userId=42&token=qq%3D1%26x&type=3";
        QTest::newRow("WeChat") << int(UserInfo::LoginWeiXin) << "&userId=42&token=wx-1&type=5";
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << "&userId=42&token=reader01&type=6";
    }
    void storeAddress()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        UserInfo record;
        record.loginStaus = kind;
        record.userId = QStringLiteral("42");
        record.weiboUID = QStringLiteral("wb 1");
        record.qqUID = QStringLiteral("qq=1&x");
        record.weiXinUID = QStringLiteral("wx-1");
        record.systemUID = QStringLiteral("reader01");
        QCOMPARE(LoginKinds::storeAddress(record),
                 Settings::shared().dataBaseAddress() + QStringLiteral("/goods/index.jhtml?client=1") + suffix);
    }
};

LANYU_TEST(TestTaskPage)
#include "tst_task_page.moc"
