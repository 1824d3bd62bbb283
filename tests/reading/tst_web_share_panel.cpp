/*
 * Checks MRcanWebShareView, the panel the web page opens to share a goods item. panel() gives each
 * test a new window of the chosen screen size. In it sits a panel of 270 × 284 scaled by s = width
 * / 320, centred, with Page as its delegate and the goods JSON as content. init installs a fresh
 * LocalSocialClient as the shared client and clears Page. cleanup destroys the window before it
 * unsets and destroys the client. The tests cover which targets appear for the installed clients,
 * geometry and fonts, what each platform receives, the default picture, the answers Page gets for
 * each outcome, the close button, and a panel taken off screen while a share is running.
 */
#include "platform/services/SocialClient.h"
#include "platform/widgets/SocialShareSheet.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "reading/MRcanWebShareView.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace lanyu::test;

namespace {

// The goods object the web page hands the panel. imgUrl is empty unless a test passes one, which
// decides between a picture address and the default picture.
QJsonObject goods(const QString &imgUrl = QString())
{
    return {{"imgUrl", imgUrl},
            {"content", "我在澜屿晨报积分商城发现了「港口纪念杯」"},
            {"defaultcontent", "澜屿晨报积分商城"},
            {"goodsName", "港口纪念杯"},
            {"shareUrl", "http://127.0.0.1:1/goods/index.jhtml?client=1"},
            {"desc", "纪念杯一只"}};
}

// Stands for the web page: records what the panel tells it.
struct Page : ShareViewDelegate
{
    // closes counts closeShareView calls, and results keeps every answer in the order it came.
    int closes = 0;
    QStringList results;
    void closeShareView() override { ++closes; }
    void returnShareResult(const QString &result) override { results.append(result); }
};

} // namespace

class TestWebSharePanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalSocialClient> social;
    // Replaced on every panel() call, which deletes the previous window along with its panel.
    std::unique_ptr<Window> window;
    // Its address is each panel's delegate, so it must not be moved or replaced while a panel is
    // alive. init only assigns it a fresh value.
    Page page;

    MRcanWebShareView *panel(QSize screen, const QJsonObject &content = goods())
    {
        window = std::make_unique<Window>(screen);
        window->makeKeyAndVisible();
        // For a 375-wide screen s = 1.171875, and the panel is qRound(316.4) = 316 by
        // qRound(332.8) = 333.
        const double s = screen.width() / 320.0;
        auto *view = new MRcanWebShareView(QRect(0, 0, qRound(270 * s), qRound(284 * s)), window.get());
        view->setDelegate(&page);
        view->move(window->rect().center() - view->rect().center());
        view->initCustomShareViewWithContent(content);
        view->show();
        return view;
    }
    // Targets are found by object name, so a target that is absent gives nullptr.
    QAbstractButton *button(QWidget *view, int tag)
    {
        return find<QAbstractButton>(view, QStringLiteral("webShareButton%1").arg(tag));
    }

private Q_SLOTS:
    void init()
    {
        social = std::make_unique<LocalSocialClient>();
        SocialClient::setShared(social.get());
        // Clears counts and results left over from the previous test.
        page = {};
    }
    void cleanup()
    {
        // The window, and the panel in it, go before the shared client is unset.
        window.reset();
        SocialClient::setShared(nullptr);
        social.reset();
    }

    void targetsFollowTheInstalledClients_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<QList<QPoint>>("origins"); // in units of s
        // Origins are in units of s. At 375 the origin {105, 54} becomes (123, 63) and the size 60
        // becomes 70.
        QTest::newRow("all, 375") << QSize(375, 667) << true << QList<int>{100, 101, 102, 103, 104}
                                  << QList<QPoint>{{15, 54}, {105, 54}, {195, 54}, {15, 174}, {105, 174}};
        // With none of the four clients installed, only target 100 is left.
        QTest::newRow("none, 320") << QSize(320, 568) << false << QList<int>{100} << QList<QPoint>{{15, 54}};
    }
    void targetsFollowTheInstalledClients()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, installed);
        QFETCH(QList<int>, tags);
        QFETCH(QList<QPoint>, origins);
        // The microblog platform is not in this list, so its target 100 appears in both rows.
        for (int p :
             {SocialPlatform::WeChatFriend, SocialPlatform::WeChatMoments, SocialPlatform::QQ, SocialPlatform::QZone})
            social->setInstalled(p, installed);
        MRcanWebShareView *view = panel(screen);
        const double s = screen.width() / 320.0;
        QCOMPARE(view->targetTags(), tags);
        for (int i = 0; i < tags.size(); ++i) {
            QAbstractButton *target = button(view, tags[i]);
            QVERIFY(target);
            QCOMPARE(target->geometry(),
                     QRect(qRound(origins[i].x() * s), qRound(origins[i].y() * s), qRound(60 * s), qRound(60 * s)));
            auto *label = find<QLabel>(view, QStringLiteral("webShareLabel%1").arg(tags[i]));
            // A QRect's bottom is top + height - 1, hence the +1. At 375, a button at y 63 with
            // height 70 has bottom 132, so the label top is 132 + 1 + 6 = 139.
            QCOMPARE(label->geometry().top(), target->geometry().bottom() + 1 + qRound(5 * s));
        }
        for (int tag = 100; tag <= 104; ++tag)
            QCOMPARE(button(view, tag) != nullptr, tags.contains(tag));
        // The close button, tag 105, sits in the top-right corner: at 375 it is (267, 0, 47, 47).
        QCOMPARE(button(view, 105)->geometry(), QRect(qRound(228 * s), 0, qRound(40 * s), qRound(40 * s)));
    }

    void fontsFollowTheScreenHeight_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("heading");
        QTest::addColumn<int>("label");
        // Font pixel sizes depend on the screen height: the 667, 736 and 568 rows expect different
        // heading and label sizes.
        QTest::newRow("667") << QSize(375, 667) << 18 << 14;
        QTest::newRow("736") << QSize(414, 736) << 19 << 16;
        QTest::newRow("568") << QSize(320, 568) << 17 << 12;
    }
    void fontsFollowTheScreenHeight()
    {
        QFETCH(QSize, screen);
        QFETCH(int, heading);
        QFETCH(int, label);
        MRcanWebShareView *view = panel(screen);
        QCOMPARE(find<QLabel>(view, "webShareHeading")->font().pixelSize(), heading);
        QCOMPARE(find<QLabel>(view, "webShareLabel100")->font().pixelSize(), label);
    }

    // What reaches the client: the microblog gets two lines, the others the content.
    void shareContentPerPlatform_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("text");
        const QString content = goods().value("content").toString();
        // The microblog text is the content, a newline, the share URL and a trailing newline.
        QTest::newRow("microblog") << 100 << SocialPlatform::Microblog
                                   << content + "\n" + goods().value("shareUrl").toString() + "\n";
        QTest::newRow("moments") << 102 << SocialPlatform::WeChatMoments << content;
        QTest::newRow("qzone") << 104 << SocialPlatform::QZone << content;
    }
    void shareContentPerPlatform()
    {
        QFETCH(int, tag);
        QFETCH(int, platform);
        QFETCH(QString, text);
        // A non-empty imgUrl is passed on as imageUrl, with no image loaded.
        MRcanWebShareView *view = panel(QSize(375, 667), goods("http://127.0.0.1:1/images/goods/3.jpg"));
        QVERIFY(click(button(view, tag)));
        QCOMPARE(social->shares.size(), 1);
        const auto &sent = social->shares.first();
        QCOMPARE(sent.platform, platform);
        QCOMPARE(sent.content.content, text);
        QCOMPARE(sent.content.defaultContent, QStringLiteral("澜屿晨报积分商城"));
        QCOMPARE(sent.content.title, QStringLiteral("港口纪念杯"));
        QCOMPARE(sent.content.url, goods().value("shareUrl").toString());
        QCOMPARE(sent.content.description, QStringLiteral("纪念杯一只"));
        // Every platform row gets media type 2.
        QCOMPARE(sent.content.mediaType, 2);
        QCOMPARE(sent.content.imageUrl, QUrl("http://127.0.0.1:1/images/goods/3.jpg"));
        QVERIFY(sent.content.image.isNull());
    }

    void emptyImageAddressSharesTheDefaultPicture()
    {
        MRcanWebShareView *view = panel(QSize(375, 667));
        QVERIFY(click(button(view, 101)));
        QCOMPARE(social->shares.size(), 1);
        // An empty image address sends no URL but a built-in picture.
        QVERIFY(social->shares.first().content.imageUrl.isEmpty());
        QVERIFY(!social->shares.first().content.image.isNull());
    }

    // Closed at the first report; the answer and the HUD follow the outcome.
    void outcomeAnswersThePage_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("hud");
        QTest::newRow("success") << int(SocialClient::ShareState::Success) << "1"
                                 << "恭喜，分享成功！";
        QTest::newRow("failure") << int(SocialClient::ShareState::Fail) << "0"
                                 << "哎哟，分享失败了，稍后再试吧！";
        QTest::newRow("cancel") << int(SocialClient::ShareState::Cancel) << "0"
                                << "哎哟，分享失败了，稍后再试吧！";
    }
    void outcomeAnswersThePage()
    {
        QFETCH(int, state);
        QFETCH(QString, answer);
        QFETCH(QString, hud);
        // The outcome is set for the microblog platform, whose target is tag 100.
        social->setShareOutcome(SocialPlatform::Microblog, SocialClient::ShareState(state));
        MRcanWebShareView *view = panel(QSize(375, 667));
        QVERIFY(click(button(view, 100)));
        // The panel asks the page to close as soon as the share begins, before any outcome is
        // known.
        QCOMPARE(page.closes, 1); // the begin report
        QVERIFY(waitFor([&] { return page.results.size() == 1; }));
        QCOMPARE(page.results, QStringList{answer});
        // The answer arrives together with a second close: success gives "1", failure and cancel
        // give "0".
        QCOMPARE(page.closes, 2);
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        // The HUD text is looked for among every label in the window, not only in the panel.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == hud; }));
    }

    void closeButtonAnswersNothing()
    {
        MRcanWebShareView *view = panel(QSize(375, 667));
        QVERIFY(click(button(view, 105)));
        QCOMPARE(page.closes, 1);
        // Waiting one turn is enough to rule out a late answer.
        QVERIFY(passTurn()); // an answer would come a turn later at the latest
        QVERIFY(social->shares.isEmpty());
        QVERIFY(page.results.isEmpty());
    }

    // Taken off the screen at the first report, the panel still answers at the end.
    void removedPanelStillAnswers()
    {
        // With the sheet installed, the share of target 102 stays open until the sheet's send
        // button is clicked.
        SocialShareSheet::installOn(social.get());
        QPointer<MRcanWebShareView> view = panel(QSize(375, 667));
        QVERIFY(click(button(view, 102)));
        // Taken off screen mid-share, the panel is hidden but not yet deleted, as the QPointer
        // shows.
        view->removeFromSuperview();
        QVERIFY(view); // the share is still running
        QVERIFY(view->isHidden());
        QVERIFY(waitFor([&] { return find<QWidget>(window.get(), "socialShareSheet") != nullptr; }));
        QVERIFY(click(window.get(), "socialShareSheetSend"));
        QVERIFY(waitFor([&] { return page.results == QStringList{"1"}; }));
        // Once the answer is given, the panel is deleted.
        QVERIFY(waitFor([&] { return view.isNull(); }));
    }
};

LANYU_TEST(TestWebSharePanel)
#include "tst_web_share_panel.moc"
