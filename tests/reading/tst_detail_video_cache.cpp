/*
 * Drives the reading page's video control against the sample server's video, with m_control
 * serving the media, logging requests and injecting delays, truncations and reply faults. Each
 * case stores an article whose body holds one video, opens it, waits for the control to read as
 * the download control, clicks it, then follows the download through the HUD log, the case's
 * DownloadState, the file in the video cache folder and scripts run in the page. init clears the
 * cache folder and the HUDs and makes a fresh DownloadState, so cases share no files or downloads;
 * cleanup drops that state and returns to theme 0.
 */
#include "DetailPageFixture.h"

#include "common/DownloadState.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/FileDownload.h"
#include "reading/DetailPageHtml.h"
#include "reading/detail/DetailListening.h"
#include "reading/detail/DetailVideoCache.h"
#include "store/VqDBManager.h"
#include "support/HudLog.h"
#include "support/ScreenAtRest.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using lanyu::test::click;
using lanyu::test::waitFor;

// The reading page's video cache against the sample server's video.
class TestDetailVideoCache : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    // Collects the HUD texts shown during a case; init clears it.
    lanyu::test::HudLog m_huds;
    // Made anew for each case; the page's downloads show in its flag and in its operation map,
    // keyed by article id.
    std::unique_ptr<DownloadState> m_state;

    // The sample video's full URL; a query gives a distinct URL with the same last path component.
    QString video(const QString &query = {})
    {
        return m_control.server().baseUrl().toString() + QStringLiteral("media/video/lanyu-harbour.webm") + query;
    }
    // A stored video article whose body plays `src` (its player fetches
    // nothing before it is played) with a picture of the server's.
    ArticlesPtr videoArticle(qint64 id, const QString &src)
    {
        // The poster comes from the server's article images, named by the id, so the page's
        // picture is fetched over the web even when the video plays from the cache.
        storeCompleteRow(id, QStringLiteral("视频%1").arg(id),
                         QStringLiteral("<p>港口</p><p><video src=\"%1\" preload=\"none\" controls=\"controls\" "
                                        "poster=\"%2images/article/%3_1.jpg\"></video></p>")
                             .arg(src, m_control.server().baseUrl().toString())
                             .arg(id));
        return record(id, 1, 3);
    }
    // The page plays the video from the cached file, through the app, and
    // shows the video's picture, which comes from the web.
    static bool playsFromTheCacheWithItsPicture(const OpenPage &open)
    {
        // A src on the lanyu-page scheme means the video is served through the app rather than the
        // web.
        if (!open.script(QStringLiteral("document.querySelector('video').src"))
                 .toString()
                 .startsWith(QLatin1String("lanyu-page:")))
            return false;
        // preload was none, so the video is told to load its metadata now, and the poster is
        // loaded into an Image kept on window.
        open.script(QStringLiteral("(function(){var v=document.querySelector('video');v.preload='metadata';v.load();"
                                   "window.poster=new Image();window.poster.src=v.poster;})()"));
        // Up to 30 seconds for metadata with a positive duration and a poster that completed with
        // a width, since an image that fails to load also completes, with width 0.
        return waitFor(
            [&] {
                return open
                    .script(QStringLiteral("(function(){var v=document.querySelector('video');"
                                           "return v.readyState>=1&&v.duration>0&&window.poster.complete&&"
                                           "window.poster.naturalWidth>0;})()"))
                    .toBool();
            },
            30000);
    }
    // Where the cache keeps the file for src, by the page's own folder and naming rules.
    static QString cached(const QString &src)
    {
        return QDir(DetailPageHtml::videoCacheFolder()).filePath(DetailPageHtml::videoCacheFileName(src));
    }
    static DetailVideoCache *cacheOf(const OpenPage &open) { return open.page->findChild<DetailVideoCache *>(); }
    // Counts the server's logged requests under /media/video/, to tell whether a case fetched the
    // video.
    int videoRequests()
    {
        int n = 0;
        for (const QJsonValue &entry : m_control.requests())
            n += entry[QStringLiteral("path")].toString().startsWith(QLatin1String("/media/video/")) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailViewController::appearVersionKey());
    }

    void init()
    {
        m_huds.clear();
        QVERIFY(m_control.reset());
        // No reading points: their toast would take the place of the HUD.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("ret"), 1207, {{"count", 1000}, {"ret", 1}})));
        m_state = std::make_unique<DownloadState>();
        // Each case starts without files cached by an earlier one.
        Sandbox::removeTree(DetailPageHtml::videoCacheFolder());
    }

    void cleanup()
    {
        m_state.reset();
        // Cases with theme rows switch the theme; the next case starts back in theme 0.
        QVERIFY(lanyu::test::switchTheme(QStringLiteral("0")));
    }

    // Runs once per theme row, with screenshots named by theme.
    void aVideoDownloadsOnceAndThePagePlaysItFromTheCache_data() { lanyu::test::addThemeRows(); }

    void aVideoDownloadsOnceAndThePagePlaysItFromTheCache()
    {
        QFETCH(QString, theme);
        QVERIFY(lanyu::test::switchTheme(theme));
        const QString src = video();
        OpenPage open(videoArticle(7100001, src));
        QVERIFY(open.waitForLoad());
        // The control reading this text marks it as the video's download control.
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }));
        // The page's fade-in ended.
        QTRY_VERIFY(open.page->loadingCover()->isHidden() && lanyu::test::noAnimationRunsIn(open.window.get()));
        lanyu::test::grabScreenshot(open.window.get(),
                                    QStringLiteral("detail_video_control") + lanyu::test::themeSuffix(theme));
        QVERIFY(click(open.page->speakButton()));
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("停止"));
        // The click started a download recorded in the case's DownloadState.
        QVERIFY(m_state->isDownloadVideo);
        // The control is the video's here: the tap read nothing aloud.
        QVERIFY(!open.page->listening()->isSpeaking());

        QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 30000));
        QVERIFY(QFileInfo(cached(src)).size() > 0);
        // A finished download leaves no operation in the map.
        QVERIFY(m_state->downloadVideoOperationDic.isEmpty());
        // The page was loaded again from the file, its picture kept.
        QVERIFY(waitFor(
            [&] {
                // Waits for the reloaded page to point its video away from the web address.
                return !open.script(QStringLiteral("document.querySelector('video').src"))
                            .toString()
                            .startsWith(QLatin1String("http"));
            },
            30000));
        QVERIFY(playsFromTheCacheWithItsPicture(open));
        lanyu::test::grabScreenshot(open.window.get(),
                                    QStringLiteral("detail_video_cached") + lanyu::test::themeSuffix(theme));
        // After the download the control reads as it did before the click.
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("下载"));
    }

    // A video folder that is a link to a folder elsewhere is replaced by a
    // real one before the download writes: nothing lands outside the home.
    void aDownloadNeverGoesThroughALinkedFolder()
    {
        QTemporaryDir outside;
        QFile keep(outside.filePath("keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // The cache folder's path is made a link to a temporary folder holding one file.
        QVERIFY(QFile::link(outside.path(), DetailPageHtml::videoCacheFolder()));
        const QString src = video();
        OpenPage open(videoArticle(7100003, src));
        QVERIFY(open.waitForLoad());
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }));
        QVERIFY(click(open.page->speakButton()));
        QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 30000));
        // The outside folder still holds only its own file after the download.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"keep.txt"});
        QVERIFY(!QFileInfo(DetailPageHtml::videoCacheFolder()).isSymLink());
        QVERIFY(QFileInfo(cached(src)).size() > 0);
    }

    void aCachedFileIsShownWithNoRequest()
    {
        const QString src = video();
        // A four-byte file under the cached name; its content is no video, yet the click still
        // reports success without fetching.
        QDir().mkpath(DetailPageHtml::videoCacheFolder());
        QFile file(cached(src));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("webm");
        file.close();
        OpenPage open(videoArticle(7100002, src));
        QVERIFY(open.waitForLoad());
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }));
        QVERIFY(click(open.page->speakButton()));
        QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 10000));
        // No video request reached the server.
        QCOMPARE(videoRequests(), 0);
    }

    // Two articles of one video: the second renders from the file the first
    // cached, and its control is the video's all the same, however its opener
    // typed the row (a push message gives none): a tap shows the page again at
    // once and the success HUD a second later, with no request.
    void aSecondArticleOfACachedVideoHasTheVideoControl_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::newRow("video row") << qint64(3);
        QTest::newRow("row without its type") << qint64(0);
    }
    void aSecondArticleOfACachedVideoHasTheVideoControl()
    {
        QFETCH(qint64, type);
        const QString src = video();
        {
            // The first page closes at the end of this block, after its download has finished.
            OpenPage first(videoArticle(7100006, src));
            QVERIFY(first.waitForLoad());
            QVERIFY(waitFor([&] { return first.page->speakLabel()->text() == QStringLiteral("下载"); }));
            QVERIFY(click(first.page->speakButton()));
            QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 30000));
        }
        // Baselines, so the second page's HUD and requests are measured alone.
        m_huds.clear();
        const int requests = videoRequests();

        ArticlesPtr second = videoArticle(7100007, src);
        // Row 0 leaves the type unset, as a push message would; the other row keeps the video
        // type.
        second->type = type;
        OpenPage open(second);
        QVERIFY(open.waitForLoad());
        QVERIFY(playsFromTheCacheWithItsPicture(open));
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }));
        // The page's cache is armed though the video is already on disk.
        QVERIFY(cacheOf(open)->isArmed());

        // The title block's listenButtonShown signal marks the page being built again.
        QSignalSpy rebuilt(open.page->titleBlock(), &DetailTitleBlock::listenButtonShown);
        QVERIFY(click(open.page->speakButton()));
        // The page loads again at once; the HUD follows.
        QVERIFY(!m_huds.texts.contains(QStringLiteral("视频已经缓存成功")));
        QVERIFY(!open.page->listening()->isSpeaking());
        QVERIFY(waitFor([&] { return !rebuilt.isEmpty(); }, 30000));
        QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 10000));
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("下载"));
        // The second article took nothing more from the server.
        QCOMPARE(videoRequests(), requests);
    }

    void aSecondPagePausesTheFirstAndTheFirstResumesLater()
    {
        // The video answers slowly, so that both downloads are under way.
        QVERIFY(m_control.fault(
            serverFault(QStringLiteral("delay"), 0, {{"path", "/media/video/"}, {"delayMs", 8000}, {"count", 50}})));
        const QString first = video();
        // Same last component, yet the assert below needs distinct cache names for the two URLs.
        const QString second = video(QStringLiteral("?copy=2")); // the same last component
        const ArticlesPtr a = videoArticle(7100003, first);
        const ArticlesPtr b = videoArticle(7100004, second);
        QVERIFY(DetailPageHtml::videoCacheFileName(first) != DetailPageHtml::videoCacheFileName(second));
        {
            OpenPage pageA(a);
            QVERIFY(pageA.waitForLoad());
            QVERIFY(waitFor([&] { return pageA.page->speakLabel()->text() == QStringLiteral("下载"); }));
            QVERIFY(click(pageA.page->speakButton()));
        }
        // QPointer reads null if the operation is deleted, so the checks fail instead of touching
        // freed memory.
        QPointer<FileDownload> opA = m_state->downloadVideoOperationDic.value(7100003);
        QVERIFY(opA && opA->state() == FileDownload::State::Running); // closing the page does not stop it
        {
            OpenPage pageB(b);
            QVERIFY(pageB.waitForLoad());
            QVERIFY(waitFor([&] { return pageB.page->speakLabel()->text() == QStringLiteral("下载"); }));
            QVERIFY(click(pageB.page->speakButton()));
            // Starting B's download pauses A's.
            QCOMPARE(opA->state(), FileDownload::State::Paused);
            QPointer<FileDownload> opB = m_state->downloadVideoOperationDic.value(7100004);
            QVERIFY(opB && opB->state() == FileDownload::State::Running);

            OpenPage againA(a);
            QVERIFY(againA.waitForLoad());
            QVERIFY(waitFor([&] { return againA.page->speakLabel()->text() == QStringLiteral("下载"); }));
            // Reopening A and clicking again resumes A and pauses B.
            QVERIFY(click(againA.page->speakButton()));
            QCOMPARE(opB->state(), FileDownload::State::Paused);
            QCOMPARE(opA->state(), FileDownload::State::Running);
            QVERIFY(waitFor([&] { return QFileInfo(cached(first)).size() > 0; }, 40000));
        }
        QVERIFY(QFileInfo(cached(first)).size() > 0);
        // B, left paused, never wrote its cached file.
        QVERIFY(!QFileInfo::exists(cached(second)));
    }

    void aDroppedDownloadResumesWithARange()
    {
        const QString src = video();
        // The server cuts the video reply short, so the first download fails part-way.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("truncate"), 0, {{"path", "/media/video/"}})));
        OpenPage open(videoArticle(7100005, src));
        QVERIFY(open.waitForLoad());
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }));
        QVERIFY(click(open.page->speakButton()));
        // The failure returns the control to "下载"; the partial data stays.
        QVERIFY(waitFor([&] { return open.page->speakLabel()->text() == QStringLiteral("下载"); }, 20000));
        // The bytes kept in the partial file decide the Range the resumed request must ask for.
        const qint64 partial = QFileInfo(FileDownload::partialPathFor(cached(src))).size();
        QVERIFY(partial > 0);

        QVERIFY(click(open.page->speakButton()));
        QVERIFY(waitFor([&] { return m_huds.texts.contains(QStringLiteral("视频已经缓存成功")); }, 30000));
        QString range;
        // Keeps the Range header of the last video request, the resumed one.
        for (const QJsonValue &entry : m_control.requests()) {
            if (entry[QStringLiteral("path")].toString().startsWith(QLatin1String("/media/video/")))
                range = entry[QStringLiteral("headers")][QStringLiteral("Range")].toString();
        }
        // With 4096 bytes kept, the resumed request asks for bytes=4096- and nothing earlier.
        QCOMPARE(range, QStringLiteral("bytes=%1-").arg(partial));
        // The finished file holds more than the partial part.
        QVERIFY(QFileInfo(cached(src)).size() > partial);
    }
};

LANYU_TEST(TestDetailVideoCache)
#include "tst_detail_video_cache.moc"
