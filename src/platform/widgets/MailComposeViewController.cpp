/*
 * Builds the mail composer screen and hands a finished message to the desktop's mail program as a
 * mailto: link. The setters store their values in members and, once loadView() has created the
 * fields, also write them into the fields; the getters read the fields when they exist and the
 * members otherwise, so values set before or after loading both reach the screen. send() and
 * cancel() end in finish(), which answers only once, either to the delegate or by dismissing the
 * composer itself. canSendMail() reads a setting first and asks the desktop only when the setting
 * gives no answer.
 */
#include "platform/widgets/MailComposeViewController.h"

#include "platform/core/Settings.h"
#include "platform/services/OutsideLinks.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/Window.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>

Q_LOGGING_CATEGORY(lcMail, "lanyu.platform.mail")

namespace {

constexpr int kBarHeight = 44;
constexpr int kFieldHeight = 44;

// Runs "xdg-mime query default x-scheme-handler/mailto" and counts any non-empty output as a named
// handler. With no xdg-mime on the PATH, or no answer within 3 seconds, the answer is false.
bool desktopHasMailHandler()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000)) {
        // The stuck query is killed and given a second to exit, so the process is not still
        // running when the QProcess goes out of scope.
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// A flat, borderless bar button with an object name, so that tests and styles can find it.
QPushButton *barButton(QWidget *parent, const QString &title, const char *name)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#007aff;font-size:16px;}"
                                         "QPushButton:disabled{color:#9ab;}"));
    return button;
}

// One form row at height y: a 60-wide caption at x 15, a frameless edit inset 6 above and below,
// and a 1-pixel divider along the row's foot. Only the edit is returned; the parent owns the
// caption and the divider. With width 320, the edit spans x 75 to 305 and the divider spans 15 to
// 320.
TextField *field(QWidget *parent, const QString &caption, const char *name, int y, int width)
{
    auto *label = new Label(caption, parent);
    label->setGeometry(15, y, 60, kFieldHeight);
    label->setStyleSheet(QStringLiteral("color:#8e8e93;font-size:15px;"));
    auto *edit = new TextField(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(75, y + 6, width - 90, kFieldHeight - 12);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#111;font-size:15px;}"));
    auto *line = new QWidget(parent);
    line->setGeometry(15, y + kFieldHeight - 1, width - 15, 1);
    line->setStyleSheet(QStringLiteral("background:#d8d8dc;"));
    return edit;
}

} // namespace

MailComposeViewController::MailComposeViewController(QObject *parent)
    : ViewController(parent)
{}

bool MailComposeViewController::canSendMail()
{
    // The setting is trimmed and lowercased, so " Yes " counts as yes; any other value falls
    // through to the desktop query.
    const QString setting = Settings::shared().string(Settings::CanSendMail).trimmed().toLower();
    if (setting == QLatin1String("yes"))
        return true;
    if (setting == QLatin1String("no"))
        return false;
    // The lambda runs once per process, so the answer and its log line are cached: a mail program
    // installed later is not seen until a restart.
    static const bool handler = [] {
        const bool found = desktopHasMailHandler();
        if (!found)
            qCInfo(lcMail) << "no program for mailto: links; mail is not offered";
        return found;
    }();
    return handler;
}

void MailComposeViewController::setSubject(const QString &subject)
{
    m_subject = subject;
    if (m_subjectField)
        m_subjectField->setText(subject);
}

void MailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    // HTML is converted when it is set, so m_body and the body view only ever hold plain text.
    m_body = isHTML ? plainTextOfHtml(body) : body;
    if (m_bodyView)
        m_bodyView->setText(m_body);
}

void MailComposeViewController::setToRecipients(const QStringList &recipients)
{
    m_recipients = recipients;
    if (m_toField)
        m_toField->setText(recipients.join(QStringLiteral(", ")));
}

QString MailComposeViewController::subject() const
{
    return m_subjectField ? m_subjectField->text() : m_subject;
}

QStringList MailComposeViewController::toRecipients() const
{
    if (!m_toField)
        return m_recipients;
    QStringList list;
    // "a@x, ,b@y," gives ["a@x", "b@y"]: empty and blank parts are dropped, and the rest are
    // trimmed.
    for (const QString &part : m_toField->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            list << address;
    }
    return list;
}

QString MailComposeViewController::plainBody() const
{
    return m_bodyView ? m_bodyView->text() : m_body;
}

QUrl MailComposeViewController::mailtoUrl(const QStringList &recipients, const QString &subject,
                                          const QString &plainBody)
{
    // Every part percent-encoded, so that no text of the message can add a
    // header or a recipient of its own.
    QByteArray encoded = "mailto:";
    QStringList to;
    for (const QString &r : recipients)
        to << QString::fromLatin1(QUrl::toPercentEncoding(r, "@"));
    encoded += to.join(QLatin1Char(',')).toLatin1();
    encoded += "?subject=" + QUrl::toPercentEncoding(subject);
    QString body = plainBody;
    // Line ends are made uniform in two steps: CRLF becomes LF, then every LF becomes CRLF.
    // "a\r\nb\nc" becomes "a\r\nb\r\nc" without doubled carriage returns.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    encoded += "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString MailComposeViewController::plainTextOfHtml(const QString &html)
{
    // A document that is never laid out or drawn loads no resource.
    QTextDocument document;
    // Line and paragraph separators and non-breaking spaces become ordinary characters, and spaces
    // or tabs before a line end are removed. Example: "a <br>b" gives "a\nb".
    document.setHtml(html);
    QString text = document.toPlainText();
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    // The HTML's own line feeds read as spaces: none at a line's end.
    static const QRegularExpression trailing(QStringLiteral("[ \\t]+(?=\\n|$)"));
    text.remove(trailing);
    return text;
}

void MailComposeViewController::loadView()
{
    // The layout is absolute and sized from the main screen: a bar of status bar height plus 44,
    // two 44-high fields, and the body filling the rest with 6 pixels of margin above and below.
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("MailComposeViewController"));
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(QStringLiteral("#MailComposeViewController{background:white;}"));
    const QSize screen = Window::mainScreenSize();
    const int w = screen.width();

    auto *bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("mailComposeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#mailComposeBar{background:#f7f7f7;border-bottom:1px solid #d8d8dc;}"));
    bar->setGeometry(0, 0, w, Window::StatusBarHeight + kBarHeight);
    m_cancel = barButton(bar, QStringLiteral("取消"), "mailCancelButton");
    m_cancel->setGeometry(8, Window::StatusBarHeight, 60, kBarHeight);
    m_send = barButton(bar, QStringLiteral("发送"), "mailSendButton");
    m_send->setGeometry(w - 68, Window::StatusBarHeight, 60, kBarHeight);
    auto *title = new Label(QStringLiteral("新邮件"), bar);
    title->setObjectName(QStringLiteral("mailComposeTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(70, Window::StatusBarHeight, w - 140, kBarHeight);
    title->setStyleSheet(QStringLiteral("color:#111;font-size:17px;font-weight:bold;"));

    int y = bar->height();
    m_toField = field(root, QStringLiteral("收件人:"), "mailToField", y, w);
    // Fields are seeded from the members, so setters called before loading still show up.
    m_toField->setText(m_recipients.join(QStringLiteral(", ")));
    y += kFieldHeight;
    m_subjectField = field(root, QStringLiteral("主题:"), "mailSubjectField", y, w);
    m_subjectField->setText(m_subject);
    y += kFieldHeight;
    m_bodyView = new TextView(root);
    m_bodyView->setObjectName(QStringLiteral("mailBodyView"));
    m_bodyView->setGeometry(10, y + 6, w - 20, screen.height() - y - 12);
    m_bodyView->setFrameShape(QFrame::NoFrame);
    m_bodyView->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:#111;font-size:15px;}"));
    m_bodyView->setText(m_body);

    // Connected only after every field exists, because send() reads the fields through the
    // getters.
    connect(m_send, &QPushButton::clicked, this, &MailComposeViewController::send);
    connect(m_cancel, &QPushButton::clicked, this, &MailComposeViewController::cancel);
}

void MailComposeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    Window::setStatusBarStyle(StatusBarStyle::Default);
}

void MailComposeViewController::send()
{
    const QUrl url = mailtoUrl(toRecipients(), subject(), plainBody());
    // Success means only that the desktop took the link; Sent is reported without knowing whether
    // any mail was actually sent.
    if (OutsideLinks::shared()->openUrl(url)) {
        finish(Sent, QString());
        return;
    }
    qCWarning(lcMail) << "the desktop took no mailto: link";
    finish(Failed, QStringLiteral("没有可用的邮件程序"));
}

void MailComposeViewController::cancel()
{
    finish(Cancelled, QString());
}

// m_finished is never reset, so a double tap or a cancel after send produces no second answer. A
// delegate must dismiss the composer itself; with no delegate, the composer dismisses itself,
// animated.
void MailComposeViewController::finish(int result, const QString &error)
{
    // One answer per composer, however many taps reach it on its way out.
    if (m_finished)
        return;
    m_finished = true;
    if (m_delegate)
        m_delegate->mailComposeController(this, result, error);
    else
        dismiss(true);
}
