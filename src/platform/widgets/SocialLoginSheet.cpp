/*
 * Shows a sheet that asks the user to authorise logging in with a social platform account. show
 * creates the sheet and returns it only when showOn succeeds. installOn registers that path as the
 * client's login presenter. build fills the overlay with a card holding a title, an account box
 * (portrait, nickname, account id and a note), and Cancel and Authorise buttons that answer
 * through SocialSheet's cancel and authorise.
 */
#include "platform/widgets/SocialLoginSheet.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/SocialSheetParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLoginSheetMargin = 16;
constexpr int kPortrait = 56;

} // namespace

SocialLoginSheet::SocialLoginSheet(int platform, const SocialUser &user, Answer answer)
    : SocialSheet(std::move(answer))
    , m_platform(platform)
    , m_user(user)
{}

SocialLoginSheet *SocialLoginSheet::show(int platform, const SocialUser &user, Answer answer, QWidget *host)
{
    auto *sheet = new SocialLoginSheet(platform, user, std::move(answer));
    // When showOn reports failure, the caller gets nullptr rather than the sheet.
    return sheet->showOn(host, QStringLiteral("socialLoginSheet")) ? sheet : nullptr;
}

void SocialLoginSheet::installOn(LocalSocialClient *client)
{
    // The presenter drops the returned pointer and passes no host, so show's default host applies.
    client->setLoginPresenter([](int platform, const SocialUser &user, std::function<void(bool)> answer) {
        show(platform, user, std::move(answer));
    });
}

void SocialLoginSheet::build(Overlay *overlay)
{
    m_card = SocialSheetParts::card(overlay, QStringLiteral("socialLoginSheetCard"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(kLoginSheetMargin, kLoginSheetMargin, kLoginSheetMargin, kLoginSheetMargin);
    column->setSpacing(10);

    column->addWidget(SocialSheetParts::title(QStringLiteral("socialLoginSheetTitle"),
                                              QStringLiteral("使用%1账号登录").arg(SocialPlatform::name(m_platform)),
                                              m_card));

    QFrame *account = SocialSheetParts::box(QStringLiteral("socialLoginSheetAccount"), m_card);
    auto *row = new QHBoxLayout(account);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    auto *portrait = new ImageView(account);
    portrait->setObjectName(QStringLiteral("socialLoginSheetPortrait"));
    portrait->setFixedSize(kPortrait, kPortrait);
    portrait->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Half the side rounds the 56-point square into a circle of radius 28.
    portrait->setCornerRadius(kPortrait / 2.0);
    // Only http and https addresses load an image; the scheme is lower-cased before the
    // comparison. An empty address or any other scheme leaves the portrait without an image.
    const QUrl address(m_user.profileImageUrl);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        portrait->setImageWithURL(address);
    row->addWidget(portrait, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(SocialSheetParts::label(QStringLiteral("socialLoginSheetNickname"), m_user.nickname,
                                             QStringLiteral("font-size: 15px; font-weight: 600; color: #333333;"),
                                             account));
    texts->addWidget(SocialSheetParts::label(QStringLiteral("socialLoginSheetUid"),
                                             QStringLiteral("账号: %1").arg(m_user.uid),
                                             QStringLiteral("font-size: 12px; color: #555555;"), account));
    texts->addWidget(SocialSheetParts::label(QStringLiteral("socialLoginSheetNote"),
                                             QStringLiteral("授权后，澜屿晨报将获得你的昵称和头像"),
                                             QStringLiteral("font-size: 12px; color: #5e5e5e;"), account));
    // Stretch 1 gives the texts all the width left after the portrait.
    row->addLayout(texts, 1);
    column->addWidget(account);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton *cancelButton =
        SocialSheetParts::button(QStringLiteral("socialLoginSheetCancel"), QStringLiteral("取消"), false, m_card);
    QPushButton *authoriseButton =
        SocialSheetParts::button(QStringLiteral("socialLoginSheetAuthorise"), QStringLiteral("授权"), true, m_card);
    // With this as the context object, Qt drops these connections when the sheet is destroyed.
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(authoriseButton, &QPushButton::clicked, this, [this] { authorise(); });
    // Cancel is added before Authorise, so Authorise sits on the right.
    buttons->addWidget(cancelButton);
    buttons->addWidget(authoriseButton);
    column->addLayout(buttons);

    // Placement runs last, once the card's layout is complete.
    SocialSheetParts::placeAtBottom(overlay, m_card);
}
