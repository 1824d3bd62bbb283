#include "browsing/books/BooksCityViewCtr.h"
#include "browsing/home/HPIntegralView.h"
#include "browsing/home/HPLastShowMissionTime.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/menu/BSMenuViewController.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "common/BSFailedIntegeralModel.h"
#include "common/BSMenuDataController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Window.h"
#include "reading/MRScanWebViewController.h"
#include "store/ChannelsHelper.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ClockAt.h"
#include "support/Finger.h"
#include "support/HomeTree.h"
#include "support/PicturesArrived.h"
#include "support/ScreenDriver.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/hud/MRCustomHUD.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TQDocumentManager.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace lanyu::test;

namespace {

const QString kGuideKey = QString::fromLatin1(SUNSlideSwitchDemoViewController::kGuideVersionKey);

QList<int> scoreTypesSent(ServerControl &control)
{
    QList<int> types;
    for (const QJsonValue &entry : control.log(1207))
        types << entry.toObject().value("envelope").toObject().value("body").toObject().value("scoreType").toInt(-1);
    return types;
}

} // namespace

class TestHome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }

    void init()
    {
        QVERIFY(m_control.freshReader());
        QFile::remove(TQDocumentManager::getFailedIntegeralPath());
        auto &defaults = UserDefaults::standard();
        defaults.removeObjectForKey(kGuideKey);
        defaults.removeObjectForKey(QStringLiteral("MRVTQLastChannelIndex"));
        defaults.removeObjectForKey(QString::fromLatin1(HPLastShowMissionTime::kDateKey));
        // A test that failed at night leaves the next one in the day.
        if (BSThemeManager::shareThemeManager()->themeId() != QStringLiteral("0"))
            QVERIFY(switchTheme(QStringLiteral("0")));
    }

    void tabsForTheSubscribedChannelsInOrder()
    {
        seeGuide();
        HomeTree tree;
        QList<Channels> subscribed;
        for (const Channels &c : ChannelsHelper().listSubscribeChannels())
            if (c.id != -1)
                subscribed << c;
        QVERIFY(!subscribed.isEmpty());
        const auto lists = tree.home->vcs();
        QCOMPARE(lists.size(), subscribed.size());
        for (int i = 0; i < lists.size(); ++i) {
            QCOMPARE(lists.at(i)->channel().id, subscribed.at(i).id);
            QCOMPARE(lists.at(i)->title(), subscribed.at(i).name);
            QCOMPARE(tree.home->slideSwitchView()->tabAt(i)->text(), subscribed.at(i).name);
        }
        // The first tab is selected and stored.
        QCOMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")), QStringLiteral("0"));
        // A tap on the second tab selects it and remembers it.
        QWidget *tab = tree.home->slideSwitchView()->tabAt(1);
        Finger(tree.window.get()).tap(tab->mapTo(tree.window.get(), tab->rect().center()));
        QTRY_COMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")),
                     QStringLiteral("1"));
    }

    // A launch with a remembered tab shows its page with the marker under
    // that tab at once, and so does a rebuild of the tabs; no swipe needed.
    void aRememberedTabHasTheMarkerUnderIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("second tab") << 1 << false;
        QTest::newRow("third tab") << 2 << false;
        QTest::newRow("last tab") << -1 << false;
        QTest::newRow("third tab, tabs rebuilt") << 2 << true;
    }
    void aRememberedTabHasTheMarkerUnderIt()
    {
        QFETCH(int, index);
        QFETCH(bool, rebuild);
        seeGuide();
        const int tabs = int(ChannelsHelper().listSubscribeChannels().size()) - 1; // less the book entry
        QVERIFY(tabs > 2);
        if (index < 0)
            index = tabs - 1;
        UserDefaults::standard().setObject(QString::number(rebuild ? 0 : index),
                                           QStringLiteral("MRVTQLastChannelIndex"));
        HomeTree tree;
        SUNSlideSwitchView *strip = tree.home->slideSwitchView();
        if (rebuild) {
            UserDefaults::standard().setObject(QString::number(index), QStringLiteral("MRVTQLastChannelIndex"));
            NotificationCenter::defaultCenter().post(kSelectTabNotification);
        }
        QVERIFY(strip->tabAt(index));
        ScrollView *pages = strip->rootScrollView();
        QTRY_COMPARE(pages->contentOffset().x(), index * pages->width());
        QCOMPARE(strip->userSelectedChannelID(), 100 + index);

        // The marker stands 3.5 points out on each side of the tab's button.
        const QRectF tab = strip->tabFrame(index);
        QTRY_COMPARE(strip->markerFrame().x(), tab.x() - 3.5);
        QCOMPARE(strip->markerFrame().width(), tab.width() + 7);
        const QRect button = strip->tabAt(index)->geometry();
        const QRect marker = strip->shadowImageView()->geometry();
        QVERIFY2(marker.left() < button.left() && marker.right() > button.right(),
                 qPrintable(QStringLiteral("marker %1..%2, tab %3..%4")
                                .arg(marker.left())
                                .arg(marker.right())
                                .arg(button.left())
                                .arg(button.right())));
        // Only that tab's text takes the selected colour.
        const QColor selected =
            QColor::fromRgb(BSThemeManager::getThemeColor(QStringLiteral("HomePage_switch_channel_textColor_pre")));
        for (int i = 0; i < tabs; ++i)
            QCOMPARE(strip->tabAt(i)->colors().contains(selected), i == index);
        // The window shows it so, with the page of that channel under it.
        QCOMPARE(tree.home->vcs().at(index)->view()->mapTo(pages, QPoint(0, 0)).x(), 0);
        grabScreenshot(tree.window.get(),
                       QStringLiteral("home_remembered_tab_%1%2").arg(index).arg(rebuild ? "_rebuilt" : ""));
    }

    void firstLoadOfAVersionShowsTheGuideAndWaitsWithTheTasks()
    {
        HomeTree tree;
        NGNewcomerGuide *guide = tree.home->maskView();
        QVERIFY(guide);
        QVERIFY(guide->isVisible());
        QCOMPARE(guide->parentWidget(), tree.window.get());
        // Recorded at once, before the reader touches it.
        QCOMPARE(UserDefaults::standard().integerForKey(kGuideKey), qint64(CheckVersionHelper::appVersion()));
        QCOMPARE(guide->clearBoundsArray(),
                 QStringList{NGNewcomerGuide::stringFromRect(QRectF(5, 64, tree.window->width() - 10, 31))});
        QVERIFY(find<QWidget>(guide, "guideClick"));
        QVERIFY(find<QWidget>(guide, "guideSlide"));
        // The opening award went out; no task count yet.
        QTRY_COMPARE(scoreTypesSent(m_control), QList<int>{1});
        QCOMPARE(m_control.log(1209).size(), 0);
        grabScreenshot(tree.window.get(), QStringLiteral("home_guide"));

        // Touching the guide awards its points, shows them, then asks for the tasks.
        Finger(tree.window.get()).tap({200, 400});
        QTRY_VERIFY(!tree.home->maskView());
        QTRY_COMPARE(scoreTypesSent(m_control), (QList<int>{1, 50}));
        QTRY_VERIFY(toastText(tree).startsWith(QStringLiteral("积分+")));
        QTRY_COMPARE(m_control.log(1209).size(), 1);
        // The one task count came after the guide's award, none while the guide showed.
        const auto seq = [](const QJsonValue &entry) { return entry.toObject().value("seq").toInteger(); };
        QVERIFY(seq(m_control.log(1209).first()) > seq(m_control.log(1207).last()));
    }

    void laterLoadsAskForTheTasksAtOnceAndShowNoGuide()
    {
        seeGuide();
        // Held, so that a toast once shown stays for the test to see.
        TestTime time;
        HomeTree tree;
        QVERIFY(!tree.home->maskView());
        QTRY_COMPARE(m_control.log(1209).size(), 1);
        QTRY_COMPARE(scoreTypesSent(m_control), QList<int>{1});
        // The opening award is never announced: not by the time a request
        // sent after it has its answer either.
        QVERIFY(serverRoundTrip());
        QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty());
        QVERIFY(toastText(tree).isEmpty());
    }

    void failedAwardsAreReplayedAtLoad()
    {
        seeGuide();
        QVERIFY(BSFailedIntegeralModel::insert({3, 1001}));
        HomeTree tree;
        QTRY_VERIFY(scoreTypesSent(m_control).contains(3));
        QTRY_COMPARE(BSFailedIntegeralModel::getFailedModelList().value_or(QList<BSFailedIntegeralModel>{}).size(), 0);
    }

    void dailyReminder_data()
    {
        QTest::addColumn<qint64>("tasks");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<bool>("shows");
        QTest::newRow("nothing to say") << qint64(0) << qint64(0) << false;
        QTest::newRow("open tasks, no points") << qint64(3) << qint64(0) << true;
        QTest::newRow("points only") << qint64(0) << qint64(12) << true;
    }
    void dailyReminder()
    {
        QFETCH(qint64, tasks);
        QFETCH(qint64, score);
        QFETCH(bool, shows);
        seeGuide();
        // Today's reminder counts as shown, so that the load's own answer shows none.
        auto &defaults = UserDefaults::standard();
        const QString dateKey = QString::fromLatin1(HPLastShowMissionTime::kDateKey);
        defaults.setObject(HPLastShowMissionTime().getCurrentCalendar(), dateKey);
        const QString notFinishKey = QString::fromLatin1(BSMenuDataController::kNotFinishKey);
        defaults.removeObjectForKey(notFinishKey);
        HomeTree tree;
        QTRY_COMPARE(m_control.log(1209).size(), 1);
        // The load's answer is in (it stores the count it brought).
        QTRY_VERIFY(defaults.containsKey(notFinishKey));
        defaults.removeObjectForKey(dateKey);

        TestTime time;
        tree.home->getTheNewestWith(tasks, score);
        time.advance(1999);
        QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty()); // two seconds later, not before
        time.advance(1);
        if (!shows) {
            time.advance(1000);
            QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty());
            return;
        }
        QCOMPARE(tree.window->findChildren<MRCustomHUD *>().size(), 1);
        const QString text = tree.window->findChildren<MRCustomHUD *>().first()->attributeStr();
        QVERIFY(text.contains(QStringLiteral("您现在有%1积分").arg(score)));
        QVERIFY(text.contains(QStringLiteral("font-size:17px\">%1</span>个任务没完成哦").arg(tasks)));
        if (tasks == 3)
            grabScreenshot(tree.window.get(), QStringLiteral("home_task_reminder"));

        // The same day again: nothing more.
        qDeleteAll(tree.window->findChildren<MRCustomHUD *>());
        tree.home->getTheNewestWith(tasks, score);
        time.advance(2500);
        QVERIFY(tree.window->findChildren<MRCustomHUD *>().isEmpty());
    }

    void pointsButtonOpensTheExchangeStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("nobody") << 0 << QString();
        QTest::newRow("QQ") << int(UserInfo::LoginQQ) << "&userId=%USER%&token=qq-7&type=3";
        QTest::newRow("microblog") << int(UserInfo::LoginWeibo) << "&userId=%USER%&token=wb%269&type=1";
        QTest::newRow("own account") << int(UserInfo::LoginSystem) << "&userId=%USER%&token=sys-1&type=6";
    }
    void pointsButtonOpensTheExchangeStore()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        seeGuide();
        UserInfo login;
        login.userId = QStringLiteral("u+1");
        login.loginStaus = kind;
        login.qqUID = QStringLiteral("qq-7");
        login.weiboUID = QStringLiteral("wb&9");
        login.systemUID = QStringLiteral("sys-1");
        QVERIFY(UserInfo::writeUserInfo(login));
        HomeTree tree;
        // Signed in (the opening award has gone out), so the user id stays put.
        QTRY_VERIFY(scoreTypesSent(m_control).contains(1));
        QVERIFY(click(tree.window.get(), QStringLiteral("homePointsButton")));
        QPointer<MRScanWebViewController> opened;
        QTRY_VERIFY((opened = qobject_cast<MRScanWebViewController *>(tree.centre->topViewController())));
        // The sign-in gives the record the server's user id.
        const QString userId = QString::fromLatin1(QUrl::toPercentEncoding(UserInfo::readUserInfo()->userId));
        suffix.replace(QStringLiteral("%USER%"), userId);
        QCOMPARE(opened->url(), Settings::shared().dataBaseAddress() + "/goods/index.jhtml?client=1" + suffix);
        QVERIFY(opened->isIntegralStore());
    }

    // A list made current resets every list of the home, which keeps its
    // lists as its pages, not as child screens.
    void aListMadeCurrentResetsEveryList()
    {
        seeGuide();
        HomeTree tree;
        const QList<HomePageNewsListViewController *> lists = tree.home->vcs();
        QVERIFY(lists.size() > 2);
        QTRY_VERIFY(lists.first()->isFirstTime());
        for (HomePageNewsListViewController *list : lists)
            list->setAlreadyAuto(true);
        QWidget *tab = tree.home->slideSwitchView()->tabAt(2);
        Finger(tree.window.get()).tap(tab->mapTo(tree.window.get(), tab->rect().center()));
        QTRY_VERIFY(lists.at(2)->isFirstTime());
        for (int i = 0; i < lists.size(); ++i) {
            if (i != 2)
                QVERIFY2(!lists.at(i)->alreadyAuto(), qPrintable(QStringLiteral("list %1").arg(i)));
        }
    }

    // The task bubble: below the tab row's right end, white lines on its
    // colour with an arrow up at the row, once a day, gone three seconds
    // later.
    void taskBubble_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("day") << QStringLiteral("0");
        QTest::newRow("night") << QStringLiteral("1");
    }
    void taskBubble()
    {
        QFETCH(QString, theme);
        const ClockAt clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        seeGuide();
        HomeTree tree;
        // The load's own reminder keeps out of the day's gate from here on.
        tree.home->dataCtl()->setDelegate(nullptr);
        QVERIFY(switchTheme(theme));
        Clock::advance(24 * 3600 * 1000);
        qDeleteAll(tree.window->findChildren<MRCustomHUD *>());

        const QString text = SUNSlideSwitchDemoViewController::reminderText(3, 120);
        tree.home->showPopViewWith(text);
        QPointer<HPIntegralView> bubble = tree.home->popView();
        QVERIFY(bubble);
        QTRY_VERIFY(bubble->isVisible());
        QCOMPARE(bubble->label()->text(), text);
        QCOMPARE(bubble->label()->height(), bubble->label()->sizeHint().height()); // both lines
        QCOMPARE(bubble->label()->palette().color(QPalette::WindowText), QColor(Qt::white));
        Window *window = tree.window.get();
        const QRect frame(bubble->mapTo(window, QPoint(0, 0)), bubble->size());
        ScrollView *row = tree.home->slideSwitchView()->topScrollView();
        QCOMPARE(frame.top(), row->mapTo(window, QPoint(0, row->height())).y());
        QVERIFY(frame.right() < window->width() && frame.right() >= window->width() - 10);
        QVERIFY(frame.width() < window->width() / 2);
        // Its colour fills the body and the arrow; beside the arrow the tabs show through.
        const QImage look = bubble->grab().toImage();
        const QColor fill(220, 121, 105);
        QCOMPARE(look.pixelColor(4, bubble->height() / 2), fill);
        QCOMPARE(look.pixelColor(bubble->width() - HPIntegralView::ArrowInset, 3), fill);
        QCOMPARE(look.pixelColor(4, 2).alpha(), 0);
        int white = 0; // the lines' strokes
        for (int x = 0; x < look.width(); ++x)
            for (int y = 0; y < look.height(); ++y)
                white += qMin(look.pixelColor(x, y).red(), look.pixelColor(x, y).blue()) > 240 ? 1 : 0;
        QVERIFY(white > 20);
        grabScreenshot(window, QStringLiteral("home_task_bubble_%1").arg(theme == "0" ? "day" : "night"));

        // Once a day: asked again the same day, the bubble stays the one there is.
        tree.home->showPopViewWith(text);
        QCOMPARE(tree.home->popView(), bubble.data());
        QTRY_VERIFY_WITH_TIMEOUT(!bubble, 6000);
        QVERIFY(tree.home->view()->findChildren<HPIntegralView *>().isEmpty());
        QVERIFY(switchTheme(QStringLiteral("0")));
    }

    // What the home would hand over through a segue reaches the screens that
    // have a property of its name, and only those; the search segue has no
    // screen and opens nothing.
    void segueValuesGoWhereTheyAreTaken()
    {
        auto *home =
            qobject_cast<SUNSlideSwitchDemoViewController *>(Scenes::make(SceneName::SUNSlideSwitchDemoViewController));
        QVERIFY(home);
        const std::unique_ptr<ViewController> owner(home);
        const qint64 id = (qint64(1) << 40) + 5;
        Channels channel;
        channel.id = 7;
        const ArticlesPtr article = Articles::create();
        article->id = id;
        home->setArticlesId(id);
        home->setChannels(channel);
        home->setCanClickSource(true);
        home->setUrl(QStringLiteral("http://127.0.0.1/x"));
        home->setVcTitle(QStringLiteral("标题"));
        home->setOutArticles(article);

        const std::unique_ptr<ViewController> detail(Scenes::make(SceneName::DetailViewController));
        home->prepareForSegue(detail.get());
        QCOMPARE(detail->value("articlesId").toLongLong(), id);
        QCOMPARE(detail->value("channels").value<Channels>().id, 7);
        QCOMPARE(detail->value("canClickSource").toBool(), true);
        QCOMPARE(detail->value("outArticles").value<ArticlesPtr>(), article);
        QVERIFY(!detail->value("url").isValid());
        QVERIFY(!detail->value("vcTitle").isValid());

        const std::unique_ptr<ViewController> page(Scenes::make(SceneName::AdvertWebViewController));
        home->prepareForSegue(page.get());
        QCOMPARE(page->value("url").toString(), QStringLiteral("http://127.0.0.1/x"));
        QCOMPARE(page->value("vcTitle").toString(), QStringLiteral("标题"));
        QVERIFY(!page->value("outArticles").isValid());
        QVERIFY(!page->value("articlesId").isValid());

        seeGuide();
        HomeTree tree;
        tree.home->goSearch();
        QVERIFY(!tree.home->performSegueWithIdentifier(
            QString::fromLatin1(SUNSlideSwitchDemoViewController::kSearchSegue)));
        QCOMPARE(tree.centre->viewControllers().size(), 1);
        QVERIFY(!tree.home->presentedViewController());
    }

    void menuButtonOpensTheContainer()
    {
        seeGuide();
        HomeTree tree;
        QVERIFY(click(tree.window.get(), QStringLiteral("homeMenuButton")));
        QTRY_VERIFY(tree.container->isOpen());
    }

    void nightVeilFollowsTheTheme()
    {
        seeGuide();
        HomeTree tree;
        QWidget *layer = tree.home->nightLayer();
        QVERIFY(layer);
        QCOMPARE(layer->parentWidget(), tree.window.get());
        QCOMPARE(layer->palette().color(QPalette::Window).alpha(), 0);
        // The first channel's news on screen, so that the open centre shows them.
        HomePageNewsListViewController *first = tree.home->vcs().value(0);
        QTRY_VERIFY(first->tableView()->numberOfRowsInSection(0) > 0);
        // The list at rest with its pictures in before the picture of it.
        QTRY_VERIFY(!first->refreshHeader()->isRefreshing() && !first->tableView()->isDecelerating() &&
                    picturesArrived(tree.window.get()));
        grabScreenshot(tree.window.get(), QStringLiteral("home_day"));
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        grabScreenshot(tree.window.get(), QStringLiteral("home_menu_open_day"));
        tree.container->showCenterWithAnimation();
        QTRY_VERIFY(!tree.container->isOpen() && tree.menu->view()->parentWidget() == nullptr);

        QVERIFY(switchTheme(QStringLiteral("1")));
        QTRY_COMPARE(layer->palette().color(QPalette::Window), QColor(0, 0, 0, 76));
        // Everything on the window lies below the veil, also what comes later
        // (the task reminder may show now): the veil rises on the next pass.
        QTRY_COMPARE(tree.window->children().last(), layer);
        grabScreenshot(tree.window.get(), QStringLiteral("home_night"));
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        grabScreenshot(tree.window.get(), QStringLiteral("home_menu_open_night"));

        QVERIFY(switchTheme(QStringLiteral("0")));
        QCOMPARE(layer->palette().color(QPalette::Window).alpha(), 0);
    }

    void rightDragOnTheFirstPageOpensTheMenu()
    {
        seeGuide();
        HomeTree tree;
        SUNSlideSwitchView *strip = tree.home->slideSwitchView();
        ScrollView *pages = strip->rootScrollView();
        QCOMPARE(pages->contentOffset().x(), 0.0);
        const QPoint from = pages->mapTo(tree.window.get(), QPoint(40, pages->height() / 2));
        Finger(tree.window.get()).drag(from, from + QPoint(240, 0), 12, 16);
        // The strip handed the drag to the container: the menu opened, the pages stayed.
        QTRY_VERIFY(tree.container->isOpen());
        QCOMPARE(tree.menu->view()->parentWidget(), tree.container->view());
        QCOMPARE(pages->contentOffset().x(), 0.0);
        QCOMPARE(strip->userSelectedChannelID(), qint64(SUNSlideSwitchView::TagBase));

        // The open centre takes the tap that closes it.
        Finger(tree.window.get()).tap(visibleCentrePoint(tree));
        QTRY_VERIFY(!tree.container->isOpen() && !tree.menu->view()->parentWidget());
        QVERIFY(Animation::transform(tree.centre->view()).isIdentity());
    }

    void rightDragOnALaterPageMovesTheTabs()
    {
        seeGuide();
        HomeTree tree;
        SUNSlideSwitchView *strip = tree.home->slideSwitchView();
        ScrollView *pages = strip->rootScrollView();
        QVERIFY(strip->viewArray().size() >= 2);
        Finger finger(tree.window.get());
        finger.tap(strip->tabAt(1)->mapTo(tree.window.get(), strip->tabAt(1)->rect().center()));
        QTRY_COMPARE(pages->contentOffset().x(), double(pages->width()));
        const double markerOnSecond = strip->markerFrame().x();
        const double rest = Animation::center(tree.centre->view()).x();

        const QPoint from = pages->mapTo(tree.window.get(), QPoint(60, pages->height() / 2));
        finger.press(from);
        for (int i = 1; i <= 10; ++i)
            finger.move(from + QPoint(20 * i, 0), 16);
        // Mid-drag: the pages follow the finger and the marker slides back
        // towards the first tab; the centre stays where it was.
        QVERIFY(pages->contentOffset().x() < pages->width() - 100);
        QVERIFY(strip->markerFrame().x() < markerOnSecond);
        QCOMPARE(Animation::center(tree.centre->view()).x(), rest);
        QVERIFY(Animation::transform(tree.centre->view()).isIdentity());
        finger.release(16);

        QTRY_COMPARE(pages->contentOffset().x(), 0.0);
        QTRY_COMPARE(UserDefaults::standard().stringForKey(QStringLiteral("MRVTQLastChannelIndex")),
                     QStringLiteral("0"));
        // Whatever the drag started has run its course: the container stayed shut.
        TestTime time;
        time.advance(1000);
        QVERIFY(!tree.container->isOpen());
        QVERIFY(!tree.menu->view()->parentWidget());
    }

    void dayNightSwitchReskinsTheTabsAndTheMenu()
    {
        seeGuide();
        HomeTree tree;
        SUNSlideSwitchView *strip = tree.home->slideSwitchView();
        auto *menu = qobject_cast<BSMenuViewController *>(tree.menu);
        QVERIFY(menu);
        QVERIFY(strip->tabAt(1));
        const TabSkin day = tabSkin(strip);
        QVERIFY(day.matchesTheTheme());

        // The menu's own switch, in the open menu.
        QVERIFY(click(tree.window.get(), QStringLiteral("homeMenuButton")));
        QTRY_VERIFY(tree.container->isOpen());
        QCOMPARE(menu->bottomView()->firstTitle()->text(), QStringLiteral("夜间"));
        QVERIFY(click(menu->bottomView()->firstBackGround()));
        QTRY_COMPARE(BSThemeManager::shareThemeManager()->themeId(), QStringLiteral("1"));
        QTRY_VERIFY(!BSThemeManager::shareThemeManager()->isUnpacking());
        QCOMPARE(menu->bottomView()->firstTitle()->text(), QStringLiteral("日间"));

        const TabSkin night = tabSkin(strip);
        QVERIFY(night.matchesTheTheme());
        QVERIFY(night.row != day.row);
        // The shrunken centre shows the re-skinned tab row before it closes.
        QTRY_COMPARE(openCentreColourAt(tree, strip->topScrollView(), QPoint(3, 15)), night.row);
        // The menu's rows take the night colours when it shows again.
        Finger(tree.window.get()).tap(visibleCentrePoint(tree));
        QTRY_VERIFY(!tree.container->isOpen() &&
                    !tree.container->view()->testAttribute(Qt::WA_TransparentForMouseEvents));
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        const QColor nightText = BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_textColor_nor"));
        QTRY_COMPARE(menuRowTextColour(menu), nightText);

        QVERIFY(switchTheme(QStringLiteral("0")));
        QTRY_VERIFY(!BSThemeManager::shareThemeManager()->isUnpacking());
        const TabSkin back = tabSkin(strip);
        QCOMPARE(back.row, day.row);
        QCOMPARE(back.marker, day.marker);
        QCOMPARE(back.normal, day.normal);
    }

    void bookEntryOpensTheBookStore()
    {
        seeGuide();
        UserDefaults::standard().setObject(CheckVersionHelper::appVersion(),
                                           QString::fromLatin1(BSMenuViewController::kGuideVersionKey));
        HomeTree tree;
        auto *menu = qobject_cast<BSMenuViewController *>(tree.menu);
        QVERIFY(menu);
        tree.container->showLeft();
        QTRY_VERIFY(tree.container->isOpen());
        int row = -1;
        for (int i = 0; i < menu->listData().size(); ++i)
            if (menu->listData().at(i).identifiter == QLatin1String("bookCenter"))
                row = i;
        QCOMPARE(row, 3);
        auto *cell = static_cast<BSMenuTableViewCell *>(menu->tableView()->cellForRowAtIndexPath({0, row}));
        QVERIFY(cell);
        Finger(tree.window.get()).tap(cell->mapTo(tree.window.get(), cell->rect().center()));
        // A new store, pushed on the stack that holds the container.
        QTRY_VERIFY(qobject_cast<BooksCityViewCtr *>(tree.outer->topViewController()));
        QCOMPARE(tree.outer->viewControllers().size(), 2);
        QCOMPARE(tree.centre->viewControllers().size(), 1);
        QLabel *title = nullptr;
        QTRY_VERIFY((title = find<QLabel>(tree.window.get(), "booksTitle")) && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("澜晨书城"));
        // The push's slide over, the pictures in.
        QTRY_VERIFY(!tree.outer->isInTransition() && picturesArrived(tree.window.get()));
        grabScreenshot(tree.window.get(), QStringLiteral("home_book_store"));
    }

private:
    // The guide of this version counts as seen.
    static void seeGuide() { UserDefaults::standard().setObject(CheckVersionHelper::appVersion(), kGuideKey); }

    static QString toastText(HomeTree &tree)
    {
        for (MRCustomHUD *hud : tree.window->findChildren<MRCustomHUD *>())
            if (hud->isVisible() && hud->singleLabel())
                return hud->singleLabel()->text();
        return {};
    }

    // The colours the tab strip shows, and whether they are the current theme's.
    struct TabSkin
    {
        QColor row, marker, normal;
        QList<QColor> firstTab, secondTab;
        bool matchesTheTheme() const
        {
            const QColor themeSelected =
                BSThemeManager::getColorWithColorUse(QStringLiteral("HomePage_switch_channel_textColor_pre"));
            return row == BSThemeManager::getColorWithColorUse(QStringLiteral("HomePage_switch_channel_bg")) &&
                   marker == BSThemeManager::getColorWithColorUse(QStringLiteral("HomePage_switch_channel_pre")) &&
                   normal ==
                       BSThemeManager::getColorWithColorUse(QStringLiteral("HomePage_switch_channel_textColor_nor")) &&
                   firstTab.contains(themeSelected) && secondTab == QList<QColor>{normal, normal};
        }
    };
    static TabSkin tabSkin(SUNSlideSwitchView *strip)
    {
        TabSkin skin;
        skin.row = strip->topScrollView()->backgroundColor();
        QWidget *marker = strip->shadowImageView();
        skin.marker = marker->grab().toImage().pixelColor(marker->width() / 2, marker->height() / 2);
        skin.firstTab = strip->tabAt(0)->colors();
        skin.secondTab = strip->tabAt(1)->colors();
        skin.normal = skin.secondTab.value(0);
        return skin;
    }
    static QColor menuRowTextColour(BSMenuViewController *menu)
    {
        auto *cell = static_cast<BSMenuTableViewCell *>(menu->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->titleLabel()->palette().color(QPalette::WindowText) : QColor();
    }
    // The colour the open (scaled) centre shows at `at` in `view`.
    static QColor openCentreColourAt(HomeTree &tree, QWidget *view, QPoint at)
    {
        QWidget *centre = tree.centre->view();
        const double scale = Animation::transform(centre).scale;
        const QPoint p = (QPointF(view->mapTo(centre, at)) * scale).toPoint();
        return Animation::surface(centre)->grab().toImage().pixelColor(p);
    }
    // A point on the part of the open centre that stays on screen.
    static QPoint visibleCentrePoint(HomeTree &tree)
    {
        QWidget *area = tree.container->view();
        const QRectF frame = Animation::frame(tree.centre->view());
        return area->mapTo(tree.window.get(), QPoint(int((frame.left() + area->width()) / 2), int(frame.center().y())));
    }

    AppServerFixture m_control;
};

LANYU_TEST(TestHome)
#include "tst_home.moc"
