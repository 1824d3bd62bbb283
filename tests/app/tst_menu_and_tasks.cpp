#include "WalkFixture.h"
#include "app/AppDelegate.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "personal/integral/BSIntegralViewController.h"
#include "personal/integral/BSIntegralViews.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "support/AppServerFixture.h"
#include "support/CutViews.h"
#include "support/Legibility.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace lanyu::test;
using namespace walk;

// The side menu and the task page as a reader meets them in the whole app,
// on the smallest phone and the default, by day and by night: the menu's
// list scrolled to its end, then its task capsule tapped for a first visit
// of the task page, its guide over the list, the button and the points
// total. Each state is checked for what is cut or drawn over a text and
// for texts that cannot be read (the guide's hints among them, on what the
// guide leaves under them), and leaves a screenshot
// "menu_and_tasks_<phone>_<theme>_<state>".
class TestMenuAndTasks : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<AppDelegate> m_app;
    Window *m_window = nullptr;
    TQSideMenuViewController *m_container = nullptr;

    NavigationController *outer() const { return m_container->navigationController(); }
    BSMenuViewController *menu() const
    {
        return qobject_cast<BSMenuViewController *>(m_container->leftViewController());
    }
    bool menuSettled() const { return !m_container->view()->testAttribute(Qt::WA_TransparentForMouseEvents); }

    bool launch(QSize screen)
    {
        m_app = std::make_unique<AppDelegate>();
        if (!m_app->didFinishLaunchingWithOptions({}, screen))
            return false;
        m_window = m_app->window();
        if (!QTest::qWaitForWindowExposed(m_window) ||
            !waitFor([&] { return m_app->centerStack() != nullptr; }, kServerTimeout))
            return false;
        auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(m_app->centerStack()->viewControllers().first());
        if (!home || !waitFor([&] { return showsRows(home->vcs().first()); }, kServerTimeout))
            return false;
        m_container = qobject_cast<TQSideMenuViewController *>(m_app->centerStack()->parentViewController());
        return m_container != nullptr;
    }
    // Checks the window once it holds still, and keeps what it shows.
    void check(const QString &name)
    {
        waitStill(m_window);
        grabScreenshot(m_window, name);
        expectNothingCut(m_window, name);
        expectLegible(m_window, name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        QVERIFY(m_control.setVersionAnswer({{"latest", QStringLiteral(LANYU_VERSION)}, {"force", false}}));
        // The home's, the menu's and the reading page's guides are seen; the
        // task page's is met on each visit.
        const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
        for (const QString &key :
             {QString::fromLatin1(SUNSlideSwitchDemoViewController::kGuideVersionKey),
              QString::fromLatin1(BSMenuViewController::kGuideVersionKey), DetailViewController::appearVersionKey()})
            UserDefaults::standard().setInteger(version, key);
    }
    void cleanup()
    {
        if (m_app && BSThemeManager::shareThemeManager()->themeId() != QLatin1String("0"))
            QVERIFY(switchTheme(QStringLiteral("0")));
        m_app.reset();
        m_window = nullptr;
        m_container = nullptr;
    }

    void menuScrolledThenTheTaskGuide_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("theme");
        for (const QSize &phone : checkedPhones()) {
            for (const QString &theme : {QStringLiteral("0"), QStringLiteral("1")})
                QTest::addRow("%dx%d%s", phone.width(), phone.height(), qPrintable(themeSuffix(theme)))
                    << phone << theme;
        }
    }
    void menuScrolledThenTheTaskGuide()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, theme);
        const QString prefix =
            QStringLiteral("menu_and_tasks_%1x%2%3_").arg(screen.width()).arg(screen.height()).arg(themeSuffix(theme));
        QVERIFY(launch(screen));
        if (theme != BSThemeManager::shareThemeManager()->themeId())
            QVERIFY(switchTheme(theme));
        // The launch's points are in: the task page shows its total.
        QVERIFY(waitFor([&] { return !awardsOf(m_control, 1).isEmpty(); }, kServerTimeout));
        // The home has slid in over the start screen.
        QVERIFY(waitStill(m_window, 10000));

        // The menu, its list scrolled up as far as it goes. Set rather than
        // dragged: a finger's moves run on the real clock, which only the
        // realtime tests may lean on.
        tapFree(visibleNamed(m_window, QStringLiteral("homeMenuButton")));
        QVERIFY(waitFor([&] { return m_container->isOpen() && menuSettled(); }));
        TableView *list = menu()->tableView();
        QVERIFY(waitFor([&] { return list->numberOfRowsInSection(0) == 9; }, kServerTimeout));
        BSMenuUserLoginStatusView *header = menu()->loginStatusView();
        QVERIFY(waitFor([&] { return header->taskLabel()->text().endsWith(QStringLiteral("个任务未完成")); }));
        list->setContentOffset(list->maximumContentOffset());
        check(prefix + QStringLiteral("menu_scrolled"));
        QCOMPARE(list->contentOffset().y(), list->maximumContentOffset().y());

        // Back at its top, the task capsule opens the task page; the guide
        // comes with the tasks.
        list->setContentOffset(QPointF(0, 0));
        UserDefaults::standard().removeObjectForKey(QLatin1String(BSIntegralViewController::guideVersionKey));
        tapFree(header->taskContainView());
        BSIntegralViewController *page = nullptr;
        QVERIFY(waitFor([&] {
            page = qobject_cast<BSIntegralViewController *>(outer()->topViewController());
            return page && !outer()->isInTransition();
        }));
        QVERIFY(waitFor([&] { return m_window->findChild<NGNewcomerGuide *>(QStringLiteral("taskGuide")); },
                        kServerTimeout));
        QVERIFY(waitFor([&] { return page->tableView()->tableFooterView() == page->footView(); }, kServerTimeout));
        check(prefix + QStringLiteral("task_guide"));

        // The guide goes at a tap, and the points total shows whole again.
        tap(m_window->findChild<NGNewcomerGuide *>(QStringLiteral("taskGuide")));
        QVERIFY(waitFor([&] { return !m_window->findChild<NGNewcomerGuide *>(QStringLiteral("taskGuide")); }));
        QVERIFY(page->footView()->label1()->isVisibleTo(page->footView()));
        QVERIFY(page->footView()->label2()->isVisibleTo(page->footView()));
        check(prefix + QStringLiteral("task_page"));
    }
};

LANYU_TEST(TestMenuAndTasks)
#include "tst_menu_and_tasks.moc"
