/*
 * Builds the channel subscription row and the channel tile. The row's button flips the flag,
 * repaints the mark and title, writes the channels table, then posts kSelectTabNotification on the
 * main thread and hands the changed id to channelManage on a background queue, whose body ignores
 * both ids. The tile only lays out its three parts from the frame it is given.
 */
#include "browsing/home/SubscriptionCell.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "store/ChannelsHelper.h"
#include "ui/Labels.h"
#include "ui/NotificationNames.h"

#include <QPalette>

namespace {

const QColor kSubscribedTitle(229, 134, 79);
const QColor kUnsubscribedTitle(134, 130, 126);
// Side of the square mark, which sits vertically centred 15 px from the row's right edge.
constexpr int kMarkSize = 30;

} // namespace

SubscriptionCell::SubscriptionCell(TableViewCellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setObjectName(QLatin1String(kIdentifier));
    QWidget *content = contentView();
    m_title = new Label(content);
    m_title->setObjectName(QStringLiteral("title"));
    QFont font = m_title->font();
    font.setPixelSize(16);
    m_title->setFont(font);
    m_subscription = new ImageView(content);
    m_subscription->setObjectName(QStringLiteral("subscription"));
    m_subscription->setContentMode(ImageView::ContentMode::Center);
    m_subscribeButton = new QPushButton(content);
    m_subscribeButton->setObjectName(QStringLiteral("subscribeButton"));
    m_subscribeButton->setFlat(true);
    m_subscribeButton->setFocusPolicy(Qt::NoFocus);
    m_subscribeButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    connect(m_subscribeButton, &QPushButton::clicked, this, [this] { subscribe(m_subscribeButton); });
    // Starting size before any layout pass: 320 by kHeight, so 320×44.
    resize(320, int(kHeight));
}

void SubscriptionCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    // The title starts 15 px in and ends 60 px short of the right edge, leaving that strip to mark
    // and button; on a 320 wide row it is 245 wide.
    m_title->setGeometry(15, 0, qMax(0, w - 75), h);
    // On a 320×44 row the mark lands at x 275, y 7.
    m_subscription->setGeometry(w - 15 - kMarkSize, (h - kMarkSize) / 2, kMarkSize, kMarkSize);
    // The whole right end of the row takes the tap, not only the mark.
    m_subscribeButton->setGeometry(w - 60, 0, 60, h);
    // The button spans x w-60 to w and so covers the mark (w-45 to w-15); raising it makes the
    // button, not the mark, receive the click.
    m_subscribeButton->raise();
}

void SubscriptionCell::subscribe(QObject *sender)
{
    Q_UNUSED(sender)
    m_isSubscription = !m_isSubscription;
    const QString id = QString::number(m_channelId);
    QString added;
    QString removed;
    if (m_isSubscription) {
        m_subscription->setImage(Images::imageNamed(QStringLiteral("btn_selected")));
        Labels::setTextColour(m_title, kSubscribedTitle);
        added = id;
    } else {
        m_subscription->setImage(Images::imageNamed(QStringLiteral("btn_add")));
        Labels::setTextColour(m_title, kUnsubscribedTitle);
        removed = id;
    }
    // The table stores the new state as 1 or 0.
    ChannelsHelper().updateIsSubscribeById(m_channelId, m_isSubscription ? 1 : 0);

    // The home rebuilds its tabs from the table, so the post follows the write.
    Dispatch::main(this, [this] {
        NotificationCenter::defaultCenter().post(kSelectTabNotification, static_cast<const QObject *>(this));
    });
    // Both strings are captured by copy, so the background call never reads the cell, which may be
    // gone by then.
    Dispatch::global([added, removed] { SubscriptionTableViewControllerHelper::channelManage(added, removed); });
}

void SubscriptionTableViewControllerHelper::channelManage(const QString &channelIdAdd, const QString &channelIdDel)
{
    Q_UNUSED(channelIdAdd)
    Q_UNUSED(channelIdDel)
}

ChannelSubscribeImageView::ChannelSubscribeImageView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChannelSubscribeImageView"));
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    m_channelsImage = new ImageView(this);
    m_channelsImage->setObjectName(QStringLiteral("channelsImage"));
    m_channelsImage->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_channelsImage->setGeometry(0, 0, w, h);
    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The name is a 24 px band along the bottom edge; the mark is 20 px square, 4 px in from the
    // top right. For the default 90×90 frame the band starts at y 66 and the mark at x 66.
    m_titleLabel->setGeometry(0, h - 24, w, 24);
    m_selectedImageView = new ImageView(this);
    m_selectedImageView->setObjectName(QStringLiteral("selectedImageView"));
    m_selectedImageView->setGeometry(w - 24, 4, 20, 20);
}
