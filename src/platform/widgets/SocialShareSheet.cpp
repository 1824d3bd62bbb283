/*
 * Builds the card that previews a share before it goes out: a heading naming the platform, a
 * bordered box with the post's text and, when set, its title, link and picture, and a row with a
 * cancel and a send button. show() makes the sheet and hands it to showOn(), which finds the
 * window, lays an overlay over it and calls build() there. The buttons answer through cancel() and
 * send(), and finish() lets the answer reach the caller only once. installOn() lets a
 * LocalSocialClient open this sheet for each share it is asked to make.
 */
#include "platform/widgets/SocialShareSheet.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/SocialSheetParts.h"
#include "platform/widgets/ViewController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kShareSheetMargin = 16;
constexpr int kPicture = 72;

} // namespace

SocialShareSheet::SocialShareSheet(int platform, const ShareContent &content, Answer answer)
    : SocialSheet(std::move(answer))
    , m_platform(platform)
    , m_content(content)
{}

SocialShareSheet *SocialShareSheet::show(int platform, const ShareContent &content, Answer answer, QWidget *host)
{
    auto *sheet = new SocialShareSheet(platform, content, std::move(answer));
    // When there is no window, showOn() has already answered false and the sheet is on its way to
    // deletion, so the caller gets null rather than a pointer it must not use.
    return sheet->showOn(host, QStringLiteral("socialShareSheet")) ? sheet : nullptr;
}

void SocialShareSheet::installOn(LocalSocialClient *client)
{
    // The presenter drops the pointer show() returns: the sheet answers through the callback and
    // deletes itself, and it always opens on the key window because no host is passed.
    client->setSharePresenter([](int platform, const ShareContent &content, std::function<void(bool)> answer) {
        show(platform, content, std::move(answer));
    });
}

void SocialShareSheet::build(Overlay *overlay)
{
    m_card = SocialSheetParts::card(overlay, QStringLiteral("socialShareSheetCard"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(kShareSheetMargin, kShareSheetMargin, kShareSheetMargin, kShareSheetMargin);
    column->setSpacing(10);

    column->addWidget(SocialSheetParts::title(QStringLiteral("socialShareSheetTitle"),
                                              QStringLiteral("分享到%1").arg(SocialPlatform::name(m_platform)),
                                              m_card));

    QFrame *post = SocialSheetParts::box(QStringLiteral("socialShareSheetPost"), m_card);
    auto *postRow = new QHBoxLayout(post);
    postRow->setContentsMargins(10, 10, 10, 10);
    postRow->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // An empty content falls back to defaultContent, so the text label is always added, even when
    // both are empty.
    const QString text = m_content.content.isEmpty() ? m_content.defaultContent : m_content.content;
    texts->addWidget(SocialSheetParts::label(QStringLiteral("socialShareSheetText"), text,
                                             QStringLiteral("font-size: 14px; color: #333333;"), post));
    if (!m_content.title.isEmpty())
        texts->addWidget(SocialSheetParts::label(QStringLiteral("socialShareSheetHeading"), m_content.title,
                                                 QStringLiteral("font-size: 13px; font-weight: 600; color: #555555;"),
                                                 post));
    if (!m_content.url.isEmpty())
        texts->addWidget(SocialSheetParts::label(QStringLiteral("socialShareSheetLink"), m_content.url,
                                                 QStringLiteral("font-size: 12px; color: #1f5a99;"), post));
    texts->addStretch();
    postRow->addLayout(texts, 1);
    // The picture frame is added when either an image or an address is set; a stored image takes
    // precedence over the address.
    if (!m_content.image.isNull() || !m_content.imageUrl.isEmpty()) {
        auto *picture = new ImageView(post);
        picture->setObjectName(QStringLiteral("socialShareSheetImage"));
        picture->setFixedSize(kPicture, kPicture);
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        picture->setCornerRadius(4);
        // Lowered so that "HTTP" or "Https" match too; an address with any other scheme is not
        // loaded.
        const QString scheme = m_content.imageUrl.scheme().toLower();
        if (!m_content.image.isNull())
            picture->setImage(m_content.image);
        else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            picture->setImageWithURL(m_content.imageUrl); // addresses come from pages: never a local file

        postRow->addWidget(picture, 0, Qt::AlignTop);
    }
    column->addWidget(post);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton *cancelButton =
        SocialSheetParts::button(QStringLiteral("socialShareSheetCancel"), QStringLiteral("取消"), false, m_card);
    QPushButton *sendButton =
        SocialSheetParts::button(QStringLiteral("socialShareSheetSend"), QStringLiteral("发送"), true, m_card);
    // Connected with the sheet as context, so the clicks stop reaching it once it is deleted.
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(sendButton, &QPushButton::clicked, this, [this] { send(); });
    buttons->addWidget(cancelButton);
    buttons->addWidget(sendButton);
    column->addLayout(buttons);

    SocialSheetParts::placeAtBottom(overlay, m_card);
}
