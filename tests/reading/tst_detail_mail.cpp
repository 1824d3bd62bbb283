#include "DetailActionsFixture.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/MailComposeViewController.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/ShareView.h"
#include "reading/detail/DetailMail.h"
#include "reading/detail/DetailPanels.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/ServerReplies.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QPushButton>
#include <QUrlQuery>

namespace {

// A desktop with no program for mailto: links.
class NoMailProgram : public OutsideLinks
{
protected:
    bool hand(const QUrl &) override { return false; }
};

} // namespace

// Sending the article by mail from the share panel, through the platform's
// composer, whose send hands a mailto: link to the desktop (recorded here).
class TestDetailMail : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    std::shared_ptr<RecordingLinks> m_links;

    // The page with its share panel up; the mail target tapped.
    static bool tapMail(const OpenPage &open)
    {
        tapOn(open, open.page->buttonShare());
        NCSubMenuOperationBackGroundView *container = open.page->panels()->shareBackView();
        if (!QTest::qWaitFor([&] {
                return container->contentView()->y() == container->height() - container->contentView()->height();
            }))
            return false;
        tapOn(open, open.page->panels()->shareView()->target(ShareView::MailTag));
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startPageServer(m_control));
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailPanels::shareVersionKey());
    }
    void cleanupTestCase() { OutsideLinks::setShared(nullptr); }
    void init()
    {
        QVERIFY(resetPageCase(m_control));
        m_links = std::make_shared<RecordingLinks>();
        OutsideLinks::setShared(m_links);
        Settings::shared().setValue(Settings::CanSendMail, QStringLiteral("yes"));
    }

    // The title is text in the HTML body, the link on a line of its own; the
    // mailto: link carries the subject and the plain body, every part encoded.
    void mailBodyAndLink()
    {
        const QString body = DetailMail::mailBody(QStringLiteral("A<b>&C"), QStringLiteral("http://h:1"), 42);
        QCOMPARE(body, QStringLiteral("A&lt;b&gt;&amp;C<br>\nhttp://h:1/newss/42.jhtml\n"));
        const QString plain = MailComposeViewController::plainTextOfHtml(body);
        QCOMPARE(plain.split(QLatin1Char('\n')).mid(0, 2), (QStringList{"A<b>&C", "http://h:1/newss/42.jhtml"}));
        const QUrl url = MailComposeViewController::mailtoUrl({}, QStringLiteral("a&b=c?"), plain);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("a&b=c?"));
        QVERIFY(
            query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).contains("\r\nhttp://h:1/newss/42.jhtml"));
    }

    // Sent: the composer goes, the share is counted, "分享成功", then points;
    // cancelled: only the composer goes; with no mail program to take it, the
    // composer goes and says why. The share panel closes in every case.
    void composerOutcomes_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("mailProgram");
        QTest::newRow("sent") << true << true;
        QTest::newRow("cancelled") << false << true;
        QTest::newRow("no mail program") << true << false;
    }
    void composerOutcomes()
    {
        QFETCH(bool, send);
        QFETCH(bool, mailProgram);
        if (!mailProgram)
            OutsideLinks::setShared(std::make_shared<NoMailProgram>());
        storeCompleteRow(kArticle, QStringLiteral("邮件<标题>"), QStringLiteral("<p>正文。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        const int counted = int(m_control.log(1217).size());
        QVERIFY(tapMail(open));
        QTRY_VERIFY(qobject_cast<MailComposeViewController *>(open.nav()->presentedViewController()));
        auto *composer = qobject_cast<MailComposeViewController *>(open.nav()->presentedViewController());
        QCOMPARE(composer->subject(), QStringLiteral("邮件<标题>"));
        QVERIFY(composer->plainBody().startsWith(
            QStringLiteral("邮件<标题>\n%1/newss/%2.jhtml").arg(Settings::shared().dataBaseAddress()).arg(kArticle)));
        QTRY_VERIFY(composer->sendButton()->isVisible());
        QVERIFY(open.page->panels()->shareBackView()->isVisibleTo(open.page->view()));

        HudLog huds(open.page->view());
        lanyu::test::TestTime time; // the slides, the HUD and the points after it run on held time
        (send ? composer->sendButton() : composer->cancelButton())->click();
        ADVANCE_VERIFY(!open.nav()->presentedViewController());
        ADVANCE_VERIFY(open.page->panels()->shareBackView()->isHidden());
        QCOMPARE(open.page->panels()->showMenuType(), 0);
        // Held time past the HUD's second and its fade.
        constexpr int pastHud = 3000;
        if (!send || !mailProgram) {
            QCOMPARE(m_links->opened().size(), 0);
            time.advance(pastHud);
            QCOMPARE(huds.texts, send ? QStringList{QStringLiteral("没有可用的邮件程序")} : QStringList{});
            QVERIFY(lanyu::test::serverRepliesSettled());
            QCOMPARE(m_control.log(1217).size(), counted);
            QCOMPARE(awardsOf(m_control, 3).size(), 0);
            return;
        }
        QCOMPARE(m_links->opened().size(), 1);
        const QUrl mailto = m_links->opened().first();
        QCOMPARE(QUrlQuery(mailto).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("邮件<标题>"));
        // Sent before the composer had finished sliding in: the page shows again.
        ADVANCE_VERIFY(open.page->view()->isVisible());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("分享成功")});
        QTRY_COMPARE(m_control.log(1217).size(), counted + 1);
        QCOMPARE(bodyOf(m_control.log(1217).last()).value(QLatin1String("type")).toInt(), 1);
        time.advance(pastHud);
        QTRY_COMPARE(awardsOf(m_control, 3), QList<qint64>{kArticle});
    }

    // Without a way to send mail: the alert, and the panel stays open.
    void noMailAccount()
    {
        Settings::shared().setValue(Settings::CanSendMail, QStringLiteral("no"));
        storeCompleteRow(kArticle, QStringLiteral("邮件"), QStringLiteral("<p>正文。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        // The panel hides the target; the page still answers a direct ask.
        tapOn(open, open.page->buttonShare());
        QTRY_VERIFY(open.page->panels()->shareView());
        QVERIFY(open.page->panels()->shareView()->target(ShareView::MailTag)->isHidden());
        open.page->panels()->shareView()->clickMail();
        QTRY_VERIFY([&] {
            for (QLabel *label : open.window->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == QStringLiteral("请先设置你的邮箱！"))
                    return true;
            return false;
        }());
        QVERIFY(!open.nav()->presentedViewController());
        QCOMPARE(open.page->panels()->showMenuType(), 1);
    }
};

LANYU_TEST(TestDetailMail)
#include "tst_detail_mail.moc"
