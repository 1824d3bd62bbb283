/*
 * Mails the current article from the share panel. sendMail checks that mail can be sent, then
 * fills a composer with the title and the article's link and presents it, with this object as
 * delegate. The delegate's answer closes the composer, reports the result and calls the panels'
 * share step, whatever the result.
 */
#include "reading/detail/DetailMail.h"

#include "platform/core/Settings.h"
#include "platform/widgets/AlertView.h"
#include "reading/DetailViewController.h"
#include "reading/TQCountDataController.h"
#include "reading/detail/DetailHud.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailPoints.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QPointer>

DetailMail::DetailMail(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{}

// With title "A & B", base B and id 42 the result is "A &amp; B<br>\nB/newss/42.jhtml\n": the
// two-string arg fills %1 and %2, the numeric arg then fills %3.
QString DetailMail::mailBody(const QString &title, const QString &dataBaseAddress, qint64 articleId)
{
    // The title is the article's text, not markup; the break keeps the link
    // on a line of its own.
    return QStringLiteral("%1<br>\n%2/newss/%3.jhtml\n").arg(title.toHtmlEscaped(), dataBaseAddress).arg(articleId);
}

void DetailMail::sendMail()
{
    if (!MailComposeViewController::canSendMail()) {
        auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请先设置你的邮箱！"), nullptr,
                                    QStringLiteral("确定"), {});
        alert->show(m_page->view());
        return;
    }
    const ArticlesPtr article = m_page->articles();
    // With no article nothing is composed and nothing is said.
    if (!article)
        return;
    auto *composer = new MailComposeViewController;
    composer->setMailComposeDelegate(this);
    composer->setSubject(article->title);
    composer->setMessageBody(mailBody(article->title, Settings::shared().dataBaseAddress(), article->articleId), true);
    m_page->present(composer, true);
}

void DetailMail::mailComposeController(MailComposeViewController *controller, int result, const QString &error)
{
    // Detached before the dismissal so that the closing composer sends nothing more here.
    controller->setMailComposeDelegate(nullptr);
    controller->dismiss(true);
    // A mail that could not leave says why, as the page's other failures do.
    if (result == MailComposeViewController::Failed && !error.isEmpty())
        m_page->showHUDWith(MRVTQCustomHUD::Failure, error, 1.0);
    if (result == MailComposeViewController::Sent) {
        TQCountDataController::share()->countArticle(m_page->articles(), TQCountDataController::Shared);
        // The points wait until the success HUD has gone; the id is read now, and the guarded page
        // is null if the page went first.
        QPointer<DetailViewController> page(m_page);
        const qint64 articleId = m_page->outArticles()->articleId;
        DetailHud::show(m_page->view(), MRVTQCustomHUD::Success, QStringLiteral("分享成功"), 1.0,
                        [page, articleId] { DetailPoints::award(page.data(), 3, articleId); });
    }
    m_page->panels()->share();
}
