#pragma once

#include "common/BSMenuUserLoginSwitchView.h"

#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;
class QPushButton;

// The login header of the side menu, also embedded by the settings screen
// in its settings mode: avatar and name when somebody is logged in, else the
// login button, the prompts and the platform login buttons; below them the
// capsule with the points score and the open tasks.
class BSMenuUserLoginStatusView : public QWidget
{
    Q_OBJECT
public:
    static BSMenuUserLoginStatusView *loadFromNib();

    explicit BSMenuUserLoginStatusView(QWidget *parent = nullptr);

    // Settings mode; set before customInit.
    bool isComeFromSetting() const { return m_isComeFromSetting; }
    void setIsComeFromSetting(bool fromSetting) { m_isComeFromSetting = fromSetting; }

    ImageView *headImageView() const { return m_headImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *scoreLabel() const { return m_scoreLabel; }
    QLabel *taskLabel() const { return m_taskLabel; }
    ImageView *moneyImage() const { return m_moneyImage; }
    QWidget *taskContainView() const { return m_taskContainView; }
    QWidget *loginContainView() const { return m_loginContainView; }
    QLabel *noLoginStatus1() const { return m_noLoginStatus1; }
    QLabel *noLoginStatus2() const { return m_noLoginStatus2; }
    QPushButton *loginAndRegistButton() const { return m_loginAndRegistButton; }
    BSMenuUserLoginSwitchView *loginSwitchView() const { return m_switchView; }

    // Styles the header for its mode, adds the platform login buttons and
    // shows the login state.
    void customInit();
    // Shows the login state of the login record as it is now.
    void reloadView();
    // "%ld" of the score and "%ld个任务未完成" of the open tasks.
    void refreshWith(qint64 score, qint64 task);

    // Push the points task page or the own-account login screen on the
    // navigation stack of the screen that holds the header.
    void clickToTask();
    void clickLoginAndRegistButton();
    // Re-colours the capsule after a theme change.
    void whenThemeChange();

private:
    void pushScene(const QString &sceneId);
    void styleLoginButton(const QString &outlineKey, const QString &titleKey);

    bool m_isComeFromSetting = false;
    QPointer<ImageView> m_headImageView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_scoreLabel;
    QPointer<QLabel> m_taskLabel;
    QPointer<ImageView> m_moneyImage;
    QPointer<QWidget> m_taskContainView;
    QPointer<QWidget> m_loginContainView;
    QPointer<QLabel> m_noLoginStatus1;
    QPointer<QLabel> m_noLoginStatus2;
    QPointer<QPushButton> m_loginAndRegistButton;
    QPointer<BSMenuUserLoginSwitchView> m_switchView;
};
