#pragma once

#include "platform/widgets/MailComposeViewController.h"

#include <QObject>

class DetailViewController;

// Sending the article by mail from the share panel: the composer with the
// title and the article's link; a sent mail counts a share (1217), says
// "分享成功" and then earns points type 3; one that could not leave shows the
// composer's reason in a failure HUD. The share panel closes once the
// composer has answered.
class DetailMail : public QObject, public MailComposeViewControllerDelegate
{
    Q_OBJECT
public:
    explicit DetailMail(DetailViewController *page);

    // The mail's body: the title (as HTML text) and the link on lines of their own.
    static QString mailBody(const QString &title, const QString &dataBaseAddress, qint64 articleId);

    void sendMail();
    void mailComposeController(MailComposeViewController *controller, int result, const QString &error) override;

private:
    DetailViewController *m_page;
};
