/*
 * Exercises the reading page's share panel through the page's toolbar and DetailPanels, with
 * SocialClient pointed at m_client so each case chooses which platforms count as installed and
 * what outcome a share reports. init restores every platform to installed and succeeding, clears
 * the recorded shares, allows mail, and stores the current app version under the share-version
 * key, so only the case that clears that key earns first-share points. Cases step held time from
 * TestTime through slides, HUDs and delayed points, and read the server's logged requests through
 * m_control to tell whether counts and awards were sent.
 */
#include "DetailActionsFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/ShareView.h"
#include "reading/detail/DetailPanels.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QPushButton>

namespace {

// Held time past a HUD's second and its fade.
constexpr int kPastHud = 3000;

using State = SocialClient::ShareState;

// The panel's open container has its panel up, the closed one is hidden.
bool panelUp(NCSubMenuOperationBackGroundView *container)
{
    // True only once the slide has ended: the content view must sit flush with the container's
    // bottom, so with a 667-high container and a 200-high panel y must be exactly 467; a panel
    // still moving, a hidden container or a null one all give false.
    return container && container->isVisible() &&
           container->contentView()->y() == container->height() - container->contentView()->height();
}

} // namespace

// The reading page's share panel: its targets by installed client, what
// each target shares, the outcome of a share and the page's panels.
class TestDetailShare : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    // Made the shared social client in initTestCase; it records each share in shares and answers
    // with the outcome set for that platform.
    LocalSocialClient m_client;

    // Taps the share button and waits, up to qWaitFor's default five seconds, until the share
    // panel has fully slid up; callers QVERIFY the result, so a panel that never settles fails the
    // case.
    static bool openShare(QWidget *window, DetailViewController *page)
    {
        tapIn(window, page->buttonShare());
        return QTest::qWaitFor([&] { return panelUp(page->panels()->shareBackView()); });
    }
    // Overload for the page an OpenPage holds, in that page's own window.
    static bool openShare(const OpenPage &open) { return openShare(open.window.get(), open.page); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startPageServer(m_control));
        SocialClient::setShared(&m_client);
    }
    // Clears the shared client before m_client goes away with this object.
    void cleanupTestCase() { SocialClient::setShared(nullptr); }
    void init()
    {
        QVERIFY(resetPageCase(m_control));
        // Every platform starts installed and succeeding; a case that needs a missing client or
        // another outcome changes just its own platform after this.
        for (int platform : {SocialPlatform::WeChatFriend, SocialPlatform::WeChatMoments, SocialPlatform::QQ,
                             SocialPlatform::Microblog, SocialPlatform::QZone}) {
            m_client.setInstalled(platform, true);
            m_client.setShareOutcome(platform, State::Success);
        }
        m_client.shares.clear();
        // The mail target is enabled by default; layoutByInstalledClients turns it off per row.
        Settings::shared().setValue(Settings::CanSendMail, QStringLiteral("yes"));
        // The first-share points are their own case.
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailPanels::shareVersionKey());
    }

    // The first share-button tap of an app version earns points type 52,
    // two seconds later; later taps of the same version, closing ones
    // included, earn nothing more. First of the cases: no earlier tap's two
    // seconds are still running on the real clock.
    void firstShareOncePerVersion()
    {
        // Zero as the stored version makes this app version's first tap count as the first share;
        // init stores the current version for every other case.
        UserDefaults::standard().setInteger(0, DetailPanels::shareVersionKey());
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailPanels *panels = open.page->panels();
        lanyu::test::TestTime time; // the two seconds and the panel's slides run on held time
        tapOn(open, open.page->buttonShare());
        ADVANCE_VERIFY(panelUp(panels->shareBackView()));
        // Moves held time to 1999 ms after it began, whatever the slide used, one millisecond
        // short of the two seconds, so no award may have been sent yet.
        time.advance(1999 - time.elapsed());
        QVERIFY(lanyu::test::serverRepliesSettled());
        QCOMPARE(awardsOf(m_control, 52).size(), 0);
        // The last millisecond reaches 2000 ms, and exactly one type 52 award follows.
        time.advance(1);
        QTRY_COMPARE(awardsOf(m_control, 52), QList<qint64>{0});
        // The current version is stored back, which is what keeps later taps of this version from
        // earning.
        QCOMPARE(UserDefaults::standard().integerForKey(DetailPanels::shareVersionKey()),
                 CheckVersionHelper::createAppVersion().toLongLong());
        // A tap on an open panel closes it; the reopening tap after it is a later tap of the same
        // version.
        tapOn(open, open.page->buttonShare());
        ADVANCE_VERIFY(panels->shareBackView()->isHidden());
        tapOn(open, open.page->buttonShare());
        ADVANCE_VERIFY(panelUp(panels->shareBackView()));
        // 2500 ms is past the two seconds a new award would wait, yet the count stays at one.
        time.advance(2500);
        QVERIFY(lanyu::test::serverRepliesSettled());
        QCOMPARE(awardsOf(m_control, 52).size(), 1);
    }

    // Targets whose client is missing are hidden; the rest fill rows of three.
    void layoutByInstalledClients_data()
    {
        QTest::addColumn<bool>("wechat");
        QTest::addColumn<bool>("qq");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QList<int>>("shown");
        // The rows tie tags to clients: 100 and 101 go with WeChat, 103 and 104 with QQ, 105 with
        // mail, and 102 stays in every row.
        QTest::newRow("all") << true << true << true << QList<int>{100, 101, 102, 103, 104, 105};
        QTest::newRow("no wechat") << false << true << true << QList<int>{102, 103, 104, 105};
        QTest::newRow("microblog and mail") << false << false << true << QList<int>{102, 105};
        QTest::newRow("microblog alone") << false << false << false << QList<int>{102};
    }
    void layoutByInstalledClients()
    {
        QFETCH(bool, wechat);
        QFETCH(bool, qq);
        QFETCH(bool, mail);
        QFETCH(QList<int>, shown);
        m_client.setInstalled(SocialPlatform::WeChatFriend, wechat);
        m_client.setInstalled(SocialPlatform::WeChatMoments, wechat);
        m_client.setInstalled(SocialPlatform::QQ, qq);
        Settings::shared().setValue(Settings::CanSendMail, mail ? QStringLiteral("yes") : QStringLiteral("no"));
        // Built alone, without a page; customInit runs after the clients and the mail setting are
        // set, so its layout reflects them.
        std::unique_ptr<ShareView> panel(ShareView::fromNib());
        panel->customInit();
        const int w = Window::mainScreenSize().width();
        QCOMPARE(panel->width(), w);
        for (int tag = 100; tag <= 105; ++tag) {
            // i is the target's place among the shown ones, or -1 when the row hides it.
            const int i = int(shown.indexOf(tag));
            QWidget *target = panel->target(tag);
            QCOMPARE(!target->isHidden(), i >= 0);
            if (i < 0)
                continue;
            // Shown targets fill rows of three in order, each a third of the screen wide and 60
            // high below a 30-point top: with w 375 the fifth (i 4) sits at x 125, y 90, width
            // 125.
            QCOMPARE(target->geometry(), QRect(int((i % 3) * w / 3.0), 30 + 60 * (i / 3), int(w / 3.0), 60));
            QWidget *image = target->findChild<ImageView *>();
            // The image is centred in a target w/3 wide at w/6; QRect::center rounds down, so an
            // image 25 wide at x 50 reports 62, and the added 0.5 meets 62.5 for w 375.
            QVERIFY(qAbs(image->geometry().center().x() + 0.5 - w / 6.0) <= 1);
        }
    }

    // What each target posts for an article.
    void shareContent_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("sharedTitle");
        QTest::addColumn<bool>("hasUrl");
        const QString link = QStringLiteral("/newss/77.jhtml");
        // WeChat friends expect the summary as content; the next rows show a fixed text taking its
        // place when the summary is too short or empty.
        QTest::newRow("wechat friend") << SocialPlatform::WeChatFriend << "标题一"
                                       << "摘要"
                                       << "摘要"
                                       << "标题一" << true;
        // A one-character summary is treated as none: the content falls back to the fixed text
        // while the title stays.
        QTest::newRow("moments, one-character summary") << SocialPlatform::WeChatMoments << "标题一"
                                                        << "摘"
                                                        << "来自澜屿晨报"
                                                        << "标题一" << true;
        // With neither title nor summary the shared title falls back to a fixed text as well.
        QTest::newRow("qq, no summary, no title") << SocialPlatform::QQ << ""
                                                  << ""
                                                  << "来自澜屿晨报"
                                                  << "标题" << true;
        // Microblog content is title, newline, link, newline, with no url of its own; its shared
        // title is the fixed text even when the article has a title.
        QTest::newRow("microblog") << SocialPlatform::Microblog << "标题一"
                                   << "摘要"
                                   << "标题一\nLINK\n"
                                   << "标题" << false;
        // Without a title the content still opens with the newline before the link.
        QTest::newRow("microblog, no title") << SocialPlatform::Microblog << ""
                                             << "摘要"
                                             << "\nLINK\n"
                                             << "标题" << false;
        // QZone's text names the article's page under "/news/"; its link is the
        // others' "/newss/".
        QTest::newRow("qzone") << SocialPlatform::QZone << "标题一"
                               << "摘要"
                               << "HOST/news/77.jhtml"
                               << "标题一" << true;
    }
    void shareContent()
    {
        QFETCH(int, platform);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(QString, content);
        QFETCH(QString, sharedTitle);
        QFETCH(bool, hasUrl);
        Articles article;
        article.title = title;
        article.summary = summary;
        // The link every target but QZone expects, built from the configured base address, so rows
        // can hold placeholders instead.
        const QString link = Settings::shared().dataBaseAddress() + QStringLiteral("/newss/77.jhtml");
        const ShareContent shared = ShareView::contentFor(platform, article, 77);
        // LINK and HOST in the row's content are swapped for that link and the base address, on a
        // copy of the fetched value.
        QCOMPARE(shared.content, QString(content)
                                     .replace(QStringLiteral("LINK"), link)
                                     .replace(QStringLiteral("HOST"), Settings::shared().dataBaseAddress()));
        QCOMPARE(shared.defaultContent, QStringLiteral("澜屿晨报"));
        QCOMPARE(shared.title, sharedTitle);
        QCOMPARE(shared.url, hasUrl ? link : QString());
        // Every target, WeChat friends included, describes by the summary.
        QCOMPARE(shared.description, summary);
        QCOMPARE(shared.mediaType, 2);
        // Without a small image the app's own picture goes.
        QVERIFY(shared.imageUrl.isEmpty() && !shared.image.isNull());
        // Once a small image is set its address becomes imageUrl; only the URL is compared.
        article.smallImage = QStringLiteral("http://127.0.0.1:1/small.jpg");
        QCOMPARE(ShareView::contentFor(platform, article, 77).imageUrl, QUrl(article.smallImage));
    }

    // The outcome of a share: the HUD, the count and points of a success,
    // and the panel closed at the end.
    void shareOutcome_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("hud");
        QTest::newRow("wechat friend succeeds") << 100 << 22 << int(State::Success) << QString() << "分享成功";
        QTest::newRow("moments succeeds") << 101 << 23 << int(State::Success) << QString() << "分享成功";
        QTest::newRow("microblog succeeds") << 102 << 1 << int(State::Success) << QString() << "分享成功";
        QTest::newRow("qzone succeeds") << 103 << 6 << int(State::Success) << QString() << "分享成功";
        QTest::newRow("qq succeeds") << 104 << 24 << int(State::Success) << QString() << "分享成功";
        QTest::newRow("microblog fails") << 102 << 1 << int(State::Fail) << QString() << "分享失败,请重试";
        // A cancelled share expects no HUD, so the HUD check below is skipped for it.
        QTest::newRow("qq cancelled") << 104 << 24 << int(State::Cancel) << QString() << QString();
        // A share that cannot begin reports its error text, and the row expects that same text as
        // the HUD.
        QTest::newRow("wechat cannot begin") << 100 << 22 << int(State::Begin) << "未安装微信"
                                             << "未安装微信";
    }
    void shareOutcome()
    {
        QFETCH(int, tag);
        QFETCH(int, platform);
        QFETCH(int, state);
        QFETCH(QString, error);
        QFETCH(QString, hud);
        // Only the tapped platform's outcome changes; the others keep init's success.
        m_client.setShareOutcome(platform, State(state), error);
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        QVERIFY(openShare(open));
        ShareView *panel = open.page->panels()->shareView();
        // Entries already logged under 1217 before the tap, so that only this share's request is
        // counted below.
        const int counted = int(m_control.log(1217).size());
        HudLog huds(open.window.get());
        lanyu::test::TestTime time; // the HUD, its points and the panel's slide wait for held time
        tapOn(open, panel->target(tag));

        // Exactly one share reached the client, on the tapped target's platform.
        QTRY_COMPARE(m_client.shares.size(), 1);
        QCOMPARE(m_client.shares.first().platform, platform);
        // Only Microblog shares go without a url, matching what shareContent expects.
        QCOMPARE(m_client.shares.first().content.url.isEmpty(), platform == SocialPlatform::Microblog);
        if (!hud.isEmpty())
            QTRY_COMPARE(huds.last(), hud);
        // The end closes the panel, whatever the outcome.
        ADVANCE_VERIFY(open.page->panels()->shareBackView()->isHidden());
        // A showMenuType of 0 and an unchecked button mean no panel is left marked open after the
        // share ends.
        QCOMPARE(open.page->panels()->showMenuType(), 0);
        QVERIFY(!open.page->buttonShare()->isChecked());

        const bool success = state == int(State::Success);
        if (success) {
            QTRY_COMPARE(m_control.log(1217).size(), counted + 1);
            const QJsonObject count = bodyOf(m_control.log(1217).last());
            // The logged request's body carries type 1.
            QCOMPARE(count.value(QLatin1String("type")).toInt(), 1);
            // Points once the HUD has gone.
            time.advance(kPastHud);
            // The type 3 award names the shared article.
            QTRY_COMPARE(awardsOf(m_control, 3), QList<qint64>{kArticle});
        } else {
            // Held time passes the HUD as in the success branch, so a late count or award would
            // already show in the checks below.
            time.advance(kPastHud);
            QVERIFY(lanyu::test::serverRepliesSettled());
            QCOMPARE(m_control.log(1217).size(), counted);
            QCOMPARE(awardsOf(m_control, 3).size(), 0);
        }
    }

    // One panel at a time: opening one slides the other away.
    void onePanelAtATime()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailPanels *panels = open.page->panels();
        QVERIFY(openShare(open));
        QVERIFY(open.page->buttonShare()->isChecked());
        // 1 marks the share panel as the open one.
        QCOMPARE(panels->showMenuType(), 1);

        tapOn(open, open.page->buttonMore());
        QTRY_VERIFY(panelUp(panels->moreBackView()));
        QTRY_VERIFY(panels->shareBackView()->isHidden());
        QVERIFY(!open.page->buttonShare()->isChecked());
        // Opening the more panel moves the mark to 2 and unchecks the share button.
        QCOMPARE(panels->showMenuType(), 2);

        // The more panel's font item opens the font panel, marked 5, in place of the more panel.
        tapOn(open, lanyu::test::findWidget(panels->moreView(), QStringLiteral("moreFontSizeItem")));
        QTRY_VERIFY(panelUp(panels->changeFontBackView()));
        QTRY_VERIFY(panels->moreBackView()->isHidden());
        QCOMPARE(panels->showMenuType(), 5);

        // A tap on the backdrop closes the open one.
        Finger(open.window.get()).tap(QPoint(open.window->width() / 2, 100));
        QTRY_VERIFY(panels->changeFontBackView()->isHidden());
        QCOMPARE(panels->showMenuType(), 0);

        QVERIFY(openShare(open));
        // A second tap on the share button closes its own panel.
        tapOn(open, open.page->buttonShare());
        QTRY_VERIFY(panels->shareBackView()->isHidden());
        QCOMPARE(panels->showMenuType(), 0);
        QVERIFY(!open.page->buttonShare()->isChecked());
    }

    // A share's end closes the panel of its own page only.
    void shareEndClosesOnlyItsPage()
    {
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *first = open.page;
        QVERIFY(openShare(open));
        // Pushed onto the same navigation as the first page, which keeps its share panel open
        // underneath.
        DetailViewController *second = pushPage(open.nav(), record(kArticle));
        // A loading cover that exists and is hidden marks the second page as loaded.
        QTRY_VERIFY(second->loadingCover() && second->loadingCover()->isHidden());
        QVERIFY(openShare(open.window.get(), second));
        // Ends a share directly on the second page's share view, with no share made.
        second->panels()->shareView()->shareEnd();
        QTRY_VERIFY(second->panels()->shareBackView()->isHidden());
        QCOMPARE(second->panels()->showMenuType(), 0);
        QCOMPARE(first->panels()->showMenuType(), 1);
        // isVisibleTo judges within the first page's own view, which the pushed page may hide as a
        // whole.
        QVERIFY(first->panels()->shareBackView()->isVisibleTo(first->view()));
    }
};

LANYU_TEST(TestDetailShare)
#include "tst_detail_share.moc"
