/*
 * Tests the share sheet that SocialShareSheet installs on a LocalSocialClient. Each test starts a
 * share, waits for the sheet widget to appear in a visible window, presses its Send or Cancel
 * button, and then checks two things: the callback reports collected in `reports`, and the
 * client's share log. init clears the log file and builds a fresh window and client before each
 * test. cleanup destroys the client before the window and then flushes deferred deletes, so no
 * sheet outlives its test. The tests expect a Begin report with end false first, then a single
 * final report with end true.
 */
#include "platform/services/SocialClient.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/SocialShareSheet.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

using State = SocialClient::ShareState;

// One callback from the client, kept as delivered: the share state, its error text, and whether
// this report ends the share.
struct Report
{
    State state;
    QString error;
    bool end;
};

// Builds a fresh value on each call, so tests compare against goods() fields rather than a kept
// copy; the 40x30 image lets the sheet preview and the logged imageSize be checked against known
// numbers.
ShareContent goods()
{
    ShareContent content;
    content.content = QStringLiteral("澜屿港口纪念杯，积分兑换中");
    content.defaultContent = QStringLiteral("澜屿晨报");
    content.title = QStringLiteral("港口纪念杯");
    content.url = QStringLiteral("http://127.0.0.1:1/goods/7.jhtml");
    content.description = QStringLiteral("纪念杯一只");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    content.image = picture;
    return content;
}

} // namespace

class TestSocialShareSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> window;
    // Recreated in init, so a share outcome scripted by one test does not carry into the next.
    std::unique_ptr<LocalSocialClient> client;
    // Every report the share callback delivered, in arrival order; cleared in init.
    QList<Report> reports;

    // Looks the sheet up by object name on each call, so a null result means the sheet is closed
    // or was never shown.
    QWidget *sheet() const { return find<QWidget>(window.get(), QStringLiteral("socialShareSheet")); }

    void share(int platform, const ShareContent &content)
    {
        // The callback only appends to reports; tests wait on reports.size() before asserting on
        // individual entries.
        client->share(platform, content, this, [this](State s, const QString &e, bool end) {
            reports.append({s, e, end});
        });
    }

private Q_SLOTS:
    void init()
    {
        // Removing the log file first keeps recordedShares() limited to what the current test
        // posted.
        QFile::remove(LocalSocialClient::shareLogPath());
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        client = std::make_unique<LocalSocialClient>();
        // Installed after the client exists, so its shares are presented through the sheet;
        // withoutSheetScriptAnswersAndLogs clears that presenter again.
        SocialShareSheet::installOn(client.get());
        reports.clear();
    }
    void cleanup()
    {
        // The client is reset before the window, and deferred deletes are flushed so widgets
        // queued with deleteLater are gone before the next init.
        client.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sheet shows what would be posted; sending reports success and logs it.
    void sendPostsAndLogs()
    {
        share(SocialPlatform::WeChatMoments, goods());
        QVERIFY(waitFor([&] { return sheet() != nullptr; }));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].state, State::Begin);
        QVERIFY(!reports[0].end);
        QCOMPARE(find<QLabel>(window.get(), "socialShareSheetTitle")->text(), QStringLiteral("分享到微信朋友圈"));
        QCOMPARE(find<QLabel>(window.get(), "socialShareSheetText")->text(), goods().content);
        QCOMPARE(find<QLabel>(window.get(), "socialShareSheetLink")->text(), goods().url);
        QCOMPARE(find<ImageView>(window.get(), "socialShareSheetImage")->image().size(), QSize(40, 30));
        grabScreenshot(window.get(), QStringLiteral("social_share_sheet"));

        QVERIFY(click(window.get(), QStringLiteral("socialShareSheetSend")));
        // Waits for both the final report and the sheet closing, since either may happen first.
        QVERIFY(waitFor([&] { return reports.size() == 2 && !sheet(); }));
        QCOMPARE(reports[1].state, State::Success);
        QVERIFY(reports[1].end);

        const QList<QVariantMap> log = LocalSocialClient::recordedShares();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].value("platform").toInt(), SocialPlatform::WeChatMoments);
        QCOMPARE(log[0].value("content").toString(), goods().content);
        QCOMPARE(log[0].value("url").toString(), goods().url);
        QCOMPARE(log[0].value("title").toString(), goods().title);
        QCOMPARE(log[0].value("description").toString(), goods().description);
        QCOMPARE(log[0].value("imageSize").toString(), QStringLiteral("40x30"));
        // The log records this successful send as state 1; the failure test below expects 2.
        QCOMPARE(log[0].value("state").toInt(), 1);
    }

    void cancelReportsCancelAndLogsNothing()
    {
        share(SocialPlatform::Microblog, goods());
        QVERIFY(waitFor([&] { return sheet() != nullptr; }));
        QVERIFY(click(window.get(), QStringLiteral("socialShareSheetCancel")));
        QVERIFY(waitFor([&] { return reports.size() == 2 && !sheet(); }));
        QCOMPARE(reports[1].state, State::Cancel);
        QVERIFY(reports[1].end);
        // A cancelled share must leave the log empty.
        QVERIFY(LocalSocialClient::recordedShares().isEmpty());
    }

    // A scripted failure still goes through the sheet: sent, then failed.
    void scriptedFailureAfterSend()
    {
        // QQ shares are scripted to fail with this error text; the sheet still shows, and the
        // failure only arrives after Send.
        client->setShareOutcome(SocialPlatform::QQ, State::Fail, QStringLiteral("网络错误"));
        ShareContent content = goods();
        // Clearing the in-memory image leaves only imageUrl, which the log must then carry.
        content.image = QImage();
        content.imageUrl = QUrl(QStringLiteral("http://127.0.0.1:1/none.png"));
        share(SocialPlatform::QQ, content);
        QVERIFY(waitFor([&] { return sheet() != nullptr; }));
        QVERIFY(click(window.get(), QStringLiteral("socialShareSheetSend")));
        QVERIFY(waitFor([&] { return reports.size() == 2; }));
        QCOMPARE(reports[1].state, State::Fail);
        QCOMPARE(reports[1].error, QStringLiteral("网络错误"));
        const QList<QVariantMap> log = LocalSocialClient::recordedShares();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].value("imageUrl").toString(), content.imageUrl.toString());
        QCOMPARE(log[0].value("state").toInt(), 2);
    }

    // An image address from a page is fetched from the web only, never read from a local file.
    void localImageAddressIsNotRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret.png"));
        QImage secret(8, 8, QImage::Format_RGB32);
        secret.fill(Qt::red);
        QVERIFY(secret.save(path));
        ShareContent content = goods();
        content.image = QImage();
        content.imageUrl = QUrl::fromLocalFile(path);
        share(SocialPlatform::QQ, content);
        QVERIFY(waitFor([&] { return sheet() != nullptr; }));
        // Gives the refused load its turn to answer; a still-null preview afterwards shows the
        // local file was not read.
        QVERIFY(lanyu::test::passTurn()); // a refused address is answered a turn later
        QVERIFY(find<ImageView>(window.get(), "socialShareSheetImage")->image().isNull());
        QVERIFY(click(window.get(), QStringLiteral("socialShareSheetCancel")));
    }

    // The window goes before the reader answers: the share ends as cancelled, once.
    void windowGoingCancels()
    {
        share(SocialPlatform::QZone, goods());
        QVERIFY(waitFor([&] { return sheet() != nullptr; }));
        // Destroying the window with the sheet open must end the share as Cancel; passing one more
        // turn then shows no second final report follows.
        window.reset();
        QVERIFY(waitFor([&] { return reports.size() == 2; }));
        QCOMPARE(reports[1].state, State::Cancel);
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(reports.size(), 2);
    }

    // Without a sheet the client answers by script, and still logs the share.
    void withoutSheetScriptAnswersAndLogs()
    {
        // An empty presenter means no sheet at all, so the client answers without waiting for a
        // click and still records the share.
        client->setSharePresenter({});
        share(SocialPlatform::WeChatFriend, goods());
        QVERIFY(waitFor([&] { return reports.size() == 2; }));
        QCOMPARE(reports[1].state, State::Success);
        QCOMPARE(LocalSocialClient::recordedShares().size(), 1);
    }
};

LANYU_TEST(TestSocialShareSheet)
#include "tst_social_share_sheet.moc"
