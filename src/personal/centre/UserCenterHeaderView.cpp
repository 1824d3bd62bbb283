/*
 * Builds a stretchable header whose parts are placed by hand whenever its size changes.
 * loadFromNib gives the frame's height to the base as the header's height, then applies the frame.
 * The constructor puts the background, portrait and labels in a content widget handed to the base
 * through setContentView. The back button goes directly on the header, outside that content.
 * layoutViews derives every frame from the current width and height.
 */
#include "personal/centre/UserCenterHeaderView.h"

#include "platform/widgets/ImageView.h"
#include "ui/Labels.h"

#include <QPushButton>

namespace {

constexpr int kPortrait = 64;
constexpr int kBack = 44;
constexpr int kStatusBar = 20;

} // namespace

UserCenterHeaderView *UserCenterHeaderView::loadFromNib(const QRect &frame, QWidget *parent)
{
    auto *header = new UserCenterHeaderView(frame.height(), parent);
    header->setGeometry(frame);
    return header;
}

UserCenterHeaderView::UserCenterHeaderView(int height, QWidget *parent)
    : StretchableHeader(height, parent)
{
    setObjectName(QStringLiteral("UserCenterHeaderView"));
    auto *content = new QWidget;
    m_imageView = new ImageView(content);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userImageView = new ImageView(content);
    m_userImageView->setObjectName(QStringLiteral("userImageView"));
    m_userImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_nameLabel = Labels::make(content, "nameLabel", Labels::size(16).colour(Qt::white).align(Qt::AlignCenter));
    m_textLabel = Labels::make(content, "textLabel", Labels::size(18).colour(Qt::white).align(Qt::AlignCenter));
    // Everything but the back button lets touches through to the list.
    for (QWidget *part : content->findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The content widget itself must pass clicks through as well, not only its children.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setFlat(true);
    m_backButton->setText(QStringLiteral("‹"));
    m_backButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 30px; border: none; }"));
    setContentView(content);
    // Laid out once here, since a resize event comes only when the size changes.
    layoutViews();
}

void UserCenterHeaderView::resizeEvent(QResizeEvent *event)
{
    StretchableHeader::resizeEvent(event);
    layoutViews();
}

void UserCenterHeaderView::layoutViews()
{
    // Guards a call made before the constructor has created the parts, while m_imageView is still
    // null.
    if (!m_imageView)
        return;
    const int w = width();
    const int h = height();
    m_imageView->setGeometry(0, 0, w, h);
    // The title sits between two back-button-wide margins below the status bar: on a 375-wide
    // header that is x 44 with width 287.
    m_textLabel->setGeometry(kBack, kStatusBar, qMax(0, w - 2 * kBack), kBack);
    // Portrait and name keep to the bottom of the header as it stretches.
    m_nameLabel->setGeometry(0, h - 36, w, 24);
    // The portrait sits 8 above the name. For a 200-high header the name takes y 164 to 188 and
    // the portrait y 92 to 156; on a 375-wide header the portrait is at x (375 - 64) / 2 = 155.
    m_userImageView->setGeometry((w - kPortrait) / 2, h - 36 - 8 - kPortrait, kPortrait, kPortrait);
    m_backButton->setGeometry(0, kStatusBar, kBack, kBack);
    // The button is a sibling of the content widget; raising it keeps it on top so it receives the
    // clicks.
    m_backButton->raise();
}
