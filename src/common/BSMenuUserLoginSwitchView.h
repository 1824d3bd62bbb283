#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

// The row of platform login buttons (microblog, QQ, WeChat; tags 100 to 102).
// A button hands its platform to the login starter that the login service
// installs; without one the tap is only logged.
class BSMenuUserLoginSwitchView : public QWidget
{
    Q_OBJECT
public:
    enum Tag { WeiboTag = 100, QQTag = 101, WeiXinTag = 102 };
    // Starts the login of a platform of SocialPlatform.
    using LoginStarter = std::function<void(int platform)>;

    static BSMenuUserLoginSwitchView *loadFromNib();
    static void setLoginStarter(LoginStarter starter);

    explicit BSMenuUserLoginSwitchView(QWidget *parent = nullptr);

    // The settings screen's button images.
    bool isComeFromSetting() const { return m_isComeFromSetting; }
    void setIsComeFromSetting(bool fromSetting);
    // Hides the buttons of platforms whose app is not installed and centres
    // the others with 20-point gaps.
    void customInit();

    QPushButton *buttonWithTag(int tag) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();
    void setButtonImages();

    QList<QPushButton *> m_buttons;
    bool m_isComeFromSetting = false;
};
