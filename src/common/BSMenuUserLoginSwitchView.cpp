#include "common/BSMenuUserLoginSwitchView.h"

#include "common/CommonLog.h"
#include "platform/services/SocialClient.h"
#include "platform/widgets/Images.h"

#include <QLoggingCategory>
#include <QPushButton>

namespace {

constexpr int kButtonSize = 40;
constexpr int kGap = 20;

struct PlatformButton
{
    int tag;
    int platform;
    const char *name; // image suffix
};
constexpr PlatformButton kButtons[] = {
    {BSMenuUserLoginSwitchView::WeiboTag, SocialPlatform::Microblog, "weibo"},
    {BSMenuUserLoginSwitchView::QQTag, SocialPlatform::QQ, "qq"},
    {BSMenuUserLoginSwitchView::WeiXinTag, SocialPlatform::WeChatMoments, "weixin"},
};

BSMenuUserLoginSwitchView::LoginStarter &loginStarter()
{
    static BSMenuUserLoginSwitchView::LoginStarter starter;
    return starter;
}

} // namespace

BSMenuUserLoginSwitchView *BSMenuUserLoginSwitchView::loadFromNib()
{
    return new BSMenuUserLoginSwitchView;
}

void BSMenuUserLoginSwitchView::setLoginStarter(LoginStarter starter)
{
    loginStarter() = std::move(starter);
}

BSMenuUserLoginSwitchView::BSMenuUserLoginSwitchView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSMenuUserLoginSwitchView"));
    for (const PlatformButton &spec : kButtons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("loginButton_%1").arg(QLatin1String(spec.name)));
        button->setProperty("tag", spec.tag);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        button->resize(kButtonSize, kButtonSize);
        button->setIconSize(QSize(kButtonSize, kButtonSize));
        const int platform = spec.platform;
        connect(button, &QPushButton::clicked, this, [platform] {
            if (loginStarter())
                loginStarter()(platform);
            else
                qCInfo(lcCommon) << "no login service for platform" << platform;
        });
        m_buttons << button;
    }
    setButtonImages();
}

void BSMenuUserLoginSwitchView::setIsComeFromSetting(bool fromSetting)
{
    m_isComeFromSetting = fromSetting;
    setButtonImages();
}

void BSMenuUserLoginSwitchView::setButtonImages()
{
    const QString prefix = m_isComeFromSetting ? QStringLiteral("setting_icon_") : QStringLiteral("sidebar_icon_");
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setIcon(Images::named(prefix + QLatin1String(kButtons[i].name)));
}

void BSMenuUserLoginSwitchView::customInit()
{
    SocialClient *client = SocialClient::shared();
    buttonWithTag(WeiXinTag)->setHidden(!client->isInstalled(SocialPlatform::WeChatMoments));
    buttonWithTag(QQTag)->setHidden(!client->isInstalled(SocialPlatform::QQ));
    layoutButtons();
}

QPushButton *BSMenuUserLoginSwitchView::buttonWithTag(int tag) const
{
    for (QPushButton *button : m_buttons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

void BSMenuUserLoginSwitchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void BSMenuUserLoginSwitchView::layoutButtons()
{
    QList<QPushButton *> visible;
    for (QPushButton *button : m_buttons) {
        if (!button->isHidden())
            visible << button;
    }
    const int total = int(visible.size()) * kButtonSize + qMax(0, int(visible.size()) - 1) * kGap;
    int x = (width() - total) / 2;
    for (QPushButton *button : visible) {
        button->move(x, (height() - kButtonSize) / 2);
        x += kButtonSize + kGap;
    }
}
