/*
 * Runs the registration screen as a stack of BSRegistTableViewCell rows, one per entry in
 * m_titles, m_placeholders and m_marks, plus a register button. Row index maps to field tag as
 * fieldTagBase + row, and that tag drives return-key chaining, focus tracking and keyboard
 * avoidance. customRegist checks the rows and sends a JSON form to BSSystemregistDataController.
 * Its answers arrive in getVerifyWith and registResult, and dismissing the success alert hands the
 * new account to the delegate and pops the screen. An on-screen keyboard slides the table up just
 * far enough to uncover the field being edited.
 */
#include "personal/login/BSSystemRegistViewController.h"

#include "personal/login/BSRegistTableViewCell.h"
#include "personal/login/LoginForm.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TextInputs.h"
#include "ui/theme/BSThemeManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

LANYU_REGISTER_SCENE(BSSystemRegistViewController)

namespace {

constexpr int kFormTop = 84;
constexpr int kRegistSide = 20;
constexpr double kRegistNoticeLife = 1;
constexpr double kSlide = 0.25;

} // namespace

BSSystemRegistViewController::BSSystemRegistViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

BSSystemRegistViewController::~BSSystemRegistViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    hideHUD();
}

void BSSystemRegistViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    m_dataCtl = new BSSystemregistDataController(this);
    m_dataCtl->setDelegate(this);
    setTitle(QStringLiteral("注册"));
    // The three lists are read by row index in buildRow, customRegist and the notices, so they
    // must stay the same length and order.
    m_titles = {QStringLiteral("用户名"), QStringLiteral("手机号"), QStringLiteral("密码"), QStringLiteral("确认密码"),
                QStringLiteral("验证码")};
    m_placeholders = {QStringLiteral("6-16位字母或数字组合"), QStringLiteral("请输入正确的手机号"),
                      QStringLiteral("6-16位字母或数字组合"), QStringLiteral("请再次输入密码"),
                      QStringLiteral("输入验证码")};
    // Rows 2 and 3 share the "pwd" key, so the password and its confirmation become one form
    // entry.
    m_marks = {QStringLiteral("uid"), QStringLiteral("tel"), QStringLiteral("pwd"), QStringLiteral("pwd"),
               QStringLiteral("code")};
    buildNib();
    for (int row = 0; row < numberOfRows(); ++row)
        buildRow(row);
    // A code is requested only after the rows exist. getVerifyWith writes into row 4 and drops the
    // code when that row is missing.
    m_dataCtl->getVerify();
    watchSystemKeyboard();
    loadCustomView();
}

void BSSystemRegistViewController::buildNib()
{
    QWidget *root = view();
    const int width = root->width() - 2 * kRegistSide;
    m_backScrollView = new QWidget(root);
    m_backScrollView->setObjectName(QStringLiteral("backScrollView"));
    m_backScrollView->setGeometry(kRegistSide, kFormTop, width, 5 * BSRegistTableViewCell::rowHeight);
    m_tableView = new QWidget(m_backScrollView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, 0, width, 5 * BSRegistTableViewCell::rowHeight);
    m_registButton = new QPushButton(QStringLiteral("注册"), root);
    m_registButton->setObjectName(QStringLiteral("registButton"));
    m_registButton->setFocusPolicy(Qt::NoFocus);
    m_registButton->setGeometry(kRegistSide, kFormTop + 5 * BSRegistTableViewCell::rowHeight + 25, width, 35);
    connect(m_registButton, &QPushButton::clicked, this, &BSSystemRegistViewController::clickRegistButton);
    root->installEventFilter(this);
    m_backScrollView->show();
    m_registButton->show();
}

void BSSystemRegistViewController::buildRow(int row)
{
    BSRegistTableViewCell *cell = BSRegistTableViewCell::loadFromNib(m_tableView);
    cell->setObjectName(QStringLiteral("registRow%1").arg(row));
    cell->setGeometry(0, row * BSRegistTableViewCell::rowHeight, m_tableView->width(),
                      BSRegistTableViewCell::rowHeight);
    cell->title()->setText(m_titles.at(row));
    LoginForm::setTextColor(cell->title(), BoardSide_register_username_textColor);
    TextField *field = cell->textField();
    LoginForm::styleField(field, m_placeholders.at(row), BoardSide_register_username_notfilled_textColor,
                          BoardSide_register_username_filled_textColor);
    cell->setMark(m_marks.at(row));
    field->setProperty("tag", fieldTagBase + row);
    // Only the final row of a form with more than one row gets the wider right-hand room (75) and
    // a visible verify label. Every other row keeps 8 and hides the label.
    const bool last = row == numberOfRows() - 1 && numberOfRows() > 1;
    cell->setTextFieldConstraint(last ? 75 : 8);
    cell->verifyLabel()->setVisible(last);
    // Rows 2 and 3 mask their input as passwords.
    field->setEchoMode(row == 2 || row == 3 ? QLineEdit::Password : QLineEdit::Normal);
    field->installEventFilter(this);
    const int tag = fieldTagBase + row;
    connect(field, &QLineEdit::returnPressed, this, [this, tag] { textFieldShouldReturn(tag); });
    if (row > 0) {
        // A line between rows.
        auto *line = new QWidget(cell);
        line->setObjectName(QStringLiteral("rowLine"));
        line->setGeometry(0, 0, cell->width(), 1);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(
            QStringLiteral("background: %1;")
                .arg(BSThemeManager::getColorWithColorUse(BoardSide_register_bg_outline).name(QColor::HexArgb)));
    }
    m_cells << cell;
    cell->show();
}

void BSSystemRegistViewController::loadCustomView()
{
    m_tableView->setFixedHeight(numberOfRows() * BSRegistTableViewCell::rowHeight);
    m_backScrollView->setObjectName(QStringLiteral("backScrollView"));
    LoginForm::stylePanel(m_backScrollView, BoardSide_register_bg, BoardSide_register_bg_outline, 0.5);
    LoginForm::styleFilledButton(m_registButton, BoardSide_register_btn_register_textColor,
                                 BoardSide_register_register_btn);
}

QString BSSystemRegistViewController::textOfRow(int row) const
{
    const BSRegistTableViewCell *cell = m_cells.value(row);
    return cell ? cell->textField()->text() : QString();
}

void BSSystemRegistViewController::clickRegistButton()
{
    customRegist();
}

bool BSSystemRegistViewController::verifyTelWith(const QString &text)
{
    // The match must cover the whole text (\A … \z): an optional leading 0, one of the listed
    // three-digit prefixes, then exactly 8 more digits.
    static const QRegularExpression pattern(
        QStringLiteral("\\A0?(13[0-9]|15[012356789]|17[678]|18[0-9]|14[57])[0-9]{8}\\z"));
    return pattern.match(text).hasMatch();
}

bool BSSystemRegistViewController::verifyWith(const QString &text)
{
    return LoginForm::isValidAccountText(text);
}

void BSSystemRegistViewController::customRegist()
{
    textFieldResignFirstResponder();
    auto notice = [this](const QString &text) { showHUDWith(1, text, kRegistNoticeLife); };
    // The first empty row is named in the notice using that row's title. Format, phone and
    // matching checks run only once every row is filled.
    for (int row = 0; row < numberOfRows(); ++row) {
        if (textOfRow(row).isEmpty()) {
            notice(QStringLiteral("请输入%1!").arg(m_titles.at(row)));
            return;
        }
    }
    if (!verifyWith(textOfRow(0))) {
        notice(QStringLiteral("账号格式不正确"));
        return;
    }
    if (!verifyTelWith(textOfRow(1))) {
        notice(QStringLiteral("手机号码不正确!"));
        return;
    }
    if (!verifyWith(textOfRow(2)) || !verifyWith(textOfRow(3))) {
        notice(QStringLiteral("密码格式不正确!"));
        return;
    }
    if (textOfRow(2) != textOfRow(3)) {
        notice(QStringLiteral("两次密码不一样!"));
        return;
    }
    QJsonObject form;
    for (int row = 0; row < numberOfRows(); ++row) {
        if (!textOfRow(row).isEmpty())
            form.insert(m_marks.at(row), textOfRow(row));
    }
    // Because two rows share the "pwd" key, a complete form has 4 keys, not one per row.
    if (form.size() != 4)
        return;
    showHUDInWindowWithText(QStringLiteral("请稍后..."));
    m_dataCtl->registWith(form);
}

void BSSystemRegistViewController::getVerifyWith(const QString &code)
{
    BSRegistTableViewCell *cell = m_cells.value(4);
    if (cell && cell->verifyLabel()->isVisibleTo(cell))
        cell->verifyLabel()->setText(code);
}

void BSSystemRegistViewController::registResult(bool success, const QString &error)
{
    hideHUD();
    // A new verification code is requested after every answer, successful or not.
    m_dataCtl->getVerify();
    AlertView *alert =
        success ? new AlertView(QStringLiteral("提示"), QStringLiteral("恭喜您注册成功\n账号:%1").arg(textOfRow(0)),
                                this, QStringLiteral("确定"))
                : new AlertView(QStringLiteral("提示"), error, this, QStringLiteral("重新注册"));
    // The tag tells alertViewWillDismiss which alert is closing. Only a success alert leads
    // anywhere further.
    alert->setTag(success ? SuccessAlert : FailureAlert);
    alert->show(view());
}

void BSSystemRegistViewController::alertViewWillDismiss(AlertView *alertView, int buttonIndex)
{
    Q_UNUSED(buttonIndex)
    if (alertView->tag() != SuccessAlert)
        return;
    // The delegate gets the account from row 0 and the password from row 2, so the login screen
    // can fill its fields.
    if (BSSystemRegistViewCtlDelegate *delegate = m_delegate.get())
        delegate->getRegisterUid(textOfRow(0), textOfRow(2));
    if (NavigationController *stack = navigationController())
        stack->popViewController(true);
}

void BSSystemRegistViewController::touchesEnded()
{
    textFieldResignFirstResponder();
}

void BSSystemRegistViewController::textFieldResignFirstResponder()
{
    // Stops at the first focused field, since only one can hold focus.
    for (BSRegistTableViewCell *cell : m_cells) {
        if (cell->textField()->hasFocus()) {
            cell->textField()->clearFocus();
            return;
        }
    }
}

void BSSystemRegistViewController::watchSystemKeyboard()
{
    // Where the platform has an on-screen keyboard, the form follows it.
    QInputMethod *input = QGuiApplication::inputMethod();
    connect(input, &QInputMethod::visibleChanged, this, [this, input] {
        if (input->isVisible())
            keyboardDidShow(input->keyboardRectangle().toRect());
        else
            keyboardDidHide();
    });
}

void BSSystemRegistViewController::keyboardDidShow(const QRect &beginFrame)
{
    const int screenHeight = view()->window()->height();
    // The keyboard is assumed to sit at the bottom of the window. Only its height is taken from
    // the reported rectangle: with a 667-high window and a 216-high keyboard, its top is 451.
    m_kbRect = QRect(beginFrame.x(), screenHeight - beginFrame.height(), beginFrame.width(), beginFrame.height());
    // Only the first show moves the table. Later focus changes are handled in
    // textFieldDidBeginEditing.
    if (!m_isKeyboardShow)
        adjustKeyboard();
    m_isKeyboardShow = true;
}

void BSSystemRegistViewController::keyboardDidHide()
{
    // The table returns to its resting top whenever the keyboard hides.
    moveTable(0);
    m_isKeyboardShow = false;
}

void BSSystemRegistViewController::adjustKeyboard()
{
    BSRegistTableViewCell *cell = m_cells.value(m_editingIndex);
    if (!cell)
        return;
    const QWidget *field = cell->textField();
    const QPoint bottomLeft = field->mapTo(view()->window(), QPoint(0, field->height()));
    // If the field's lower edge is at y 500 and the keyboard top is 451, below is 49. The table
    // then moves 49 up from where it is now. A field already above the keyboard leaves it in
    // place.
    const int below = bottomLeft.y() - m_kbRect.top();
    if (m_kbRect.contains(bottomLeft) && below > 0)
        moveTable(m_tableView->y() - below);
}

void BSSystemRegistViewController::moveTable(int top)
{
    Animation::Change change;
    change.view = m_tableView;
    change.frame = QRect(m_tableView->x(), top, m_tableView->width(), m_tableView->height());
    Animation::animate(kSlide, Animation::Curve::EaseInOut, {change});
}

void BSSystemRegistViewController::textFieldDidBeginEditing(int tag)
{
    // The row being edited is recorded even while no keyboard is up, so the first show knows which
    // field to uncover.
    m_editingIndex = tag - fieldTagBase;
    if (m_isKeyboardShow)
        adjustKeyboard();
}

bool BSSystemRegistViewController::textFieldShouldReturn(int tag)
{
    const int row = tag - fieldTagBase;
    // Return moves focus to the next row. On the last row it submits. Tags outside the rows do
    // nothing, and the key is always reported as taken.
    if (row >= 0 && row < numberOfRows() - 1)
        m_cells.at(row + 1)->textField()->setFocus();
    else if (row == numberOfRows() - 1)
        customRegist();
    return true;
}

bool BSSystemRegistViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Fields are told apart from other watched objects by their "tag" property. A focus-in on any
    // tagged object counts as the start of editing for that row.
    if (event->type() == QEvent::FocusIn) {
        const QVariant tag = watched->property("tag");
        if (tag.isValid())
            textFieldDidBeginEditing(tag.toInt());
    } else if (event->type() == QEvent::MouseButtonRelease && watched == view()) {
        touchesEnded();
    }
    return TessioBaseViewController::eventFilter(watched, event);
}

void BSSystemRegistViewController::showHUDInWindowWithText(const QString &text)
{
    // The HUD is kept in m_hud so hideHUD, which the destructor also calls, can remove it.
    ProgressHUD::showInKeyWindow(m_hud, text);
}

void BSSystemRegistViewController::hideHUD()
{
    ProgressHUD::hideAndDrop(m_hud);
}
