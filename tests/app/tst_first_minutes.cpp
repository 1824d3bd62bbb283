#include "WalkFixture.h"
#include "app/AppDelegate.h"
#include "app/VqWelcomeViewControViewController.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "browsing/slideswitch/SUNSlideSwitchView.h"
#include "browsing/topics/NewsSubjectViewController.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/services/PushClient.h"
#include "platform/widgets/GradientLabel.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/MRScanWebViewController.h"
#include "store/Articles.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/theme/BSThemeManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace lanyu::test;

namespace {

using namespace walk;

} // namespace

// The app as a reader meets it: the real start-up against the sample server
// in a fresh home, from the start screen through the home tree and back, and
// a launch by a push message.
class TestFirstMinutes : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.start());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
    }

    // A server that forgot its sessions and its log, and a reader who never signed in.
    void init() { QVERIFY(m_control.freshReader()); }

    // First, before this process sends anything of its own: the executable as
    // scripts/run starts it, start screen then the home's first news page.
    void theExecutableReachesTheHome()
    {
        QTemporaryDir home;
        std::unique_ptr<QProcess> app = startReader(m_control, home.path(), {}, launchLog());
        QVERIFY(launchReaches(*app, [&] { return !m_control.log(1021).isEmpty(); }));
        app->kill();
        app->waitForFinished(10000);
        const QList<int> sent = commandsSent(m_control);
        QCOMPARE(sent.value(0), 1001);
        QVERIFY(sent.contains(1141) && sent.indexOf(1141) < sent.indexOf(1021));
        QVERIFY(sent.contains(1185) && sent.indexOf(1185) < sent.indexOf(1021));
    }

    // The executable launched by a message: no start screen, the article asked for at once.
    void theExecutableOpensAPushedArticle()
    {
        QTemporaryDir home;
        QTemporaryDir dir;
        std::unique_ptr<QProcess> app =
            startReader(m_control, home.path(), {QStringLiteral("--push"), writeArticlePayload(dir)}, launchLog());
        QVERIFY(launchReaches(*app, [&] { return !m_control.log(1023).isEmpty(); }));
        // A first launch, yet the home below the article has its channels and asks for their news.
        QVERIFY(launchReaches(*app, [&] { return !m_control.log(1021).isEmpty(); }));
        app->kill();
        app->waitForFinished(10000);
        QCOMPARE(bodyOf(m_control.log(1023).first()).value(QLatin1String("articleId")).toString(),
                 QString::number(kPushedArticle));
        const QList<int> sent = commandsSent(m_control);
        QVERIFY(!sent.contains(1141));
        QVERIFY(!sent.contains(1185));
    }

    void aReadersFirstMinutes()
    {
        AppDelegate app;
        QVERIFY(app.didFinishLaunchingWithOptions({}));
        Window *window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The start screen: hold image and today's date, no start picture yet.
        auto *welcome = qobject_cast<VqWelcomeViewControViewController *>(window->rootViewController());
        QVERIFY(welcome);
        QTRY_VERIFY(welcome->dateShowView() && welcome->dateShowView()->isVisible());
        QVERIFY(welcome->dateShowView()->chineseCalendar()->text().startsWith(QStringLiteral("农历")));
        grabScreenshot(window, QStringLiteral("first_minutes_1_start_screen"));
        QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1185).size() == 1, kServerTimeout);
        QCOMPARE(bodyOf(m_control.log(1185).first()).value(QLatin1String("index")).toInt(), 1);

        // Two seconds later the home tree, its guide over the first channel's rows.
        QTRY_VERIFY_WITH_TIMEOUT(app.centerStack(), 5000);
        NavigationController *centre = app.centerStack();
        auto *home = qobject_cast<SUNSlideSwitchDemoViewController *>(centre->viewControllers().first());
        QVERIFY(home);
        QVERIFY(home->vcs().size() >= 2);
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(home->vcs().first()), kServerTimeout);
        // The optional update prompt of the version check comes over the guide: the reader ignores it.
        const auto alerts = [&] { return window->findChildren<QWidget *>(QStringLiteral("alertView")); };
        QTRY_VERIFY_WITH_TIMEOUT(!alerts().isEmpty(), kServerTimeout);
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_2_update_prompt"));
        tap(find<QWidget>(alerts().first(), QStringLiteral("alertButton0")));
        QTRY_VERIFY(alerts().isEmpty());
        QVERIFY(home->maskView());
        // The guide lies over the home, not under the presented tree.
        QWidget *under = window->childAt(window->width() / 2, window->height() / 2);
        QVERIFY(under == home->maskView() || home->maskView()->isAncestorOf(under));
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_3_home_guide"));
        tap(home->maskView());
        QTRY_VERIFY(!home->maskView());
        HomePageNewsListViewController *first = home->vcs().first();
        QCOMPARE(currentList(home), first);
        grabScreenshot(window, QStringLiteral("first_minutes_4_home"));

        // Sign-in first; the start screen's version check and start picture before any news page.
        const QList<int> atStart = commandsSent(m_control);
        QCOMPARE(atStart.value(0), 1001);
        const qsizetype firstPage = atStart.indexOf(1021);
        QVERIFY(firstPage > 0);
        QVERIFY(atStart.indexOf(1141) > 0 && atStart.indexOf(1141) < firstPage);
        QVERIFY(atStart.indexOf(1185) > 0 && atStart.indexOf(1185) < firstPage);
        QVERIFY(atStart.contains(1027));
        QCOMPARE(pagesAskedFor(m_control).first(), qMakePair(first->channel().id, 1));

        // Another tab: its channel's first page.
        HomePageNewsListViewController *second = home->vcs().at(1);
        tap(home->slideSwitchView()->tabAt(1));
        QTRY_COMPARE(currentList(home), second);
        QTRY_VERIFY_WITH_TIMEOUT(pagesAskedFor(m_control).contains(qMakePair(second->channel().id, 1)), kServerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(showsRows(second), kServerTimeout);
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_5_second_tab"));

        // Pull to refresh: the first page again.
        TableView *table = second->customTableView();
        QTRY_VERIFY(!second->refreshHeader()->isRefreshing());
        const int firstPages = int(pagesAskedFor(m_control).count(qMakePair(second->channel().id, 1)));
        const QPoint top = table->mapTo(window, QPoint(table->width() / 2, 40));
        Finger(window).drag(top, top + QPoint(0, 260), 12, 16, 120);
        QTRY_VERIFY_WITH_TIMEOUT(pagesAskedFor(m_control).count(qMakePair(second->channel().id, 1)) > firstPages,
                                 kServerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!second->refreshHeader()->isRefreshing(), kServerTimeout);

        // Scrolling to the end of the rows loads the next page.
        const int rowsBefore = int(second->dataArray()->size());
        const QPoint low = table->mapTo(window, QPoint(table->width() / 2, table->height() - 40));
        for (int i = 0; i < 20 && !pagesAskedFor(m_control).contains(qMakePair(second->channel().id, 2)); ++i) {
            Finger(window).drag(low, low - QPoint(0, 380), 6, 12);
            // The flick has come to rest (the list's own motion, not the
            // window: the footer's spinner turns while the next page loads).
            QTRY_VERIFY_WITH_TIMEOUT(!table->isDragging() && !table->isDecelerating(), kServerTimeout);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pagesAskedFor(m_control).contains(qMakePair(second->channel().id, 2)), kServerTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(second->dataArray()->size() > rowsBefore, kServerTimeout);
        grabScreenshot(window, QStringLiteral("first_minutes_6_more_rows"));

        // Back to the top and open the first news row: the reading page on the centre stack.
        table->setContentOffset(QPointF(0, 0), false);
        QVERIFY(waitStill(window));
        qsizetype newsRow = -1;
        for (qsizetype i = 0; i < second->dataArray()->size(); ++i) {
            if (second->dataArray()->at(i)->type == 0) {
                newsRow = i;
                break;
            }
        }
        QVERIFY(newsRow >= 0 && newsRow < 4);
        const ArticlesPtr article = second->dataArray()->at(newsRow);
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(int(newsRow), 0));
        QVERIFY(cell);
        tap(cell);
        QTRY_COMPARE(centre->viewControllers().size(), 2);
        auto *page = qobject_cast<DetailViewController *>(centre->topViewController());
        QVERIFY(page);
        QCOMPARE(page->outArticles()->articleId, article->articleId);
        QTRY_VERIFY_WITH_TIMEOUT(!page->relateView()->isHidden(), 60000);
        QCOMPARE(page->titleTextView()->text(), article->title);
        QTRY_VERIFY_WITH_TIMEOUT(page->loadingCover()->isHidden(), 30000);
        if (page->mask())
            tap(page->mask());
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_7_reading_page"));
        QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1217).size() + m_control.log(1023).size() >= 1, kServerTimeout);

        // Back with a swipe from the left edge: the list again, the row read.
        Finger(window).drag(QPoint(6, 360), QPoint(330, 360), 12, 16);
        QTRY_COMPARE(centre->viewControllers().size(), 1);
        QTRY_VERIFY(article->hasRead.isValid());
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_8_back_read_row"));

        // A topic row opens its topic page, with the topic's sections from the server.
        qsizetype topicRow = -1;
        for (qsizetype i = 0; i < second->dataArray()->size() && topicRow < 0; ++i) {
            if (second->dataArray()->at(i)->type == 2)
                topicRow = i;
        }
        QVERIFY2(topicRow >= 0, "no topic row among the loaded rows");
        table->scrollToRowAtIndexPath(IndexPath::forRow(int(topicRow), 0), TableViewScrollPosition::Middle, false);
        QTRY_VERIFY(table->cellForRowAtIndexPath(IndexPath::forRow(int(topicRow), 0)));
        TableViewCell *topicCell = table->cellForRowAtIndexPath(IndexPath::forRow(int(topicRow), 0));
        tap(topicCell);
        QTRY_COMPARE(centre->viewControllers().size(), 2);
        auto *topic = qobject_cast<NewsSubjectViewController *>(centre->topViewController());
        QVERIFY(topic);
        QTRY_VERIFY_WITH_TIMEOUT(!topic->topicsModel().channelsArticleList.isEmpty(), kServerTimeout);
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_8b_topic_page"));
        topic->backToUpper();
        QTRY_COMPARE(centre->viewControllers().size(), 1);

        // The side menu: open with the menu button, night and back to day from its switch, closed again.
        auto *container = qobject_cast<TQSideMenuViewController *>(centre->parentViewController());
        QVERIFY(container);
        tap(visibleNamed(window, QStringLiteral("homeMenuButton")));
        QTRY_VERIFY(container->isOpen());
        QVERIFY(waitStill(window));
        if (QWidget *guide = visibleNamed(window, QStringLiteral("menuGuide"))) {
            grabScreenshot(window, QStringLiteral("first_minutes_9_menu_guide"));
            tap(guide);
            QTRY_VERIFY(!visibleNamed(window, QStringLiteral("menuGuide")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_control.log(1219).size() >= 1, kServerTimeout);
        grabScreenshot(window, QStringLiteral("first_minutes_10_menu_day"));
        BSThemeManager *theme = BSThemeManager::shareThemeManager();
        tap(visibleNamed(window, QStringLiteral("firstBackGround")));
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == QLatin1String("1"), 10000);
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_11_menu_night"));
        container->showCenterWithAnimation();
        QTRY_VERIFY(!container->isOpen());
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_12_home_night"));
        container->showLeft();
        QTRY_VERIFY(container->isOpen());
        QVERIFY(waitStill(window));
        tap(visibleNamed(window, QStringLiteral("firstBackGround")));
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == QLatin1String("0"), 10000);

        // The points exchange store from the menu: its page drawn, every time it opens.
        NavigationController *outer = container->navigationController();
        QVERIFY(outer);
        for (int opening = 1; opening <= 2; ++opening) {
            TableViewCell *storeRow = menuRow(window, QStringLiteral("integral"));
            QVERIFY(storeRow);
            tap(storeRow);
            QTRY_COMPARE(outer->viewControllers().size(), 2);
            auto *store = qobject_cast<MRScanWebViewController *>(outer->topViewController());
            QVERIFY(store);
            QVERIFY(store->isIntegralStore());
            WebView *web = store->webview();
            QTRY_VERIFY_WITH_TIMEOUT(web->title() == QStringLiteral("积分商城") && !web->isLoading(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(window, QStringLiteral("scanWebRefresh"))->isVisible(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(showsMoreThanOneColour(web->grab().toImage()), 10000);
            QVERIFY(waitStill(window));
            grabScreenshot(window, QStringLiteral("first_minutes_11b_store_page_%1").arg(opening));
            store->clickLeftButton(nullptr);
            QTRY_COMPARE(outer->viewControllers().size(), 1);
            QTRY_VERIFY(!outer->isInTransition());
            QVERIFY(waitStill(window));
        }
        container->showCenterWithAnimation();
        QTRY_VERIFY(!container->isOpen());
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_13_home_day_again"));
    }

    // A launch by an article message goes straight to the home tree and the article.
    void pushLaunchOpensTheArticle()
    {
        QTemporaryDir dir;
        const std::optional<QVariantMap> payload = PushClient::readPayloadFile(writeArticlePayload(dir));
        QVERIFY(payload);

        AppDelegate app;
        app.setApplicationActiveOverride(false); // opened from the message
        QVERIFY(app.didFinishLaunchingWithOptions(*payload));
        Window *window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!qobject_cast<VqWelcomeViewControViewController *>(window->rootViewController()));
        NavigationController *centre = app.centerStack();
        QVERIFY(centre);
        QTRY_COMPARE(centre->viewControllers().size(), 2);
        auto *page = qobject_cast<DetailViewController *>(centre->topViewController());
        QVERIFY(page);
        QCOMPARE(page->outArticles()->articleId, kPushedArticle);
        waitFor([&] { return !page->relateView()->isHidden(); }, 60000);
        grabScreenshot(window, QStringLiteral("first_minutes_14_push_launch"));
        QVERIFY(!page->relateView()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(page->loadingCover()->isHidden(), 30000);
        QVERIFY(waitStill(window));
        grabScreenshot(window, QStringLiteral("first_minutes_14_push_launch"));

        // No start screen: no version check, no start picture; the article's body asked for.
        const QList<int> sent = commandsSent(m_control);
        QVERIFY(!sent.contains(1141));
        QVERIFY(!sent.contains(1185));
        QVERIFY(!m_control.log(1023).isEmpty());
        QCOMPARE(bodyOf(m_control.log(1023).first()).value(QLatin1String("articleId")).toString(),
                 QStringLiteral("3000006001"));
    }

private:
    // The log of the reader this test function launched (the run on a
    // private X display keeps its own beside the offscreen run's).
    static QString launchLog()
    {
        const QString suffix = qgetenv("LANYU_TEST_DISPLAY") == "xvfb" ? QStringLiteral("_xvfb") : QString();
        return outputDirectory() +
               QStringLiteral("/first_minutes_%1%2.log").arg(QString::fromLatin1(QTest::currentTestFunction()), suffix);
    }

    // Waits for a launched reader to reach the server. When it does not in
    // time, the failure shows where it stands: the end of its log and, where
    // gdb is installed, its main thread's stack.
    static bool launchReaches(QProcess &app, const std::function<bool()> &reached)
    {
        if (waitFor(reached, kLaunchTimeout))
            return true;
        QFile log(launchLog());
        if (log.open(QIODevice::ReadOnly)) {
            log.seek(qMax<qint64>(0, log.size() - 4000));
            qWarning().noquote() << "the end of the reader's log:\n" << QString::fromLocal8Bit(log.readAll());
        }
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (!gdb.isEmpty() && app.state() == QProcess::Running) {
            QProcess stack;
            stack.start(gdb, {QStringLiteral("-p"), QString::number(app.processId()), QStringLiteral("-batch"),
                              QStringLiteral("-ex"), QStringLiteral("thread 1"), QStringLiteral("-ex"),
                              QStringLiteral("bt 40")});
            stack.waitForFinished(60000);
            // Only the frames, not gdb's notes on the threads it found.
            QStringList frames;
            for (const QString &line : QString::fromLocal8Bit(stack.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1Char('#')) && !frames.contains(line))
                    frames << line;
            }
            qWarning().noquote() << "the reader's main thread:\n" << frames.join(QLatin1Char('\n'));
        }
        return false;
    }
};

LANYU_TEST(TestFirstMinutes)
#include "tst_first_minutes.moc"
