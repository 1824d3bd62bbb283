/*
 * Captures screenshots of the reading page's action controls for each theme row, by driving one
 * article page through taps and waiting for each panel, popover or composer to settle before
 * grabbing the window. initTestCase prepares the database, the sample server, the stored article
 * and the shared social client once for the whole class. gallery first runs with three share
 * platforms marked installed, then closes that page and opens a fresh one with them uninstalled
 * for the reduced share panel. Each screenshot name carries the theme's suffix, so the rows for
 * different themes write separate files.
 */
#include "DetailActionsFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/MailComposeViewController.h"
#include "platform/widgets/Popover.h"
#include "reading/CommentViews.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/ShareView.h"
#include "reading/detail/DetailCommentPopover.h"
#include "reading/detail/DetailPanels.h"
#include "store/VqDBManager.h"
#include "support/ScreenAtRest.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "support/ThemeSwitch.h"

using lanyu::test::grabScreenshot;

// Screenshots of the reading page's actions by day and by night: the title
// block after a praise, the share panel with every target and with a
// reduced set, the more and font panels, the comment popover and the mail
// composer.
class TestDetailActionsGallery : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    // Installed as the shared social client in initTestCase, so cleanupTestCase must clear that
    // pointer before this member is destroyed.
    LocalSocialClient m_client;

    // Returns false when the wait times out or the container is null; with a non-null container it
    // waits until the container is visible and its content sits flush with the bottom (a 568-high
    // container with 200-high content settles at y 368).
    static bool panelUp(NCSubMenuOperationBackGroundView *container)
    {
        return QTest::qWaitFor([&] {
            return container && container->isVisible() &&
                   container->contentView()->y() == container->height() - container->contentView()->height();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        // Stores the current app version under both the page's and the share panel's version keys,
        // so the shots show the state those keys produce for this version.
        const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
        UserDefaults::standard().setInteger(version, DetailViewController::appearVersionKey());
        UserDefaults::standard().setInteger(version, DetailPanels::shareVersionKey());
        SocialClient::setShared(&m_client);
        // Mail must be sendable, or the share panel's mail target cannot present the composer
        // captured later in gallery.
        Settings::shared().setValue(Settings::CanSendMail, QStringLiteral("yes"));
        storeCompleteRow(kArticle, QStringLiteral("澜屿港新航线开通，首班渡轮明早七点启航"),
                         QStringLiteral("<p>记者从港务局获悉，连接澜屿港与北岛的新航线将于明日开通。</p>"
                                        "<p>首班渡轮早上七点从澜屿港客运站出发，全程约四十分钟。</p>"));
    }
    void cleanupTestCase()
    {
        SocialClient::setShared(nullptr);
        lanyu::test::switchTheme(QStringLiteral("0"));
    }
    void init()
    {
        // Running an empty block synchronously makes each case start only after the work already
        // queued on the sign-in queue has run.
        TQSingleton::share()->signInSerialQueue().sync([] {});
    }

    void gallery_data() { lanyu::test::addThemeRows(); }
    void gallery()
    {
        QFETCH(QString, theme);
        QVERIFY(lanyu::test::switchTheme(theme));
        const QString suffix = lanyu::test::themeSuffix(theme);
        for (int platform : {SocialPlatform::WeChatFriend, SocialPlatform::WeChatMoments, SocialPlatform::QQ})
            m_client.setInstalled(platform, true);
        {
            OpenPage open(record(kArticle));
            QVERIFY(openLoaded(open));
            DetailViewController *page = open.page;
            tapOn(open, page->praiseView());
            // The praise counts as done only once the jumping icon is gone, the praise image shows
            // and the stored row records the praise.
            QTRY_VERIFY(page->titleBlock()->findChild<QWidget *>(QStringLiteral("jumpingIcon")) == nullptr &&
                        page->praiseImageView()->isVisible() && storedArticle(kArticle)->isHadPraised == 1);
            // The praise's points answered, their toast gone.
            QTRY_COMPARE(awardsOf(m_control, 4).size(), 1);
            QVERIFY(lanyu::test::serverRepliesSettled());
            QTRY_VERIFY(lanyu::test::noHudShownIn(open.window.get()));
            // An empty result means the grab failed, which fails the case.
            QVERIFY(!grabScreenshot(open.window.get(), "detail_praised" + suffix).isEmpty());

            tapOn(open, page->buttonShare());
            QVERIFY(panelUp(page->panels()->shareBackView()));
            QVERIFY(!grabScreenshot(open.window.get(), "detail_share_all" + suffix).isEmpty());

            tapOn(open, page->buttonMore());
            QVERIFY(panelUp(page->panels()->moreBackView()));
            QVERIFY(!grabScreenshot(open.window.get(), "detail_more" + suffix).isEmpty());

            tapOn(open, lanyu::test::findWidget(page->panels()->moreView(), QStringLiteral("moreFontSizeItem")));
            QVERIFY(panelUp(page->panels()->changeFontBackView()));
            // The panel is up before its slider's animation ends, so the shot waits for the thumb
            // to stop too.
            QTRY_VERIFY(lanyu::test::noAnimationRunsIn(page->panels()->changeFontBackView())); // the thumb settled
            QVERIFY(!grabScreenshot(open.window.get(), "detail_font" + suffix).isEmpty());
            // Tapping More again closes the font panel; the next step needs it hidden before the
            // comment popover opens.
            tapOn(open, page->buttonMore());
            QTRY_VERIFY(page->panels()->changeFontBackView()->isHidden());

            tapOn(open, page->buttonComment());
            QTRY_VERIFY(page->commentPopover()->popover());
            page->commentPopover()->inputBar()->setText(QStringLiteral("新航线真方便，周末带孩子去北岛看看。"));
            QTRY_VERIFY(lanyu::test::noAnimationRunsIn(open.window.get()));
            QVERIFY(!grabScreenshot(open.window.get(), "detail_comment" + suffix).isEmpty());
            // The popover must be gone before the share panel is tapped again.
            page->commentPopover()->popover()->dismiss();
            QTRY_VERIFY(!page->commentPopover()->popover());

            tapOn(open, page->buttonShare());
            QVERIFY(panelUp(page->panels()->shareBackView()));
            // The mail target only presents the composer; the next lines wait for it to slide
            // fully in.
            tapOn(open, page->panels()->shareView()->target(ShareView::MailTag));
            QTRY_VERIFY(qobject_cast<MailComposeViewController *>(open.nav()->presentedViewController()));
            ViewController *composer = open.nav()->presentedViewController();
            QTRY_VERIFY(composer->view()->y() == 0 && lanyu::test::noAnimationRunsIn(open.window.get())); // slid in
            QVERIFY(!grabScreenshot(open.window.get(), "detail_mail_composer" + suffix).isEmpty());
            // The composer is cancelled and the case waits for its dismissal, so the page closes
            // with nothing presented over it.
            qobject_cast<MailComposeViewController *>(open.nav()->presentedViewController())->cancel();
            QTRY_VERIFY(!open.nav()->presentedViewController());
        }
        // With these platforms uninstalled, the share panel is expected to hide their targets; the
        // WeChat target is checked below.
        for (int platform : {SocialPlatform::WeChatFriend, SocialPlatform::WeChatMoments, SocialPlatform::QQ})
            m_client.setInstalled(platform, false);
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        tapOn(open, open.page->buttonShare());
        QVERIFY(panelUp(open.page->panels()->shareBackView()));
        QVERIFY(open.page->panels()->shareView()->target(ShareView::WeixinTag)->isHidden());
        QVERIFY(!grabScreenshot(open.window.get(), "detail_share_reduced" + suffix).isEmpty());
    }
};

LANYU_TEST(TestDetailActionsGallery)
#include "tst_detail_actions_gallery.moc"
