/*
 * Takes screenshots of a channel news list in several states, once for each theme row from
 * addThemeRows. The states are loaded with its carousel, with read rows, scrolled down to
 * pictures, without pictures, and an empty channel. Shown builds each list as the home holds it,
 * under a navigation stack in a window. Between shots the test edits the list's own rows or
 * adverts and reloads the table before calling grabScreenshot.
 */
#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "support/AppServerFixture.h"
#include "support/PicturesArrived.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/base/TessioBaseViewController.h"

#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// One channel list as the home shows it: a page below the bar on a themed
// screen, in a phone window.
struct Shown
{
    // The home screen, the list and the navigation stack are created bare. The constructor below
    // places them in the window.
    TessioBaseViewController *home = new TessioBaseViewController;
    HomePageNewsListViewController *list = new HomePageNewsListViewController;
    NavigationController *nav = new NavigationController(home);
    std::unique_ptr<Window> window = std::make_unique<Window>();

    // Builds the list as the home page holds it: a child view controller whose view sits 64 pixels
    // down in home's view. didMoveToParentViewController comes last to finish the child set-up.
    Shown(int id, const QString &name)
    {
        Channels c;
        c.id = id;
        c.name = name;
        list->setChannel(c);
        home->setTitle(name);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        home->addChildViewController(list);
        list->view()->setParent(home->view());
        list->view()->move(0, 64);
        list->view()->show();
        list->didMoveToParentViewController(home);
        // An unexposed window only warns, so the test still runs and its screenshots show the
        // problem.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("test window was not exposed");
    }
};

} // namespace

// Screenshots of the channel lists for review, by day and by night.
class TestNewsListGallery : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    // Leaves the theme at "0" after the last row, whichever theme ran last.
    void cleanupTestCase() { QVERIFY(switchTheme(QStringLiteral("0"))); }

    void lists_data() { addThemeRows(); }
    void lists()
    {
        QFETCH(QString, theme);
        QVERIFY(switchTheme(theme));
        const QString suffix = themeSuffix(theme);

        // From the server: pictures, badges and the carousel.
        Shown shown(1, QStringLiteral("澜屿通"));
        shown.list->loadCurrentChannel();
        // Waits for the server's first 20 rows. The carousel and pictures are waited for next, so
        // the screenshot has them.
        QTRY_COMPARE_WITH_TIMEOUT(int(shown.list->dataArray()->size()), 20, 20000);
        QTRY_VERIFY(!shown.list->cycleScrollView()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(picturesArrived(shown.window.get()), 15000);
        QVERIFY(!grabScreenshot(shown.window.get(), QStringLiteral("news_list_carousel") + suffix).isEmpty());

        // Read rows.
        for (int i = 0; i < 4; ++i)
            shown.list->dataArray()->at(i)->hasRead = QDateTime::currentDateTime();
        // Setting hasRead on the row objects changes nothing on screen by itself. reloadData and
        // processEvents repaint before the grab.
        shown.list->customTableView()->reloadData();
        QCoreApplication::processEvents();
        QVERIFY(!grabScreenshot(shown.window.get(), QStringLiteral("news_list_read_rows") + suffix).isEmpty());

        // Further down: pictures without the carousel.
        shown.list->customTableView()->setContentOffset(QPointF(0, 600));
        QTRY_VERIFY_WITH_TIMEOUT(picturesArrived(shown.window.get()), 15000);
        QVERIFY(!grabScreenshot(shown.window.get(), QStringLiteral("news_list_pictures") + suffix).isEmpty());

        // Rows without pictures.
        for (const ArticlesPtr &row : std::as_const(*shown.list->dataArray()))
            row->smallImage.clear();
        // Handing the list an empty advert list takes the carousel away for the plain shot.
        shown.list->getAdverts({});
        shown.list->customTableView()->setContentOffset(QPointF(0, 0));
        shown.list->customTableView()->reloadData();
        QCoreApplication::processEvents();
        QVERIFY(!grabScreenshot(shown.window.get(), QStringLiteral("news_list_plain") + suffix).isEmpty());

        // A channel with nothing to show.
        Shown empty(99, QStringLiteral("澜屿通"));
        empty.list->loadCurrentChannel();
        // The empty view up and the list faded in.
        QTRY_VERIFY(empty.list->noDataView() && empty.list->noDataView()->isVisible() &&
                    Animation::alpha(empty.list->customTableView()) == 1.0);
        QVERIFY(!grabScreenshot(empty.window.get(), QStringLiteral("news_list_empty") + suffix).isEmpty());
        // Removes the refresh record the loads wrote, so the next theme row's lists start as on a
        // first open.
        QFile::remove(HPNewsContentLastRefreshOperation::filePath());
    }
};

LANYU_TEST(TestNewsListGallery)
#include "tst_news_list_gallery.moc"
