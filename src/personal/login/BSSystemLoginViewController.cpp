/*
 * Runs the login screen for the app's own accounts. viewDidLoad builds the fixed-geometry widgets,
 * then loadCustomView applies theme styling and adds the platform login switch row. The login
 * button and the password field's return key both go through customLogin, which checks the form
 * and hands the credentials to BSShareHelper. The outcome comes back as a login notification, and
 * loginSuccess then pops the screen after popDelay. The register button pushes
 * BSSystemRegistViewController with this screen as its delegate, which later fills in the new
 * account through getRegisterUid.
 */
#include "personal/login/BSSystemLoginViewController.h"

#include "common/BSMenuUserLoginSwitchView.h"
#include "common/BSShareHelper.h"
#include "personal/login/LoginForm.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TextInputs.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QEvent>
#include <QPushButton>

LANYU_REGISTER_SCENE(BSSystemLoginViewController)

namespace {

constexpr int kLoginSide = 20;
constexpr int kRow = 45;
constexpr double kNoticeLife = 1;

QWidget *makeLine(QWidget *parent, const char *name)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setAttribute(Qt::WA_StyledBackground);
    return line;
}

void setLineColour(QWidget *line, const QString &key)
{
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(BSThemeManager::getColorWithColorUse(key).name(QColor::HexArgb)));
}

} // namespace

BSSystemLoginViewController::BSSystemLoginViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

void BSSystemLoginViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("登录"));
    // The notification's object carries whether the login was accepted. The observer is added
    // here, so logins started from the switch row pop the screen as well.
    NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, QVariant(),
                                                    [this](const Notification &n) { loginSuccess(n.object.toBool()); });
    // loadCustomView styles and looks up the widgets that buildNib creates, so buildNib must run
    // first.
    buildNib();
    loadCustomView();
}

void BSSystemLoginViewController::buildNib()
{
    QWidget *root = view();
    const int width = root->width();
    m_topBackground = new QWidget(root);
    m_topBackground->setObjectName(QStringLiteral("topBackground"));
    m_topBackground->setGeometry(0, 64, width, 270);

    m_inputBackground = new QWidget(m_topBackground);
    m_inputBackground->setObjectName(QStringLiteral("inputBackground"));
    // The panel holds two 45-high rows: account at y 0, password at y 45. A 1-pixel divider sits
    // between them at y 45.
    m_inputBackground->setGeometry(kLoginSide, 20, width - 2 * kLoginSide, 2 * kRow);
    m_uidTitle = Labels::make(m_inputBackground, "uidTitle", Labels::size(15), QStringLiteral("账号"));
    m_uidTitle->setGeometry(12, 0, 50, kRow);
    m_uidTextField = new TextField(m_inputBackground);
    m_uidTextField->setObjectName(QStringLiteral("uidTextField"));
    m_uidTextField->setProperty("tag", int(UidTag));
    m_uidTextField->setGeometry(66, 0, m_inputBackground->width() - 74, kRow);
    QWidget *divider = makeLine(m_inputBackground, "inputDivider");
    divider->setGeometry(0, kRow, m_inputBackground->width(), 1);
    m_pwdTitle = Labels::make(m_inputBackground, "pwdTitle", Labels::size(15), QStringLiteral("密码"));
    m_pwdTitle->setGeometry(12, kRow, 50, kRow);
    m_pwdTextField = new TextField(m_inputBackground);
    m_pwdTextField->setObjectName(QStringLiteral("pwdTextField"));
    m_pwdTextField->setProperty("tag", int(PwdTag));
    m_pwdTextField->setEchoMode(QLineEdit::Password);
    m_pwdTextField->setGeometry(66, kRow, m_inputBackground->width() - 74, kRow);

    m_loginButton = new QPushButton(QStringLiteral("登录"), m_topBackground);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    // Inside the top background the login button starts 25 below the panel (20 + 90 + 25 = 135).
    // The register button goes 16 below it: geometry().bottom() is 169, so it starts at 185.
    m_loginButton->setGeometry(kLoginSide, 20 + 2 * kRow + 25, width - 2 * kLoginSide, 35);
    m_registButton = new QPushButton(QStringLiteral("注册"), m_topBackground);
    m_registButton->setObjectName(QStringLiteral("registButton"));
    m_registButton->setGeometry(kLoginSide, m_loginButton->geometry().bottom() + 16, width - 2 * kLoginSide, 35);
    for (QPushButton *button : {m_loginButton.data(), m_registButton.data()})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_loginButton, &QPushButton::clicked, this, &BSSystemLoginViewController::clickLoginButton);
    connect(m_registButton, &QPushButton::clicked, this, &BSSystemLoginViewController::clickRegistButton);

    m_bottomBackground = new QWidget(root);
    m_bottomBackground->setObjectName(QStringLiteral("bottomBackground"));
    m_bottomBackground->setGeometry(0, root->height() - 150, width, 130);
    m_bottomTitle =
        Labels::make(m_bottomBackground, "bottomTitle", Labels::size(13), QStringLiteral("使用其他账号登录"));
    m_bottomTitle->setAlignment(Qt::AlignCenter);
    // The caption is 130 wide and centred. With a 375-wide view it starts at 122, so the left line
    // spans 20 to 114, leaving a gap of 8.
    m_bottomTitle->setGeometry((width - 130) / 2, 0, 130, 20);
    m_leftLine = makeLine(m_bottomBackground, "leftLine");
    m_leftLine->setGeometry(kLoginSide, 10, m_bottomTitle->x() - kLoginSide - 8, 1);
    m_rightLine = makeLine(m_bottomBackground, "rightLine");
    // right() is the caption's last pixel (251), so the right line starts at 260 with the left
    // line's width. This leaves the same 8-pixel gap on the other side.
    m_rightLine->setGeometry(m_bottomTitle->geometry().right() + 9, 10, m_leftLine->width(), 1);

    // The tag is read once and captured, so each field's return key reports which field it came
    // from.
    for (TextField *field : {m_uidTextField.data(), m_pwdTextField.data()}) {
        const int tag = field->property("tag").toInt();
        connect(field, &QLineEdit::returnPressed, this, [this, tag] { textFieldShouldReturn(tag); });
    }
    // Watching the root view lets a click on empty space end editing (see eventFilter).
    root->installEventFilter(this);
    for (QWidget *w : {m_topBackground.data(), m_bottomBackground.data()})
        w->show();
}

void BSSystemLoginViewController::loadCustomView()
{
    LoginForm::stylePanel(m_inputBackground, BoardSide_login_bg, BoardSide_login_bg_outline, 0.8);
    LoginForm::setTextColor(m_uidTitle, BoardSide_login_username_textColor);
    LoginForm::setTextColor(m_pwdTitle, BoardSide_login_password_textColor);
    LoginForm::styleField(m_uidTextField, QStringLiteral("请输入用户名"), BoardSide_login_username_notfilled_textColor,
                          BoardSide_login_username_filled_textColor);
    LoginForm::styleField(m_pwdTextField, QStringLiteral("请输入密码"), BoardSide_login_password_notfilled_textColor,
                          BoardSide_login_password_filled_textColor);
    LoginForm::styleFilledButton(m_loginButton, BoardSide_login_btn_login_textColor, BoardSide_login_btn);
    LoginForm::styleOutlinedButton(m_registButton, BoardSide_login_register_textColor, BoardSide_register_btn_outline,
                                   0.8);
    // The divider is found by the object name that buildNib gave it and is coloured like the
    // panel's outline.
    setLineColour(m_inputBackground->findChild<QWidget *>(QStringLiteral("inputDivider")), BoardSide_login_bg_outline);

    // The switch row is parented, marked as coming from login and given its geometry before
    // customInit runs.
    m_switchView = BSMenuUserLoginSwitchView::loadFromNib();
    m_switchView->setParent(m_bottomBackground);
    m_switchView->setIsComeFromLogin(true);
    m_switchView->setGeometry(0, 30, view()->width(), 70);
    m_switchView->customInit();
    m_switchView->show();

    LoginForm::setTextColor(m_bottomTitle, BoardSide_login_logintip_textColor);
    setLineColour(m_leftLine, BoardSide_login_div);
    setLineColour(m_rightLine, BoardSide_login_div);
}

void BSSystemLoginViewController::clickRegistButton()
{
    // If there is no navigation stack to take ownership, the new screen is deleted instead of
    // being left without an owner.
    auto *form = new BSSystemRegistViewController;
    form->setDelegate(this);
    if (NavigationController *stack = navigationController())
        stack->pushViewController(form, true);
    else
        delete form;
}

void BSSystemLoginViewController::clickLoginButton()
{
    customLogin();
}

void BSSystemLoginViewController::customLogin()
{
    const QString uid = m_uidTextField->text();
    const QString pwd = m_pwdTextField->text();
    QString notice;
    // Only the first failing check is shown: empty account, empty password, then the format of
    // each. Both account and password go through isValidAccountText.
    if (uid.isEmpty())
        notice = QStringLiteral("请输入账号");
    else if (pwd.isEmpty())
        notice = QStringLiteral("请输入密码!");
    else if (!LoginForm::isValidAccountText(uid))
        notice = QStringLiteral("账号格式不正确!");
    else if (!LoginForm::isValidAccountText(pwd))
        notice = QStringLiteral("密码格式不正确!");
    if (!notice.isEmpty()) {
        showHUDWith(1, notice, kNoticeLife);
        return;
    }
    // Editing is ended before the request goes out.
    touchesEnded();
    BSShareHelper::shareHelper()->systemLoginWithUid(uid, pwd);
}

void BSSystemLoginViewController::getRegisterUid(const QString &uid, const QString &pwd)
{
    m_uidTextField->setText(uid);
    m_pwdTextField->setText(pwd);
    if (m_pwdTextField->hasFocus())
        m_pwdTextField->clearFocus();
}

void BSSystemLoginViewController::loginSuccess(bool loggedIn)
{
    if (!loggedIn)
        return;
    // Bound to the screen, and only while it is on top of its stack.
    Dispatch::after(popDelay, this, [this] {
        NavigationController *stack = navigationController();
        // A screen pushed on top meanwhile, such as the registration form, is not popped in its
        // place. This screen stays until it is on top.
        if (stack && stack->topViewController() == this)
            stack->popViewController(true);
    });
}

void BSSystemLoginViewController::touchesEnded()
{
    for (TextField *field : {m_uidTextField.data(), m_pwdTextField.data()}) {
        if (field && field->hasFocus())
            field->clearFocus();
    }
}

bool BSSystemLoginViewController::textFieldShouldReturn(int tag)
{
    // Return in the account field only moves focus to the password field. Return in the password
    // field submits. Any other tag is left alone and reports false.
    if (tag == UidTag) {
        m_pwdTextField->setFocus();
        return false;
    }
    if (tag == PwdTag) {
        customLogin();
        return true;
    }
    return false;
}

bool BSSystemLoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on the root view itself ends editing. The event is still passed on to the
    // base class.
    if (watched == view() && event->type() == QEvent::MouseButtonRelease)
        touchesEnded();
    return TessioBaseViewController::eventFilter(watched, event);
}
