#pragma once

#include "personal/login/BSSystemregistDataController.h"
#include "platform/widgets/AlertView.h"
#include "platform/widgets/WeakDelegate.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

class BSRegistTableViewCell;
class ProgressHUD;
class QPushButton;

// Who is told about the account just registered (the login screen).
class BSSystemRegistViewCtlDelegate
{
public:
    virtual ~BSSystemRegistViewCtlDelegate() = default;
    virtual void getRegisterUid(const QString &uid, const QString &pwd)
    {
        Q_UNUSED(uid)
        Q_UNUSED(pwd)
    }
};

// The registration form: user name, mobile number, password twice and the
// verification code in a fixed table of five rows; its checks, 1009 and 1005
// through its data controller, and the outcome's alert. After a success it
// hands the account to its delegate and leaves.
class BSSystemRegistViewController : public TessioBaseViewController,
                                     public BSSystemRegistDataCtlDelegate,
                                     public AlertViewDelegate
{
    Q_OBJECT
public:
    enum AlertTag { SuccessAlert = 100, FailureAlert = 101 };
    static constexpr int fieldTagBase = 90;

    explicit BSSystemRegistViewController(QObject *parent = nullptr);
    ~BSSystemRegistViewController() override;

    BSSystemRegistViewCtlDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BSSystemRegistViewCtlDelegate *delegate) { m_delegate.set(delegate); }

    QPushButton *registButton() const { return m_registButton; }
    QWidget *backScrollView() const { return m_backScrollView; }
    QWidget *tableView() const { return m_tableView; }
    BSSystemregistDataController *dataCtl() const { return m_dataCtl; }
    int numberOfRows() const { return int(m_titles.size()); }
    BSRegistTableViewCell *cellForRow(int row) const { return m_cells.value(row); }
    int editingIndex() const { return m_editingIndex; }
    bool isKeyboardShow() const { return m_isKeyboardShow; }

    void clickRegistButton();
    static bool verifyTelWith(const QString &text);
    static bool verifyWith(const QString &text);
    // Checks the form in order and submits it.
    void customRegist();
    void getVerifyWith(const QString &code) override;
    void registResult(bool success, const QString &error) override;
    void alertViewWillDismiss(AlertView *alertView, int buttonIndex) override;

    void touchesEnded();
    void textFieldResignFirstResponder();
    // The keyboard's frame as the platform reports it, in screen points.
    void keyboardDidShow(const QRect &beginFrame);
    void keyboardDidHide();
    void adjustKeyboard();
    void textFieldDidBeginEditing(int tag);
    // The return key in a field (by tag).
    bool textFieldShouldReturn(int tag);

    void showHUDInWindowWithText(const QString &text);
    void hideHUD();
    ProgressHUD *progressHUD() const { return m_hud; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNib();
    void loadCustomView();
    void buildRow(int row);
    QString textOfRow(int row) const;
    void moveTable(int top);
    void watchSystemKeyboard();

    WeakDelegate<BSSystemRegistViewCtlDelegate> m_delegate;
    QPointer<BSSystemregistDataController> m_dataCtl;
    QPointer<QPushButton> m_registButton;
    QPointer<QWidget> m_backScrollView;
    QPointer<QWidget> m_tableView;
    QList<BSRegistTableViewCell *> m_cells;
    QStringList m_titles;
    QStringList m_placeholders;
    QStringList m_marks;
    int m_editingIndex = 0;
    bool m_isKeyboardShow = false;
    QRect m_kbRect;
    QPointer<ProgressHUD> m_hud;
};
