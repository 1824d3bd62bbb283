#pragma once

#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

// A row that subscribes to or unsubscribes from one channel. Whoever shows
// it sets channelId and isSubscription; a tap on its control toggles the
// subscription in the channels table and makes the home rebuild its tabs.
// Nothing is sent to the server.
class SubscriptionCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "SubscriptionCell";
    static constexpr qreal kHeight = 44;

    explicit SubscriptionCell(TableViewCellStyle style = TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QLatin1String(kIdentifier), QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    ImageView *subscription() const { return m_subscription; }
    // The control whose tap runs subscribe().
    QPushButton *subscribeButton() const { return m_subscribeButton; }

    int channelId() const { return m_channelId; }
    void setChannelId(int channelId) { m_channelId = channelId; }
    bool isSubscription() const { return m_isSubscription; }
    void setIsSubscription(bool subscribed) { m_isSubscription = subscribed; }

    // Inverts the subscription: mark and title colour, the table row, then
    // kSelectTabNotification and the hand-over of the changed ids.
    void subscribe(QObject *sender);

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_title;
    QPointer<ImageView> m_subscription;
    QPointer<QPushButton> m_subscribeButton;
    int m_channelId = 0;
    bool m_isSubscription = false;
};

// Receives the id just subscribed and the id just unsubscribed (one of them
// empty) after every toggle, on a background thread. Subscriptions stay on
// this device, so there is nothing to do with them.
class SubscriptionTableViewControllerHelper
{
public:
    static void channelManage(const QString &channelIdAdd, const QString &channelIdDel);
};

// A channel tile: picture, name and a selection mark. It has no behaviour;
// whoever shows it fills it.
class ChannelSubscribeImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelSubscribeImageView(const QRect &frame = QRect(0, 0, 90, 90), QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel *label) { m_titleLabel = label; }
    ImageView *selectedImageView() const { return m_selectedImageView; }
    void setSelectedImageView(ImageView *view) { m_selectedImageView = view; }
    ImageView *channelsImage() const { return m_channelsImage; }
    void setChannelsImage(ImageView *view) { m_channelsImage = view; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<ImageView> m_selectedImageView;
    QPointer<ImageView> m_channelsImage;
    bool m_selected = false;
};
