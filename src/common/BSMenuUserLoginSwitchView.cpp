/*
 * Builds the three platform buttons in tag order, each wired to its login call on the shared login
 * service, with the side-menu images and size. customInit then hides the buttons whose client is
 * not installed and centres the rest with a fixed gap. For the settings or login host, it also
 * swaps in that host's images; on the login screen it enlarges the buttons and spreads them
 * evenly.
 */
#include "common/BSMenuUserLoginSwitchView.h"

#include "common/BSShareHelper.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/Images.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>

namespace {

constexpr int kGap = 20;

// Object-name suffixes and side-menu image suffixes, indexed like m_buttons.
const QStringList kNames{QStringLiteral("weibo"), QStringLiteral("qq"), QStringLiteral("weixin")};
// Image suffixes for the settings and login hosts; only the third entry differs from kNames.
const QStringList kLongNames{QStringLiteral("weibo"), QStringLiteral("qq"), QStringLiteral("wechat")};

} // namespace

BSMenuUserLoginSwitchView *BSMenuUserLoginSwitchView::loadFromNib()
{
    return new BSMenuUserLoginSwitchView;
}

BSMenuUserLoginSwitchView::BSMenuUserLoginSwitchView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSMenuUserLoginSwitchView"));
    resize(170, 44);
    // Stored as the "tag" property so buttonWithTag can find a button by the Tag enum value.
    const int tags[] = {WeiboTag, QQTag, WeiXinTag};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("loginButton_") + kNames.at(i));
        button->setProperty("tag", tags[i]);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        button->setGeometry(0, 2, buttonSize, buttonSize);
        button->setIconSize(QSize(buttonSize, buttonSize));
        m_buttons << button;
    }
    connect(m_buttons.at(0), &QPushButton::clicked, this, &BSMenuUserLoginSwitchView::clickWeibo);
    connect(m_buttons.at(1), &QPushButton::clicked, this, &BSMenuUserLoginSwitchView::clickQQ);
    connect(m_buttons.at(2), &QPushButton::clicked, this, &BSMenuUserLoginSwitchView::clickWeixin);
    // Side-menu images by default; customInit may replace them for another host.
    setImages(QStringLiteral("sidebar_icon_"), false, kNames);
}

// Names are read by button index, so a list with fewer than three entries must not be passed.
void BSMenuUserLoginSwitchView::setImages(const QString &prefix, bool themed, const QStringList &names)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QString name = prefix + names.at(i);
        m_buttons[i]->setIcon(themed ? BSThemeManager::themeImageNamed(name) : Images::named(name));
    }
}

// Keeps the order of m_buttons, so the visible buttons stay in tag order.
QList<QPushButton *> BSMenuUserLoginSwitchView::visibleButtons() const
{
    QList<QPushButton *> visible;
    for (QPushButton *button : m_buttons) {
        if (!button->isHidden())
            visible << button;
    }
    return visible;
}

void BSMenuUserLoginSwitchView::customInit()
{
    SocialClient *client = SocialClient::shared();
    weixinButton()->setHidden(!client->isInstalled(SocialPlatform::WeChatFriend));
    qqButton()->setHidden(!client->isInstalled(SocialPlatform::QQ));
    const QList<QPushButton *> visible = visibleButtons();
    const int count = int(visible.size());

    // Every button is buttonSize wide here, so the first button's width stands for all. Example:
    // width 170, three buttons of 40 and a gap of 20 give (170 - 40 - 120) / 2 = 5, so x = 5, 65,
    // 125; with one button, x = (170 - 40) / 2 = 65.
    const int first = (width() - (count - 1) * kGap - count * weiboButton()->width()) / 2;
    for (int i = 0; i < count; ++i) {
        QPushButton *button = visible.at(i);
        button->move(first + i * (button->width() + kGap), button->y());
    }
    // Settings mode keeps the centred places and only swaps the images.
    if (m_isComeFromSetting)
        setImages(QStringLiteral("BoardSide_settings_"), false, kLongNames);
    // Runs after the settings branch, so when both flags are set the login images and sizes win.
    if (m_isComeFromLogin) {
        setImages(QStringLiteral("BoardSide_loginPage_btn_"), true, kLongNames);
        // Equal gaps on both sides and between buttons. Example: width 170 and three buttons of 46
        // give (170 - 138) / 4 = 8, so x = 8, 62, 116.
        const double gap = double(width() - count * loginButtonSize) / (count + 1);
        for (int i = 0; i < count; ++i) {
            QPushButton *button = visible.at(i);
            button->setGeometry(qRound(gap + i * (gap + loginButtonSize)), button->y(), loginButtonSize,
                                loginButtonSize);
            button->setIconSize(QSize(loginButtonSize, loginButtonSize));
        }
    }
}

void BSMenuUserLoginSwitchView::clickWeibo()
{
    BSShareHelper::shareHelper()->weiBoLogin();
}

void BSMenuUserLoginSwitchView::clickQQ()
{
    BSShareHelper::shareHelper()->qqLogin();
}

void BSMenuUserLoginSwitchView::clickWeixin()
{
    BSShareHelper::shareHelper()->weiXinLogin();
}

// Null when no button carries the tag.
QPushButton *BSMenuUserLoginSwitchView::buttonWithTag(int tag) const
{
    for (QPushButton *button : m_buttons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}
