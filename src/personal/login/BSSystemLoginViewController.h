#pragma once

#include "personal/login/BSSystemRegistViewController.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

class BSMenuUserLoginSwitchView;
class QLabel;
class QPushButton;
class TextField;

// The own-account login screen: user name and password, login and register
// buttons, and below them the platform login row. It leaves by itself once a
// login (from its form or its row) is accepted.
class BSSystemLoginViewController : public TessioBaseViewController, public BSSystemRegistViewCtlDelegate
{
    Q_OBJECT
public:
    enum FieldTag { UidTag = 90, PwdTag = 91 };
    // After an accepted login the screen pops this much later.
    static constexpr double popDelay = 0.8;

    explicit BSSystemLoginViewController(QObject *parent = nullptr);

    QWidget *topBackground() const { return m_topBackground; }
    QLabel *uidTitle() const { return m_uidTitle; }
    QLabel *pwdTitle() const { return m_pwdTitle; }
    TextField *uidTextField() const { return m_uidTextField; }
    TextField *pwdTextField() const { return m_pwdTextField; }
    QWidget *inputBackground() const { return m_inputBackground; }
    QPushButton *loginButton() const { return m_loginButton; }
    QWidget *bottomBackground() const { return m_bottomBackground; }
    QLabel *bottomTitle() const { return m_bottomTitle; }
    QPushButton *registButton() const { return m_registButton; }
    QWidget *leftLine() const { return m_leftLine; }
    QWidget *rightLine() const { return m_rightLine; }
    BSMenuUserLoginSwitchView *switchView() const { return m_switchView; }

    void clickRegistButton();
    void clickLoginButton();
    // Checks the form and starts the own-account login.
    void customLogin();
    void getRegisterUid(const QString &uid, const QString &pwd) override;
    // Pops the screen popDelay later when a login was accepted.
    void loginSuccess(bool loggedIn);
    // Ends the editing of whichever field has it.
    void touchesEnded();
    // The return key in a field (by tag): true when the key is taken.
    bool textFieldShouldReturn(int tag);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNib();
    void loadCustomView();

    QPointer<QWidget> m_topBackground;
    QPointer<QLabel> m_uidTitle;
    QPointer<QLabel> m_pwdTitle;
    QPointer<TextField> m_uidTextField;
    QPointer<TextField> m_pwdTextField;
    QPointer<QWidget> m_inputBackground;
    QPointer<QPushButton> m_loginButton;
    QPointer<QWidget> m_bottomBackground;
    QPointer<QLabel> m_bottomTitle;
    QPointer<QPushButton> m_registButton;
    QPointer<QWidget> m_leftLine;
    QPointer<QWidget> m_rightLine;
    QPointer<BSMenuUserLoginSwitchView> m_switchView;
};
