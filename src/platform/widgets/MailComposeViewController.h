#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

class MailComposeViewController;
class QPushButton;
class TextField;
class TextView;

class MailComposeViewControllerDelegate
{
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The reader left the composer; the delegate dismisses it.
    virtual void mailComposeController(MailComposeViewController *controller, int result, const QString &error) = 0;
};

// The mail composer: recipients, subject and the message, with "取消" and
// "发送". No mail account lives in this system, so sending hands the message
// to the desktop's mail program as a mailto: link (the subject and a plain
// text rendering of the body) and reports it sent once handed over.
class MailComposeViewController : public ViewController
{
    Q_OBJECT
public:
    // The composer's result codes.
    enum Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

    explicit MailComposeViewController(QObject *parent = nullptr);

    // The "canSendMail" setting when it says "yes" or "no"; otherwise
    // whether the desktop names a program for mailto: links (asked once).
    static bool canSendMail();

    void setMailComposeDelegate(MailComposeViewControllerDelegate *delegate) { m_delegate = delegate; }
    MailComposeViewControllerDelegate *mailComposeDelegate() const { return m_delegate; }

    void setSubject(const QString &subject);
    void setMessageBody(const QString &body, bool isHTML);
    void setToRecipients(const QStringList &recipients);

    QString subject() const;
    QStringList toRecipients() const;
    // The message as the mail program gets it: plain text.
    QString plainBody() const;

    // What a send hands over.
    static QUrl mailtoUrl(const QStringList &recipients, const QString &subject, const QString &plainBody);
    // An HTML body as plain text: line breaks kept, tags dropped, entities read.
    static QString plainTextOfHtml(const QString &html);

    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }

    void send();
    void cancel();

protected:
    void loadView() override;
    // A white screen: dark status bar content whatever the app's theme.
    void viewWillAppear(bool animated) override;

private:
    void finish(int result, const QString &error);

    MailComposeViewControllerDelegate *m_delegate = nullptr;
    QString m_subject;
    QString m_body;
    QStringList m_recipients;
    bool m_finished = false;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
    TextField *m_toField = nullptr;
    TextField *m_subjectField = nullptr;
    TextView *m_bodyView = nullptr;
};
