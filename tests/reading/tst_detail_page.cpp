/*
 * Drives the reading page end to end against the sample server, a store of its own and the real
 * web engine. initTestCase creates the database, starts the server, collects every read
 * notification into m_readNotifications and stores the current app version under the overlay's
 * key. init then resets the server, removes the saved user, clears the notifications and the reach
 * override, and empties the articles table, so each case starts with no stored row. Cases open a
 * page through OpenPage and check its widgets, scripts run in its web view, the server's log per
 * message code and the stored row.
 */
#include "DetailPageFixture.h"
#include "app/AppDelegate.h"
#include "browsing/books/BooksCityViewCtr.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/DetailViewController.h"
#include "store/ArticlesHelper.h"
#include "store/ChannelsHelper.h"
#include "store/SettingValue.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/CutViews.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/ThemeSwitch.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// The version string as a number, the form stored under the overlay's key and compared once the
// overlay has shown; a string that is no number gives 0.
qint64 appVersion()
{
    return CheckVersionHelper::createAppVersion().toLongLong();
}

} // namespace

// The reading page against the sample server, a store of its own and the
// real web engine.
class TestDetailPage : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    // Read notifications posted since init, in order of arrival; cases look at the first one's
    // channel and at how many came.
    QList<Notification> m_readNotifications;

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        // The observer only appends, so a case sees every notification the page posts, including
        // repeats.
        NotificationCenter::defaultCenter().addObserver(this, kRefreshTableWhenHasRead, QVariant(),
                                                        [this](const Notification &n) { m_readNotifications << n; });
        // The newcomer overlay is the subject of its own test.
        UserDefaults::standard().setInteger(appVersion(), DetailViewController::appearVersionKey());
    }
    void init()
    {
        TQSingleton::share()->signInSerialQueue().sync([] {});
        QVERIFY(m_control.reset());
        QFile::remove(UserInfo::archivePath());
        m_readNotifications.clear();
        // Clears any network monitor a case handed to the page, also when that case returned or
        // failed before clearing it itself.
        DetailViewController::setReach(nullptr);
        // Every case starts from an empty articles table.
        bool cleared = false;
        // The delete runs asynchronously: its callback sets cleared, and the wait holds until
        // then, so no case sees rows left by the one before.
        ArticlesHelper().operationWithSql(QStringLiteral("DELETE FROM articles"), {}, Store::noOwner,
                                          [&](bool) { cleared = true; });
        QTRY_VERIFY(cleared);
    }

    void storedCompleteRowShowsWithoutAskingTheServer()
    {
        auto row = record(9001);
        row->title = QStringLiteral("澜屿港新航线开通");
        row->html = QStringLiteral("<p>第一段。</p><p>第二段&nbsp;&ldquo;引语&rdquo;</p>");
        row->sourceName = QStringLiteral("澜屿晨报");
        // The row is added and then updated, and the wait below holds until the stored copy has
        // its body, so the page finds a complete row.
        ArticlesHelper().addArticles(row, Store::noOwner);
        ArticlesHelper().updateArticles(row, Store::noOwner);
        QTRY_VERIFY(storedArticle(9001) && !storedArticle(9001)->html.isEmpty());

        OpenPage open(record(9001));
        QVERIFY(open.waitForLoad());
        DetailViewController *page = open.page;
        QCOMPARE(page->titleTextView()->text(), row->title);
        QCOMPARE(page->sourceLabel()->text(), row->sourceName);
        // The expected relative text follows from the publish time record() gives the row; a
        // future time reads as a full date instead.
        QCOMPARE(page->dateLabel()->text(), QStringLiteral("1小时前"));
        // A known channel puts its name after a dash; an unknown one leaves only the prefix.
        QCOMPARE(page->channelname()->text(), QStringLiteral("澜晨-要闻"));
        // The page's text drops tags and entities: "<p>第一段。</p><p>第二段&nbsp;&ldquo;引语&rdquo;</p>"
        // comes out as "第一段。第二段引语".
        QCOMPARE(page->text(), QStringLiteral("第一段。第二段引语"));
        QVERIFY(page->outArticles()->hasRead.isValid());
        QVERIFY(page->buttonShare()->isEnabled());
        QTRY_VERIFY(page->loadingCover()->isHidden());
        QVERIFY(page->webView()->height() > 20);
        QCOMPARE(open.script(QStringLiteral("document.getElementsByTagName('p')[0].textContent")).toString(),
                 QStringLiteral("第一段。"));

        // A complete stored row opens with nothing logged under 1023, yet one request under 1217,
        // whose body type is 0.
        QCOMPARE(m_control.log(1023).size(), 0);
        QTRY_COMPARE(m_control.log(1217).size(), 1);
        const QJsonObject hit = m_control.log(1217).at(0)[QLatin1String("envelope")][QLatin1String("body")].toObject();
        QCOMPARE(hit.value(QLatin1String("type")).toInt(), 0);
        // The read time reaches the store, and the first read notification carries channel 1 with
        // its name.
        QTRY_VERIFY(storedArticle(9001)->hasRead.isValid());
        QVERIFY(!m_readNotifications.isEmpty());
        QCOMPARE(m_readNotifications.first().object.value<Channels>().id, 1);
        QCOMPARE(m_readNotifications.first().object.value<Channels>().name, QStringLiteral("要闻"));
    }

    void futurePublishTimeShowsTheFullDate()
    {
        auto row = record(9002);
        row->title = QStringLiteral("明日预告");
        row->html = QStringLiteral("<p>预告</p>");
        row->sourceName = QStringLiteral("澜屿晚报");
        // A publish time in 2099 is in the future, so the label shows every field, "2099-05-06
        // 07:08:09".
        row->publish = QDateTime(QDate(2099, 5, 6), QTime(7, 8, 9));
        ArticlesHelper().addArticles(row, Store::noOwner);
        ArticlesHelper().updateArticles(row, Store::noOwner);
        QTRY_VERIFY(storedArticle(9002) && !storedArticle(9002)->html.isEmpty());
        OpenPage open(record(9002));
        QVERIFY(open.waitForLoad());
        QCOMPARE(open.page->dateLabel()->text(), QStringLiteral("2099-05-06 07:08:09"));
    }

    void incompleteRowIsStoredThenLoadedFromTheServer()
    {
        // A stored row without a body keeps its marks; the page loads the body.
        auto row = record(kArticle);
        row->title = QStringLiteral("列表标题");
        row->isHadPraised = 1;
        ArticlesHelper().addArticles(row, Store::noOwner);
        // Only the isHadPraised column is written, so the stored row has a mark but no body.
        ArticlesHelper().update(row, QStringLiteral("isHadPraised"), Store::noOwner);
        QTRY_VERIFY(storedArticle(kArticle) && storedArticle(kArticle)->isHadPraised == 1);

        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        DetailViewController *page = open.page;
        // Exactly one request goes out under 1023, with the article id sent as a string.
        QCOMPARE(m_control.log(1023).size(), 1);
        const QJsonObject body = m_control.log(1023).at(0)[QLatin1String("envelope")][QLatin1String("body")].toObject();
        QCOMPARE(body.value(QLatin1String("articleId")), QJsonValue(QStringLiteral("3000001001")));
        QVERIFY(page->articles()->html.contains(QLatin1String("<img")));
        QCOMPARE(page->imageCount(), 1);
        QVERIFY(!page->originalUrlLabel()->isHidden());
        // The body from the server holds one picture, shows the original link label and a related
        // area 150 high.
        QCOMPARE(page->relateView()->height(), 150);
        // The stored mark carries over to the record from the answer.
        QCOMPARE(page->articles()->isHadPraised, qint64(1));
        QTRY_VERIFY(!storedArticle(kArticle)->html.isEmpty() && storedArticle(kArticle)->hasRead.isValid());
        // The body from the server is saved without losing the stored mark, and the stored title
        // matches the page's record.
        QCOMPARE(storedArticle(kArticle)->isHadPraised, qint64(1));
        QCOMPARE(storedArticle(kArticle)->title, page->articles()->title);
        // No hit count on this path.
        QVERIFY(lanyu::test::serverRepliesSettled());
        QCOMPARE(m_control.log(1217).size(), 0);
    }

    void unstoredArticleIsStoredFirst()
    {
        // An id the store has never seen: opening it requests the body once and saves the row with
        // it.
        OpenPage open(record(kArticle + 1));
        QVERIFY(open.waitForLoad());
        QTRY_VERIFY(storedArticle(kArticle + 1) && !storedArticle(kArticle + 1)->html.isEmpty());
        QCOMPARE(m_control.log(1023).size(), 1);
    }

    void failuresShowTheEmptyStateAndATapRetries_data()
    {
        // Each row but the last sets one server fault on 1023; the last sets none and asks for id
        // 42 instead.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<qint64>("articleId");
        QTest::newRow("dropped") << QJsonObject{{"kind", "drop"}, {"msgCode", 1023}, {"count", 2}} << kArticle;
        QTest::newRow("refused") << QJsonObject{{"kind", "ret"}, {"msgCode", 1023}, {"ret", 1}} << kArticle;
        QTest::newRow("bad JSON") << QJsonObject{{"kind", "badJson"}, {"msgCode", 1023}} << kArticle;
        QTest::newRow("HTTP 500") << QJsonObject{{"kind", "http"}, {"msgCode", 1023}} << kArticle;
        QTest::newRow("wrong type") << QJsonObject{{"kind", "wrongType"}, {"msgCode", 1023}} << kArticle;
        QTest::newRow("truncated") << QJsonObject{{"kind", "truncate"}, {"msgCode", 1023}} << kArticle;
        QTest::newRow("session gone") << QJsonObject{{"kind", "ret"}, {"msgCode", 1023}, {"ret", 2}} << kArticle;
        QTest::newRow("neither result nor error") << QJsonObject{{"kind", "emptyBody"}, {"msgCode", 1023}} << kArticle;
        QTest::newRow("no item") << QJsonObject() << qint64(42);
    }
    void failuresShowTheEmptyStateAndATapRetries()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(qint64, articleId);
        // An empty fault object means the server answers normally.
        if (!fault.isEmpty())
            QVERIFY(m_control.fault(fault));
        OpenPage open(record(articleId));
        // The empty state must appear within the load timeout, with no spinner, sharing off and
        // the loading cover kept.
        QVERIFY(lanyu::test::waitFor([&] { return open.showsEmptyState(); }, kLoadTimeout));
        QVERIFY(!open.page->activityIndicator() || !open.page->activityIndicator()->isVisible());
        QVERIFY(!open.page->buttonShare()->isEnabled());
        QVERIFY(open.page->loadingCover()->isVisible());
        // With no item there is nothing for a retry to bring, so that row stops here.
        if (articleId != kArticle)
            return;
        // The tap hides the empty view at once and asks again; the retried load must succeed.
        QVERIFY(lanyu::test::click(open.page->noContentView()));
        QVERIFY(!open.page->noContentView()->isVisible());
        QVERIFY(open.waitForLoad());
        // Three requests for the drop row, whose fault covers two requests; two for every other
        // row.
        QCOMPARE(m_control.log(1023).size(), fault.value(QLatin1String("kind")) == QLatin1String("drop") ? 3 : 2);
    }

    void unknownChannelPostsAnEmptyChannel()
    {
        // Channel 999 is unknown: the label keeps only the prefix and the notification carries
        // channel id 0.
        OpenPage open(record(kArticle, 999));
        QVERIFY(open.waitForLoad());
        QCOMPARE(open.page->channelname()->text(), QStringLiteral("澜晨"));
        QVERIFY(!m_readNotifications.isEmpty());
        QCOMPARE(m_readNotifications.first().object.value<Channels>().id, 0);
    }

    void countersArriveAndNotifyAgain()
    {
        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        DetailViewController *page = open.page;
        // The hit count label starts at "0人阅读" and changes once the counters arrive, which also
        // posts a second read notification.
        QTRY_VERIFY(page->hitCountLabel()->text() != QStringLiteral("0人阅读"));
        QTRY_COMPARE(m_readNotifications.size(), 2);
        // The count is read back from the label by stripping its suffix, then compared with the
        // record and, once saved, with the store.
        const qint64 hits = page->hitCountLabel()->text().remove(QStringLiteral("人阅读")).toLongLong();
        QVERIFY(hits > 0);
        QCOMPARE(page->outArticles()->hitCount, hits);
        QVERIFY(page->praiseNumber()->text().endsWith(QStringLiteral("赞")));
        QTRY_COMPARE(storedArticle(kArticle)->hitCount, hits);
    }

    void readingPointsAfterTheLoad()
    {
        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        // The award may come a few seconds after the load, so the wait runs for up to 5000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!m_control.log(1207).isEmpty(), 5000);
        const QJsonObject award =
            m_control.log(1207).at(0)[QLatin1String("envelope")][QLatin1String("body")].toObject();
        QCOMPARE(award.value(QLatin1String("scoreType")).toVariant().toLongLong(), 2);
        QCOMPARE(award.value(QLatin1String("articleId")).toVariant().toLongLong(), kArticle);
    }

    void videoArticleOffWiFiShowsTheNetworkAlert_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("alert");
        QTest::newRow("cellular") << int(NetworkMonitor::ReachableViaCellular) << true;
        QTest::newRow("none") << int(NetworkMonitor::NotReachable) << true;
        QTest::newRow("WiFi") << int(NetworkMonitor::ReachableViaWiFi) << false;
    }
    void videoArticleOffWiFiShowsTheNetworkAlert()
    {
        QFETCH(int, status);
        QFETCH(bool, alert);
        // A monitor of its own with the row's status, handed to the page through setReach before
        // the page opens.
        NetworkMonitor monitor{QString()};
        monitor.setStatus(NetworkMonitor::Status(status));
        DetailViewController::setReach(&monitor);
        // Held time moves only by advance, so the alert's delay is stepped exactly.
        lanyu::test::TestTime time; // the alert's second runs on held time
        OpenPage open(record(kVideoArticle, 1, 3));
        QVERIFY(open.waitForLoad());
        const auto alertView = [&] { return open.window->findChild<QWidget *>(QStringLiteral("networkAlertView")); };
        // At 999 ms no alert yet; at 2000 ms in all it shows, but only off WiFi.
        time.advance(999);
        QVERIFY(!alertView());
        time.advance(1001); // well past its second
        if (!alert) {
            QVERIFY(!alertView());
            return;
        }
        // The alert covers the whole screen, and tapping its button closes it.
        QVERIFY(alertView() && alertView()->isVisible());
        QCOMPARE(alertView()->geometry(), QRect(QPoint(0, 0), Window::mainScreenSize()));
        QVERIFY(lanyu::test::click(alertView(), QStringLiteral("konwButton")));
        ADVANCE_VERIFY(!alertView());
        DetailViewController::setReach(nullptr);
    }

    void pageColoursFollowTheTheme_data()
    {
        QTest::addColumn<QString>("themeId");
        QTest::newRow("day") << "0";
        QTest::newRow("night") << "1";
    }
    void pageColoursFollowTheTheme()
    {
        QFETCH(QString, themeId);
        BSThemeManager *theme = BSThemeManager::shareThemeManager();
        // A theme change unpacks its resources, so the wait allows up to 30 s for the id to switch
        // and unpacking to end.
        theme->changeTheme(themeId);
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == themeId && !theme->isUnpacking(), 30000);
        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        // Computed styles come back as "rgb(r, g, b)", so the theme's hex colour is turned into
        // that form to compare.
        const QColor background(QLatin1Char('#') + BSThemeManager::colorStrWithColorUse(NewsContent_bg));
        QCOMPARE(
            open.script(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
            QStringLiteral("rgb(%1, %2, %3)").arg(background.red()).arg(background.green()).arg(background.blue()));
        // By night the paragraph takes the theme's body text colour; by day a fixed 0x33, 0x33,
        // 0x2e, which reads as "rgb(51, 51, 46)".
        const QColor text =
            themeId == QLatin1String("1")
                ? QColor(QLatin1Char('#') + BSThemeManager::colorStrWithColorUse(NewsContent_body_textColor))
                : QColor(0x33, 0x33, 0x2e);
        QCOMPARE(
            open.script(QStringLiteral("getComputedStyle(document.getElementsByTagName('p')[0]).color")).toString(),
            QStringLiteral("rgb(%1, %2, %3)").arg(text.red()).arg(text.green()).arg(text.blue()));
        // Back to the day theme, so later cases start from it.
        theme->changeTheme(QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == QLatin1String("0"), 30000);
    }

    void linksOpenTheInAppWebPageNotTheArticleView()
    {
        // The in-app web page is another area's screen: a stand-in records the push.
        QPointer<ViewController> opened;
        int made = 0;
        // The factory counts each scene it makes and keeps a guarded pointer to the last one; the
        // previous factory is put back at the end.
        const Storyboard::Factory previous =
            Storyboard::replaceScene(SceneName::MRScanWebViewController, [&opened, &made] {
                ++made;
                opened = new ViewController;
                return opened.data();
            });
        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        // A fixed link at the top left, 200 by 80, so the click at (50, 40) lands on it whatever
        // the page scrolled to.
        open.script(QStringLiteral("var a=document.createElement('a');a.href='http://127.0.0.1:9/x';a.id='l';"
                                   "a.textContent='x';a.style='position:fixed;left:0;top:0;width:200px;height:80px;"
                                   "display:block;z-index:99999';document.body.appendChild(a);true"));
        // The page's own clicks open nothing: the reader taps the link. The
        // page's click goes elsewhere, so that the tap's page shows it opened nothing before.
        open.script(QStringLiteral("var l=document.getElementById('l');l.href='http://127.0.0.1:9/by-script';"
                                   "l.click();l.href='http://127.0.0.1:9/x';true"));
        // A click made by the page's own script must open nothing, and the href is set back before
        // the reader's tap.
        QVERIFY(!opened);
        // A real mouse click on the view's surface, inside the link's box.
        QTest::mouseClick(open.page->webView()->surface(), Qt::LeftButton, {}, QPoint(50, 40));
        QTRY_VERIFY(opened);
        // One tap makes exactly one scene, and it gets the link's address and is pushed on top.
        QCOMPARE(made, 1);
        QCOMPARE(opened->value(QStringLiteral("url")).toString(), QStringLiteral("http://127.0.0.1:9/x"));
        QCOMPARE(open.page->navigationController()->topViewController(), opened.data());
        // The article stays where it was.
        QVERIFY(open.script(QStringLiteral("document.getElementById('l') !== null")).toBool());
        Storyboard::replaceScene(SceneName::MRScanWebViewController, previous);
    }

    // The article view goes to no address given to it but its own page's:
    // not a file (the cached video comes through the view's own scheme), not
    // the web. (The engine asks about such addresses only when the app gives
    // them; a page's own script cannot reach a file at all.)
    void articleViewGoesNowhereElse_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("web") << QStringLiteral("http://127.0.0.1:9/elsewhere.html");
    }
    void articleViewGoesNowhereElse()
    {
        QFETCH(QString, target);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("local.html")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("<p>local file</p>") > 0);
        file.close();
        // A local file written to a temporary folder, or an address on the web, by row.
        const QUrl address = target == QLatin1String("file") ? QUrl::fromLocalFile(file.fileName()) : QUrl(target);

        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        const QString text = open.script(QStringLiteral("document.body.textContent")).toString();
        // The page's answers, as the engine has them.
        struct Answers : WebViewDelegate
        {
            DetailViewController *page = nullptr;
            QList<QPair<QUrl, bool>> given;
            bool webView(WebView *view, const QUrl &url, WebNavigationType type) override
            {
                const bool accepted = page->webView(view, url, type);
                given.append({url, accepted});
                return accepted;
            }
        } answers;
        answers.page = open.page;
        WebView *view = open.page->webView();
        // The recorder stands between the engine and the page until the page is made the delegate
        // again at the end.
        view->setDelegate(&answers);
        view->loadRequest(address);
        QTRY_VERIFY(!answers.given.isEmpty());
        // The first question is about the given address, and the page refuses it.
        QCOMPARE(answers.given.first().first, address);
        QVERIFY(!answers.given.first().second);
        // The shown body, the view's address, the absent empty state and the top of the stack all
        // stay as before the request.
        QCOMPARE(open.script(QStringLiteral("document.body.textContent")).toString(), text);
        QVERIFY(view->url() != address);
        QVERIFY(!open.showsEmptyState());
        QCOMPARE(open.page->navigationController()->topViewController(), open.page.data());
        view->setDelegate(open.page);
    }

    // The overlay's two hints show whole and apart on every phone, the
    // smallest too.
    void newcomerOverlayOncePerVersion_data() { lanyu::test::addPhoneRows(); }
    void newcomerOverlayOncePerVersion()
    {
        QFETCH(QSize, screen);
        // A stored version of 0 differs from the current one, so the overlay shows.
        UserDefaults::standard().setInteger(0, DetailViewController::appearVersionKey());
        {
            // The inner scope closes the page before the stored version is checked.
            OpenPage open(record(kArticle), screen);
            QVERIFY(open.waitForLoad());
            QVERIFY(open.page->mask());
            // The overlay sits on the window with two clear areas, and nothing in it may be cut
            // off.
            QCOMPARE(open.page->mask()->clearBoundsArray().size(), 2);
            QCOMPARE(open.page->mask()->parentWidget(), open.window.get());
            QTRY_VERIFY(open.page->loadingCover()->isHidden());
            lanyu::test::expectNothingCut(open.page->mask(), QStringLiteral("the reading page's overlay"));
            lanyu::test::grabScreenshot(open.window.get(),
                                        QStringLiteral("reading-newcomer-overlay-%1").arg(screen.width()));
        }
        // Once shown, the overlay stores the current version, so the next opening shows no mask.
        QCOMPARE(UserDefaults::standard().integerForKey(DetailViewController::appearVersionKey()), appVersion());
        OpenPage again(record(kArticle));
        QVERIFY(again.waitForLoad());
        QVERIFY(!again.page->mask());
    }

    // The page's way back, by day and by night: a click on its back control
    // pops it off the stack it was pushed on.
    void backControlPopsThePage_data() { lanyu::test::addThemeRows(); }
    void backControlPopsThePage()
    {
        QFETCH(QString, theme);
        QVERIFY(lanyu::test::switchTheme(theme));
        OpenPage open(record(kArticle));
        QVERIFY(open.waitForLoad());
        QTRY_VERIFY(open.page->loadingCover()->isHidden());
        QPushButton *back = open.page->topBar()->backButton();
        QVERIFY(back->isVisible());
        lanyu::test::grabScreenshot(open.window.get(),
                                    QStringLiteral("reading-back") + lanyu::test::themeSuffix(theme));

        // A tap at the centre of the back button, mapped into the window's coordinates.
        Finger(open.window.get()).tap(back->mapTo(open.window.get(), back->rect().center()));
        // The page is gone and the stack holds only what it was pushed on.
        QTRY_VERIFY(!open.page);
        QCOMPARE(open.nav()->viewControllers().size(), 1);
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("0")));
    }

    void closedPageLeavesItsWebViewBlankForTheNext()
    {
        // The first article carries a video, to check that a closed page leaves none of it behind.
        storeCompleteRow(9101, QStringLiteral("港区视频"),
                         QStringLiteral("<p>视频报道。</p><video src='http://127.0.0.1:9/clip.mp4'></video>"));
        storeCompleteRow(9102, QStringLiteral("第二篇"), QStringLiteral("<p>第二篇正文。</p>"));
        OpenPage open(record(9101));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> webView = open.page->webView();
        // Popped without animation, so the page can be destroyed at once.
        open.nav()->popViewController(false);
        QTRY_VERIFY(!open.page);

        // Waiting in the window, on an empty document: the closed article
        // (and its video) is gone. Out of sight until its renderer has
        // answered, hidden from then on.
        QVERIFY(webView);
        QCOMPARE(webView->parentWidget(), open.window.get());
        // Until its renderer has answered, the left view is hidden or has no size.
        QVERIFY(webView->isHidden() || webView->size().isEmpty());
        // The same view becomes the window's ready spare within the load timeout.
        QVERIFY(lanyu::test::waitFor([&] { return DetailWebViewPool::readySpare(open.window.get()) == webView.data(); },
                                     kLoadTimeout));
        QVERIFY(webView->isHidden());
        // The spare holds an empty document: no video, no text.
        QTRY_COMPARE(scriptIn(webView, QStringLiteral("document.getElementsByTagName('video').length")).toInt(), 0);
        QCOMPARE(scriptIn(webView, QStringLiteral("document.body ? document.body.textContent : ''")).toString(),
                 QString());

        // The next page takes the spare over, shows it and loads its own body into it.
        QPointer<DetailViewController> next = pushPage(open.nav(), record(9102));
        QVERIFY(lanyu::test::waitFor([&] { return next && !next->relateView()->isHidden(); }, kLoadTimeout));
        QCOMPARE(next->webView(), webView.data());
        QVERIFY(webView->isVisible());
        QCOMPARE(scriptIn(webView, QStringLiteral("document.getElementsByTagName('p')[0].textContent")).toString(),
                 QStringLiteral("第二篇正文。"));
        // The empty document and this article: the closed one is no entry.
        QCOMPARE(webView->historyCount(), 2);
    }

    // The slider offers 80 to 150 percent; anything else stored reads as 100.
    void storedFontSizeOutsideTheSliderReadsAsNormal_data()
    {
        // Bounds 80 and 150 are kept; 0, values just outside, negative, huge, infinite and NaN all
        // read as 100.
        QTest::addColumn<float>("stored");
        QTest::addColumn<float>("used");
        QTest::newRow("none chosen") << 0.0f << 100.0f;
        QTest::newRow("smallest") << 80.0f << 80.0f;
        QTest::newRow("chosen") << 120.0f << 120.0f;
        QTest::newRow("largest") << 150.0f << 150.0f;
        QTest::newRow("below") << 79.0f << 100.0f;
        QTest::newRow("above") << 151.0f << 100.0f;
        QTest::newRow("negative") << -120.0f << 100.0f;
        QTest::newRow("huge") << 1e38f << 100.0f;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 100.0f;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 100.0f;
    }
    void storedFontSizeOutsideTheSliderReadsAsNormal()
    {
        QFETCH(float, stored);
        QFETCH(float, used);
        SettingValue settings;
        settings.fontSize = stored;
        // The setting is written before the page is made, and its view loaded without a window, so
        // fontSize reads what was stored.
        QVERIFY(SettingValue::writeSettingValue(settings));
        std::unique_ptr<ViewController> page(Storyboard::instantiate(SceneName::DetailViewController));
        auto *detail = qobject_cast<DetailViewController *>(page.get());
        detail->setOutArticles(record(9105));
        detail->view();
        QCOMPARE(detail->fontSize(), used);
        // The size script built from the page's value must equal the one built from the expected
        // value.
        QCOMPARE(DetailPageHtml::textSizeScript(detail->fontSize()), DetailPageHtml::textSizeScript(used));
        // The saved settings file is removed so later cases read no chosen size.
        QFile::remove(SettingValue::archivePath());
    }

    // The collect button shows the stored mark.
    void collectedArticleKeepsItsMark()
    {
        storeCompleteRow(9106, QStringLiteral("已收藏"), QStringLiteral("<p>正文。</p>"));
        auto row = storedArticle(9106);
        // The collect time is set to now and only that column is written; the wait holds until the
        // store has it.
        row->iscollect = QDateTime::currentDateTime();
        ArticlesHelper().update(row, QStringLiteral("iscollect"), Store::noOwner);
        QTRY_VERIFY(storedArticle(9106)->iscollect.toSecsSinceEpoch() > 0);
        OpenPage open(record(9106));
        // The window must be exposed before the load is awaited and the cover hidden; then the
        // like button shows the mark.
        QVERIFY(QTest::qWaitForWindowExposed(open.window.get()));
        QVERIFY(open.waitForLoad());
        QTRY_VERIFY(open.page->loadingCover()->isHidden());
        QVERIFY(open.page->buttonLike()->isChecked());
    }

    // The book store, opened from the side menu and left, leaves the home
    // behind the menu; a reading page opened afterwards still hides the bar
    // over its title block.
    void barStaysHiddenAfterTheBookStore()
    {
        storeCompleteRow(9104, QStringLiteral("书城之后"), QStringLiteral("<p>正文。</p>"));
        UserDefaults &defaults = UserDefaults::standard();
        // Both guide keys get the current app version, as initTestCase does for the overlay's key.
        for (const char *guide :
             {BSMenuViewController::kGuideVersionKey, SUNSlideSwitchDemoViewController::kGuideVersionKey})
            defaults.setObject(CheckVersionHelper::appVersion(), QString::fromLatin1(guide));
        Window window;
        window.makeKeyAndVisible();
        NavigationController *centre = nullptr;
        // buildHomeTree returns the outer stack and fills centre with the inner one that pages are
        // pushed on.
        auto *outer = qobject_cast<NavigationController *>(AppDelegate::buildHomeTree(&centre));
        QVERIFY(outer && centre);
        window.setRootViewController(outer);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *container = qobject_cast<TQSideMenuViewController *>(outer->viewControllers().value(0));
        auto *menu = qobject_cast<BSMenuViewController *>(container->leftViewController());
        QVERIFY(menu);

        container->showLeft();
        QTRY_VERIFY(container->isOpen());
        QTRY_VERIFY(!menu->listData().isEmpty());
        // The menu row with the bookCenter identifier; row stays -1 when no entry has it.
        int row = -1;
        for (int i = 0; i < menu->listData().size(); ++i)
            if (menu->listData().at(i).identifiter == QLatin1String("bookCenter"))
                row = i;
        auto *cell = static_cast<BSMenuTableViewCell *>(menu->tableView()->cellForRowAtIndexPath({0, row}));
        QVERIFY(cell);
        Finger(&window).tap(cell->mapTo(&window, cell->rect().center()));
        // The book store must reach the top and its transition end before its back control is
        // clicked.
        QTRY_VERIFY(qobject_cast<BooksCityViewCtr *>(outer->topViewController()));
        QTRY_VERIFY(!outer->isInTransition());
        QVERIFY(lanyu::test::click(&window, QStringLiteral("booksBack")));
        // Back to one controller, its transition over, and the side menu closed, before any page
        // opens.
        QTRY_COMPARE(outer->viewControllers().size(), 1);
        QTRY_VERIFY(!outer->isInTransition());
        container->closeLeft();
        QTRY_VERIFY(!container->isOpen());

        // Two openings, so the second one also keeps both bars hidden.
        for (int opening = 0; opening < 2; ++opening) {
            QPointer<DetailViewController> page = pushPage(centre, record(9104));
            QVERIFY(lanyu::test::waitFor([&] { return page && !page->relateView()->isHidden(); }, kLoadTimeout));
            QVERIFY(centre->isNavigationBarHidden());
            QVERIFY(!centre->navigationBar()->isVisible());
            QVERIFY(!outer->navigationBar()->isVisible());
            centre->popViewController(false);
            QTRY_VERIFY(!page);
        }
    }

    void preparedWebViewServesTheFirstPage()
    {
        storeCompleteRow(9103, QStringLiteral("预备"), QStringLiteral("<p>预备正文。</p>"));
        Window window;
        window.setRootViewController(new NavigationController(new ViewController));
        window.makeKeyAndVisible();
        // prepareWebView puts a spare view directly under the window; a second call adds no other.
        DetailViewController::prepareWebView();
        const QPointer<WebView> spare = window.findChild<WebView *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(spare);
        DetailViewController::prepareWebView(); // one is enough
        QCOMPARE(window.findChildren<WebView *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        auto *nav = static_cast<NavigationController *>(window.rootViewController());
        QPointer<DetailViewController> page = pushPage(nav, record(9103));
        QVERIFY(lanyu::test::waitFor([&] { return page && !page->relateView()->isHidden(); }, kLoadTimeout));
        // The first page pushed uses that spare and loads its body into it.
        QCOMPARE(page->webView(), spare.data());
        QCOMPARE(scriptIn(spare, QStringLiteral("document.getElementsByTagName('p')[0].textContent")).toString(),
                 QStringLiteral("预备正文。"));
    }
};

LANYU_TEST(TestDetailPage)
#include "tst_detail_page.moc"
