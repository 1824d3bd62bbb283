#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QWidget>

class QAbstractButton;
class QLabel;

// What the web-page share panel tells the page that opened it.
class ShareViewDelegate
{
public:
    virtual ~ShareViewDelegate() = default;
    // Takes the panel and its mask off the screen.
    virtual void closeShareView() = 0;
    // "1" when the share succeeded, "0" when it ended otherwise.
    virtual void returnShareResult(const QString &result) = 0;
};

// The share panel a data-host page opens through its script bridge
// ("shareGoods"): the page supplies the whole content; the panel offers the
// platforms whose clients are available, shares through the social client,
// shows the outcome in a HUD and hands "1" or "0" back. It awards no points
// and counts nothing.
//
// All lengths scale with the screen width (s = width / 320); the web page
// makes it 270s x 284s.
class MRcanWebShareView : public QWidget
{
    Q_OBJECT
public:
    // The targets' tags; 105 closes.
    enum Tag { Microblog = 100, WeChatFriend = 101, WeChatMoments = 102, QQ = 103, QZone = 104, Close = 105 };

    explicit MRcanWebShareView(const QRect &frame, QWidget *parent = nullptr);

    ShareViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ShareViewDelegate *delegate) { m_delegate.set(delegate); }

    // Keeps the content ("imgUrl", "content", "defaultcontent", "goodsName",
    // "shareUrl", "desc"; texts) and builds the panel.
    void initCustomShareViewWithContent(const QJsonObject &content);
    QJsonObject content() const { return m_content; }

    // Shares to the button's platform, or closes for tag 105.
    void clickShareBtn(QAbstractButton *button);

    // A message HUD centred on the key window.
    void showHUDWith(qint64 type, const QString &title, double seconds);

    // Takes the panel off the screen. A share in progress keeps it alive
    // until the client's last report, so the HUDs and the answer still come.
    void removeFromSuperview();

    // The share targets shown, by tag, in display order (close excluded).
    QList<int> targetTags() const { return m_targetTags; }

    static QImage imageWithColor(const QColor &color);
    static QImage imageWithColor(const QColor &color, const QSize &size);
    static QImage imageOfSize(const QSize &size, const QColor &color);

    // The screen's scale for the panel's lengths (screen width / 320).
    static double scale();

private:
    void share(int tag);
    void handleResult(int state, const QString &error, bool end);

    QJsonObject m_content;
    WeakDelegate<ShareViewDelegate> m_delegate;
    QList<int> m_targetTags;
    int m_pendingShares = 0;
    bool m_removed = false;
};
