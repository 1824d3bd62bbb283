/*
 * Checks that a channel downloaded offline can still be read after the fixture server stops. The
 * test cache is installed, the reading page's first-appearance version is preset, and the server
 * is started with its store before anything runs. The single test runs a download of one channel
 * to its end and stops the server. It then reads the channel's stored first page and opens the
 * detail page on a stored row that has pictures. It passes once every picture in that page's web
 * view has loaded, and a screenshot is taken.
 */
#include "OfflineFixture.h"

#include "net/CheckVersionHelper.h"
#include "net/LocalUrlCache.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "store/VqDBManager.h"
#include "support/ScreenDriver.h"
#include "support/StoredArticles.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"
#include "util/HtmlParser.h"

#include <memory>

using namespace lanyu::test;

// What the offline download stored is read with the server gone: the
// channel's rows, the article's body and its pictures through the URL cache.
class TestOfflineReading : public QObject
{
    Q_OBJECT
    AppServerFixture m_server;

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the server starts and before any page loads, so the URL cache is in
        // place for every request the test makes.
        LocalUrlCache::install();
        // The reading page's newcomer overlay is its own test's subject.
        UserDefaults::standard().setInteger(
            CheckVersionHelper::createAppVersion().toLongLong(),
            QStringLiteral("TESSIO_DEFAULT_STORED_DETAILVIEWCONTROLLER_APPEAR_VERSION"));
        // A failed QVERIFY in initTestCase skips every test in the class.
        QVERIFY(m_server.startWithStore());
        QVERIFY(m_server.freshReader());
    }

    void aDownloadedChannelReadsWithoutTheServer()
    {
        DownloadState state;
        ScheduleRecorder recorder;
        // The reading test uses mode 0, while the screens tests use mode 1 in their init.
        setMode(0);
        // first() needs a non-empty list, so the fixture must hold at least one subscribed channel
        // with articles.
        const int channel = subscribedChannelsWithArticles(m_server).first();
        // Only this channel is switched on, so the run downloads just this channel.
        switchOnOnly({channel});
        startRun(state);
        // The recorder reports the run's end; the run gets at most 60 s.
        QVERIFY(QTest::qWaitFor([&] { return recorder.ended(); }, 60000));

        // The server is stopped before any reading, so the rows, body and pictures that follow can
        // only come from what the run stored.
        m_server.server().stop();

        ArticlesList rows;
        QVERIFY(storedFirstPage(channel, &rows));
        // The stored first page must hold exactly 20 rows.
        QCOMPARE(rows.size(), 20);
        ArticlesPtr withPictures;
        // std::as_const keeps the range-for from detaching the implicitly shared list.
        for (const ArticlesPtr &row : std::as_const(rows)) {
            if (!HtmlParser::parserImgSrc(row->html).isEmpty()) {
                withPictures = row;
                break;
            }
        }
        // Fails when no stored row has an img src in its html.
        QVERIFY(withPictures);

        // The reading page of the stored row, with its pictures.
        Window window;
        auto *home = new ViewController;
        auto *nav = new NavigationController(home);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        ViewController *page = Storyboard::instantiate(SceneName::DetailViewController);
        QVERIFY(page);
        // The page gets a new Articles object that carries only ids and the channel, so its body
        // has to be looked up from storage.
        auto outArticles = Articles::create();
        outArticles->id = withPictures->id;
        outArticles->articleId = withPictures->id;
        outArticles->channelId = channel;
        // The article is handed over through the page's "outArticles" property, not through a
        // typed setter.
        page->setValue(QStringLiteral("outArticles"), QVariant::fromValue(outArticles));
        nav->pushViewController(page, false);
        WebView *web = nullptr;
        // Polls until the page's view has a WebView child and keeps it in web for the script
        // checks.
        QVERIFY(waitFor([&] { return (web = page->view()->findChild<WebView *>()) != nullptr; }, 20000));
        // The number of img srcs in the stored html, e.g. 3, is the image count the page must
        // report.
        const int expected = int(HtmlParser::parserImgSrc(withPictures->html).size());
        QString widths;
        // The whole check is retried for up to 60 s, because pictures finish loading at different
        // times.
        QVERIFY(waitFor(
            [&] {
                bool done = false;
                // The script returns the image count as a string only when every image is complete
                // and has a nonzero natural width; otherwise it returns an empty string.
                web->evaluateJavaScript(
                    QStringLiteral("Array.from(document.images).every(i => i.complete && i.naturalWidth > 0) ? "
                                   "String(document.images.length) : ''"),
                    [&](const QVariant &v) {
                        widths = v.toString();
                        done = true;
                    });
                // evaluateJavaScript answers through a callback, so this inner wait blocks up to 5
                // s for done before widths is compared.
                waitFor([&] { return done; }, 5000);
                // With 3 expected images, this passes only when the script returned "3" (all 3
                // loaded).
                return widths == QString::number(expected);
            },
            60000));
        // The page has laid itself out before it goes.
        QVERIFY(waitFor([&] { return page->view()->findChild<QWidget *>(QStringLiteral("relateView"))->isVisible(); },
                        20000));
        grabScreenshot(&window, QStringLiteral("offline_reading_without_server"));
    }
};

// Registers the class with the test runner; the .moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
LANYU_TEST(TestOfflineReading)
#include "tst_offline_reading.moc"
