#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

// The row of platform login buttons (microblog, QQ, WeChat; tags 100 to 102,
// left to right in tag order), hosted by the side menu's login header, the
// settings screen's header and the login screen. A button starts its
// platform's login through the login service. Buttons of platforms whose
// client is not installed are hidden and the others close up, centred.
class BSMenuUserLoginSwitchView : public QWidget
{
    Q_OBJECT
public:
    enum Tag { WeiboTag = 100, QQTag = 101, WeiXinTag = 102 };
    // The side menu's buttons.
    static constexpr int buttonSize = 40;
    // The login screen's buttons.
    static constexpr int loginButtonSize = 46;

    static BSMenuUserLoginSwitchView *loadFromNib();

    explicit BSMenuUserLoginSwitchView(QWidget *parent = nullptr);

    // Set by the host before customInit.
    bool isComeFromSetting() const { return m_isComeFromSetting; }
    void setIsComeFromSetting(bool fromSetting) { m_isComeFromSetting = fromSetting; }
    bool isComeFromLogin() const { return m_isComeFromLogin; }
    void setIsComeFromLogin(bool fromLogin) { m_isComeFromLogin = fromLogin; }

    // Which buttons show (once: installs are not looked at again), their
    // images for the host and their places.
    void customInit();

    void clickWeibo();
    void clickQQ();
    void clickWeixin();

    QPushButton *weiboButton() const { return m_buttons.at(0); }
    QPushButton *qqButton() const { return m_buttons.at(1); }
    QPushButton *weixinButton() const { return m_buttons.at(2); }
    QPushButton *buttonWithTag(int tag) const;

private:
    void setImages(const QString &prefix, bool themed, const QStringList &names);
    QList<QPushButton *> visibleButtons() const;

    QList<QPushButton *> m_buttons; // in tag order
    bool m_isComeFromSetting = false;
    bool m_isComeFromLogin = false;
};
