/*
 * Builds the side menu's account header: an avatar and name when logged in, a login button and
 * prompts when not, and a capsule with the points score and open tasks. The constructor only lays
 * out children at fixed positions in a 250 by 216 box. customInit must follow, once, after
 * m_isComeFromSetting is set: it applies theme colours, creates the embedded switch view with that
 * flag, hooks the capsule tap and the theme notification, and sets visibility through reloadView.
 * With the flag set, customInit then recolours texts, icon, capsule and button in the settings
 * palette. refreshWith only rewrites the two capsule labels.
 */
#include "common/BSMenuUserLoginStatusView.h"

#include "common/BSMenuUserLoginSwitchView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "store/UserInfo.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"
#include "util/HPCommon.h"

#include <QPainter>
#include <QPushButton>

namespace {

// A round picture with a white ring of 3 points: the picture is clipped to
// the circle, so a square portrait shows no corners outside the ring.
class AvatarView : public ImageView
{
public:
    using ImageView::ImageView;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ImageView::resizeEvent(event);
        setCornerRadius(width() / 2.0);
    }
    void paintEvent(QPaintEvent *event) override
    {
        ImageView::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 3));
        // A 3-point pen is centred on the path; the 1.5 inset keeps the whole ring inside the
        // widget, e.g. from 1.5 to 62.5 in a 64 box.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// A rounded box filled with a colour.
class CapsuleView : public QWidget
{
public:
    using QWidget::QWidget;
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Radius is half the height: at 28 high it is 14, so the ends are semicircles.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_color;
};

const QString kPortraitPlaceholder = QStringLiteral("sidebar_icon_login_head");
const QString kNoPhoto = QStringLiteral("BoardSide_icon_photo");

} // namespace

BSMenuUserLoginStatusView *BSMenuUserLoginStatusView::loadFromNib()
{
    // Only constructs, with no parent; customInit still has to be called.
    return new BSMenuUserLoginStatusView;
}

BSMenuUserLoginStatusView::BSMenuUserLoginStatusView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSMenuUserLoginStatusView"));
    resize(250, 216);
    m_headImageView = new AvatarView(this);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_headImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Shares its top-left with the login button; only one of the two is shown at a time.
    m_headImageView->setGeometry(24, 40, 64, 64);
    m_nameLabel = Labels::make(this, "nameLabel", Labels::size(17).colour(Qt::white));
    m_nameLabel->setGeometry(24, 112, 210, 24);

    m_loginAndRegistButton = new QPushButton(QStringLiteral("登录 / 注册"), this);
    m_loginAndRegistButton->setObjectName(QStringLiteral("loginAndRegistButton"));
    m_loginAndRegistButton->setGeometry(24, 40, 110, 32);
    m_loginAndRegistButton->setFocusPolicy(Qt::NoFocus);
    connect(m_loginAndRegistButton, &QPushButton::clicked, this, [this] { clickLoginAndRegistButton(); });
    // The two prompts overlap the name label's area; reloadView shows either the prompts or the
    // name.
    m_noLoginStatus1 = Labels::make(this, "noLoginStatus1", Labels::size(13).colour(QColor(255, 255, 255, 200)),
                                    QStringLiteral("登录后赚积分，换好礼"));
    m_noLoginStatus1->setGeometry(24, 80, 210, 20);
    m_noLoginStatus2 = Labels::make(this, "noLoginStatus2", Labels::size(12).colour(QColor(255, 255, 255, 184)),
                                    QStringLiteral("其他账号登录"));
    m_noLoginStatus2->setGeometry(24, 106, 210, 18);
    m_loginContainView = new QWidget(this);
    m_loginContainView->setObjectName(QStringLiteral("loginContainView"));
    // Hosts the switch view that customInit places across its whole rect.
    m_loginContainView->setGeometry(24, 126, 170, 44);

    auto *capsule = new CapsuleView(this);
    capsule->setObjectName(QStringLiteral("taskContainView"));
    capsule->setGeometry(24, 178, 196, 28);
    // Stored as a plain widget; the static_casts back to CapsuleView hold because it is always
    // created as one here.
    m_taskContainView = capsule;
    m_moneyImage = new ImageView(capsule);
    m_moneyImage->setObjectName(QStringLiteral("moneyImage"));
    m_moneyImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_moneyImage->setGeometry(10, 6, 16, 16);
    m_moneyImage->setImage(Images::named(QStringLiteral("BoardSide_icon_money")).toImage());
    m_scoreLabel =
        Labels::make(capsule, "scoreLabel", Labels::size(14).colour(QColor(0xff, 0xd2, 0x4d)), QStringLiteral("0"));
    m_scoreLabel->setGeometry(30, 0, 48, 28);
    m_taskLabel =
        Labels::make(capsule, "taskLabel", Labels::size(12).colour(Qt::white), QStringLiteral("0个任务未完成"));
    m_taskLabel->setGeometry(80, 0, 110, 28);
}

void BSMenuUserLoginStatusView::styleLoginButton(const QString &outlineKey, const QString &titleKey)
{
    // Colours go into the style sheet as #AARRGGBB texts.
    const QColor outline = BSThemeManager::getColorWithColorUse(outlineKey);
    const QColor title = BSThemeManager::getColorWithColorUse(titleKey);
    m_loginAndRegistButton->setStyleSheet(
        QStringLiteral("QPushButton { border: 0.6px solid %1; border-radius: %2px; color: %3; background: "
                       "transparent; font-size: 14px; } QPushButton:pressed { color: %3; }")
            .arg(outline.name(QColor::HexArgb))
            .arg(m_loginAndRegistButton->height() / 2)
            .arg(title.name(QColor::HexArgb)));
}

void BSMenuUserLoginStatusView::customInit()
{
    // Menu palette first; the settings branch below overwrites these.
    styleLoginButton(BoardSide_mianlogin_btn_outline, BoardSide_mianlogin_textColor);
    static_cast<CapsuleView *>(m_taskContainView.data())
        ->setColor(BSThemeManager::getColorWithColorUse(BoardSide_money_bg));

    const std::optional<UserInfo> record = UserInfo::readUserInfo();
    // A missing record counts as logged out.
    const bool loggedIn = record && record->loginStaus != UserInfo::LoginNone;
    m_headImageView->setHidden(!loggedIn);
    m_loginAndRegistButton->setHidden(loggedIn);

    // Each call adds another switch view, tap recognizer and theme observer, so customInit runs
    // once per view.
    m_switchView = BSMenuUserLoginSwitchView::loadFromNib();
    m_switchView->setParent(m_loginContainView);
    m_switchView->setGeometry(m_loginContainView->rect());
    // The flag is passed before the switch view's own customInit, which runs next.
    m_switchView->setIsComeFromSetting(m_isComeFromSetting);
    m_switchView->customInit();
    m_switchView->show();

    new TapGestureRecognizer(m_taskContainView, [this](GestureRecognizer *) { clickToTask(); });
    // On a theme change only the capsule colour follows; texts and button keep the colours set
    // here.
    NotificationCenter::defaultCenter().addObserver(this, TQChangeThemeNotification, QVariant(),
                                                    [this](const Notification &) { whenThemeChange(); });
    // reloadView decides the final visibility, overriding the two setHidden calls above for each
    // known login kind.
    reloadView();

    if (m_isComeFromSetting) {
        m_moneyImage->setImage(Images::named(QStringLiteral("BoardSide_settings_money")).toImage());
        // The settings' ground is light: the menu's white prompt would not show.
        Labels::setTextColour(m_noLoginStatus1,
                              BSThemeManager::getColorWithColorUse(BoardSide_settings_username_textColor));
        Labels::setTextColour(m_noLoginStatus2,
                              BSThemeManager::getColorWithColorUse(BoardSide_settings_logintip_textColor));
        Labels::setTextColour(m_nameLabel, BSThemeManager::getColorWithColorUse(BoardSide_settings_username_textColor));
        Labels::setTextColour(m_scoreLabel, BSThemeManager::getColorWithColorUse(BoardSide_settings_money_textColor));
        Labels::setTextColour(m_taskLabel, BSThemeManager::getColorWithColorUse(BoardSide_settings_tasktip_textColor));
        static_cast<CapsuleView *>(m_taskContainView.data())
            ->setColor(BSThemeManager::getColorWithColorUse(BoardSide_settings_money_bg));
        styleLoginButton(BoardSide_settings_login_btn_outline, BoardSide_settings_login_textColor);
    }
}

void BSMenuUserLoginStatusView::reloadView()
{
    // No stored record gives a default-constructed UserInfo.
    const UserInfo record = UserInfo::readUserInfo().value_or(UserInfo());
    const QImage placeholder = Images::named(kPortraitPlaceholder).toImage();
    auto showPortrait = [&](const QString &address, const QString &name) {
        // The placeholder is passed along with the portrait address for the avatar view to use.
        m_headImageView->setImageWithURL(QUrl(address), placeholder);
        m_nameLabel->setText(name);
    };
    switch (record.loginStaus) {
    case UserInfo::LoginNone:
        // The avatar gets the no-photo image even while hidden.
        m_headImageView->setImage(Images::named(kNoPhoto).toImage());
        m_headImageView->setHidden(true);
        m_loginAndRegistButton->setHidden(false);
        break;
    case UserInfo::LoginWeibo:
        showPortrait(record.weiboPortraitsImage, record.weiboUserName);
        break;
    case UserInfo::LoginQQ:
        showPortrait(record.qqPortraitsImage, record.qqUserName);
        break;
    case UserInfo::LoginWeiXin:
        showPortrait(record.weiXinPortraitsImage, record.weiXinUserName);
        break;
    case UserInfo::LoginSystem:
        // A system login has no portrait address: the no-photo image is shown, with the user id as
        // the name.
        m_headImageView->setImage(Images::named(kNoPhoto).toImage());
        m_nameLabel->setText(record.systemUserId);
        break;
    // Any other value leaves avatar and button as they were; since it is not LoginNone, the name
    // shows and the prompts hide.
    default:
        break;
    }
    const bool loggedOut = record.loginStaus == UserInfo::LoginNone;
    m_nameLabel->setHidden(loggedOut);
    m_noLoginStatus1->setHidden(!loggedOut);
    m_noLoginStatus2->setHidden(!loggedOut);
    m_loginContainView->setHidden(!loggedOut);
    // Only these four kinds force the avatar on and the login button off.
    if (record.loginStaus == UserInfo::LoginWeibo || record.loginStaus == UserInfo::LoginQQ ||
        record.loginStaus == UserInfo::LoginWeiXin || record.loginStaus == UserInfo::LoginSystem) {
        m_headImageView->setHidden(false);
        m_loginAndRegistButton->setHidden(true);
    }
}

void BSMenuUserLoginStatusView::refreshWith(qint64 score, qint64 task)
{
    // refreshWith(120, 3) shows "120" and "3个任务未完成".
    m_scoreLabel->setText(QString::number(score));
    m_taskLabel->setText(QStringLiteral("%1个任务未完成").arg(task));
}

void BSMenuUserLoginStatusView::pushScene(const QString &sceneId)
{
    // The owning view controller is found from this view's position in the widget tree; with none,
    // a null navigation controller is passed.
    ViewController *owner = HPCommon::getViewControllerWithView(this);
    Scenes::push(owner ? owner->navigationController() : nullptr, sceneId);
}

void BSMenuUserLoginStatusView::clickToTask()
{
    pushScene(SceneName::BSIntegralViewController);
}

void BSMenuUserLoginStatusView::clickLoginAndRegistButton()
{
    pushScene(SceneName::BSSystemLoginViewController);
}

void BSMenuUserLoginStatusView::whenThemeChange()
{
    // Picks the settings or menu capsule colour by the same flag customInit used.
    static_cast<CapsuleView *>(m_taskContainView.data())
        ->setColor(BSThemeManager::getColorWithColorUse(m_isComeFromSetting ? BoardSide_settings_money_bg
                                                                            : BoardSide_money_bg));
}
