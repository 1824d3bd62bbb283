/*
 * Takes screenshots of the reading page for three articles, first in the day theme and then after
 * switching to theme "1". shootAll stores a text article locally and names two sample-server
 * articles by id. shoot opens each one in a fresh window and navigation controller, then waits
 * until the page is fully at rest before grabbing. Both runs hand the page a network monitor that
 * reports a cellular connection, and take it back afterwards.
 */
#include "DetailPageFixture.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "support/AppServerFixture.h"
#include "support/ScreenAtRest.h"
#include "support/ScreenDriver.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QTest>

// Screenshots of the reading page: a text article, one with pictures and a
// video article (with its network alert), by day and by night.
class TestReadingGallery : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

    void shoot(const ArticlesPtr &article, const QString &name)
    {
        Window window;
        auto *nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        // Counted before the page opens, so the wait below sees exactly the one award this opening
        // brings.
        const qsizetype awarded = awardsOf(m_control, 2).size();
        auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
        page->setOutArticles(article);
        nav->pushViewController(page, false);
        QVERIFY(lanyu::test::waitFor([&] { return !page->relateView()->isHidden(); }, 60000));
        // Pictures arrive after the text; the fade-in ends; the reading points' toast comes and
        // goes; a video's network alert is up.
        QVERIFY(lanyu::test::waitFor(
            [&] {
                // An image's complete flag is true once it has loaded or failed, so the shot is
                // never taken with pictures half drawn.
                return scriptIn(page->webView(), QStringLiteral("Array.from(document.images).every("
                                                                "function (i) { return i.complete; })"))
                    .toBool();
            },
            30000));
        QTRY_VERIFY(page->loadingCover()->isHidden());
        QTRY_COMPARE(awardsOf(m_control, 2).size(), awarded + 1);
        QVERIFY(lanyu::test::serverRepliesSettled());
        // Only a type 3 article, the video, waits for the network alert.
        if (article->type == 3)
            QTRY_VERIFY(window.findChild<QWidget *>(QStringLiteral("networkAlertView")));
        // A HUD or a running animation would make the screenshot differ from run to run.
        QTRY_VERIFY(lanyu::test::noHudShownIn(&window) && lanyu::test::noAnimationRunsIn(&window));
        QVERIFY(!lanyu::test::grabScreenshot(&window, name).isEmpty());
    }

    void shootAll(const QString &theme)
    {
        auto text = Articles::create();
        text->id = text->articleId = 9901;
        text->channelId = 2;
        text->title = QStringLiteral("澜屿港区夜间公交线路下月起延长运营时间");
        text->sourceName = QStringLiteral("澜屿晨报");
        text->publish = QDateTime::currentDateTime().addSecs(-2 * 3600);
        text->html = QStringLiteral(
            "<p>记者从市交通运输局获悉，为方便市民夜间出行，港区三条夜间公交线路将自下月一日起延长运营时间，"
            "末班车发车时间由晚上十一点推迟至凌晨零点半。</p>"
            "<p>据介绍，此次调整涉及N3、N5和N8路，沿线覆盖渔人码头、老城步行街和新港客运站等夜间客流较大的站点。"
            "调整后，高峰时段发车间隔将缩短至十五分钟。</p>"
            "<p><strong>市民可通过站牌和官方渠道查询最新时刻表。</strong></p>"
            "<p>交通部门表示，将根据运营情况继续优化线路，并在重大节假日期间加开临时班次。</p>");
        // The article is added and then updated in the store. The wait below holds until its HTML
        // can be read back from the store.
        ArticlesHelper().addArticles(text, Store::noOwner);
        ArticlesHelper().updateArticles(text, Store::noOwner);
        QTRY_VERIFY(storedArticle(9901) && !storedArticle(9901)->html.isEmpty());

        auto pictures = Articles::create();
        // These two articles are not stored beforehand; only the id, the channel and, for the
        // video, type 3 are set.
        pictures->id = pictures->articleId = 3000001002LL; // two pictures
        pictures->channelId = 1;
        auto video = Articles::create();
        video->id = video->articleId = 3000001010LL;
        video->channelId = 1;
        video->type = 3;

        shoot(text, QStringLiteral("reading-text-%1").arg(theme));
        shoot(pictures, QStringLiteral("reading-pictures-%1").arg(theme));
        shoot(video, QStringLiteral("reading-video-%1").arg(theme));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        // The current app version is stored under the page's appear-version key before any page
        // opens.
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailViewController::appearVersionKey());
    }

    void day()
    {
        // A monitor with an empty name, set to cellular. Under it the video article shows the
        // network alert that shoot waits for.
        NetworkMonitor cellular{QString()};
        cellular.setStatus(NetworkMonitor::ReachableViaCellular);
        DetailViewController::setReach(&cellular);
        shootAll(QStringLiteral("day"));
        // Cleared before the local monitor goes out of scope.
        DetailViewController::setReach(nullptr);
    }

    void night()
    {
        BSThemeManager *theme = BSThemeManager::shareThemeManager();
        theme->changeTheme(QStringLiteral("1"));
        // The theme change completes later. The wait holds, for up to 30 seconds, until the id
        // reads "1" and unpacking has finished.
        QTRY_VERIFY_WITH_TIMEOUT(theme->themeId() == QLatin1String("1") && !theme->isUnpacking(), 30000);
        NetworkMonitor cellular{QString()};
        cellular.setStatus(NetworkMonitor::ReachableViaCellular);
        DetailViewController::setReach(&cellular);
        shootAll(QStringLiteral("night"));
        DetailViewController::setReach(nullptr);
        // Back to theme "0", so later cases see the day theme.
        theme->changeTheme(QStringLiteral("0"));
    }
};

LANYU_TEST(TestReadingGallery)
#include "tst_reading_gallery.moc"
