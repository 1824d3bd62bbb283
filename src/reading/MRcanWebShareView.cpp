/*
 * Builds and runs the web-page share panel. initCustomShareViewWithContent keeps the page's
 * content and lays out a heading, a close button and one round button with a caption for each
 * offered platform. A click goes through clickShareBtn: the close tag only asks the delegate to
 * close, while a platform tag calls share, which builds a ShareContent from the kept content and
 * hands it to the social client. The client's reports come back to handleResult, which closes the
 * panel, shows a HUD and answers the delegate. m_pendingShares and m_removed together decide
 * whether the panel is deleted by removeFromSuperview or by the last share's end.
 */
#include "reading/MRcanWebShareView.h"

#include "platform/services/SocialClient.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// One share target: its button tag, caption, normal and pressed icon names, the colour used for
// its border and pressed fill, and the social client's platform id.
struct Target
{
    int tag;
    const char *label;
    const char *normal;
    const char *pressed;
    QRgb colour;
    int platform;
};

// The order of this table is the order of the buttons, after the targets that are not offered are
// skipped.
const Target kTargets[] = {
    {MRcanWebShareView::Microblog, "新浪微博", "share_icon_weibo_nor", "share_icon_weibo_pre", 0xFF6A67,
     SocialPlatform::Microblog},
    {MRcanWebShareView::WeChatFriend, "微信好友", "share_icon_wechat_nor", "share_icon_wechat_pre", 0x75CB57,
     SocialPlatform::WeChatFriend},
    {MRcanWebShareView::WeChatMoments, "微信朋友圈", "share_icon_friends_nor", "share_icon_friends_pre", 0x39D2EC,
     SocialPlatform::WeChatMoments},
    {MRcanWebShareView::QQ, "QQ", "share_icon_qq_nor", "share_icon_qq_pre", 0x469BD5, SocialPlatform::QQ},
    {MRcanWebShareView::QZone, "QQ空间", "share_icon_qzone_nor", "share_icon_qzone_pre", 0xFFCA25,
     SocialPlatform::QZone},
};

// Returns null for a tag with no entry, such as Close or 0, and callers rely on that to tell share
// tags apart.
const Target *targetOfTag(int tag)
{
    for (const Target &t : kTargets)
        if (t.tag == tag)
            return &t;
    return nullptr;
}

// Microblog is always offered; any other target is offered only when the social client reports its
// platform as installed.
bool isOffered(const Target &target)
{
    const SocialClient *client = SocialClient::shared();
    switch (target.tag) {
    case MRcanWebShareView::Microblog:
        return true;
    case MRcanWebShareView::QQ:
        // The QQ app itself, which the QQ share goes through.
        return client->isInstalled(SocialPlatform::QQ);
    default:
        return client->isInstalled(target.platform);
    }
}

// Rounds half away from zero. With a 375-wide screen, scale is 1.171875, so scaled(60) gives
// lround(70.3125) = 70.
int scaled(double length)
{
    return int(std::lround(length * MRcanWebShareView::scale()));
}

// A button drawn as the panel wants it: optionally circular and bordered,
// a background image for the pressed state, its image inset on every side.
class PanelButton : public QAbstractButton
{
public:
    PanelButton(int tag, QWidget *parent)
        : QAbstractButton(parent)
    {
        setProperty("tag", tag);
        setObjectName(QStringLiteral("webShareButton%1").arg(tag));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Painting options, set by the panel after construction; their defaults draw just the square
    // image with no border.
    bool circular = false;
    QColor border;
    QImage pressedBackground;
    QPixmap image;
    QPixmap pressedImage;
    int inset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF bounds = rect();
        QPainterPath clip;
        if (circular)
            clip.addEllipse(bounds);
        else
            clip.addRect(bounds);
        painter.setClipPath(clip);
        // The pressed background is stretched over the clipped bounds, so a 1x1 colour image fills
        // the circle with that colour.
        if (isDown() && !pressedBackground.isNull())
            painter.drawImage(bounds, pressedBackground);
        const QPixmap &shown = isDown() && !pressedImage.isNull() ? pressedImage : image;
        if (!shown.isNull()) {
            const QRectF area = bounds.adjusted(inset, inset, -inset, -inset);
            // At its own size, centred in the inset area; shrunk to fit when larger.
            QSizeF size = shown.deviceIndependentSize();
            if (size.width() > area.width() || size.height() > area.height())
                size.scale(area.size(), Qt::KeepAspectRatio);
            painter.drawPixmap(QRectF(area.center() - QPointF(size.width(), size.height()) / 2, size), shown,
                               shown.rect());
        }
        // The border is drawn as an ellipse whether or not the button is circular. Clipping is
        // turned off so that the whole stroke shows, and the half-pixel inset keeps the 1-pixel
        // pen inside the bounds.
        if (border.isValid()) {
            painter.setClipping(false);
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

} // namespace

MRcanWebShareView::MRcanWebShareView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("webShareView"));
    setGeometry(frame);
    setAttribute(Qt::WA_StyledBackground);
}

double MRcanWebShareView::scale()
{
    return Window::mainScreenSize().width() / 320.0;
}

void MRcanWebShareView::initCustomShareViewWithContent(const QJsonObject &content)
{
    m_content = content;
    // The selector names this panel's object only, so child labels and buttons do not inherit the
    // white rounded background.
    setStyleSheet(QStringLiteral("QWidget#webShareView { background: white; border-radius: %1px; }").arg(3));

    const int screenHeight = Window::mainScreenSize().height();
    // Font sizes are picked by exact screen height, and any other height gets the smallest sizes.
    const int headingSize = screenHeight == 667 ? 18 : screenHeight == 736 ? 19 : 17;
    const int labelSize = screenHeight == 667 ? 14 : screenHeight == 736 ? 16 : 12;

    auto *heading = new Label(QStringLiteral("分享到"), this);
    heading->setObjectName(QStringLiteral("webShareHeading"));
    heading->setGeometry(scaled(14), scaled(6), scaled(56), scaled(27));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(headingSize);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));

    auto *close = new PanelButton(Close, this);
    close->setGeometry(scaled(228), 0, scaled(40), scaled(40));
    close->image = Images::named(QStringLiteral("btn_delete"));
    connect(close, &QAbstractButton::clicked, this, [this, close] { clickShareBtn(close); });

    // Cleared so that a second call does not keep the tags from an earlier build; widgets made by
    // the earlier call are not removed.
    m_targetTags.clear();
    for (const Target &target : kTargets) {
        if (!isOffered(target))
            continue;
        // i counts only offered targets, so the skipped ones leave no gaps in the grid.
        const int i = int(m_targetTags.size());
        m_targetTags.append(target.tag);
        const QColor colour = QColor::fromRgb(target.colour);
        auto *button = new PanelButton(target.tag, this);
        const int row = i / 3, column = i % 3; // three targets to a row
        // Each cell is 90s wide and 120s tall. For example, the fifth offered target (i = 4) sits
        // at row 1, column 1, that is at 105s, 174s, with a size of 60s by 60s.
        const QRect frame(scaled(15 + 90 * column), scaled(54 + 120 * row), scaled(60), scaled(60));
        button->setGeometry(frame);
        button->circular = true;
        button->border = colour;
        button->pressedBackground = imageWithColor(colour);
        button->image = Images::named(QString::fromLatin1(target.normal));
        button->pressedImage = Images::named(QString::fromLatin1(target.pressed));
        button->inset = scaled(8);
        connect(button, &QAbstractButton::clicked, this, [this, button] { clickShareBtn(button); });

        auto *label = new Label(QString::fromUtf8(target.label), this);
        label->setObjectName(QStringLiteral("webShareLabel%1").arg(target.tag));
        // The caption sits 5s below its button, with the same x position and width as the button.
        label->setGeometry(frame.x(), frame.y() + frame.height() + scaled(5), frame.width(), scaled(25));
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(labelSize);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #555555; background: transparent;"));
    }
}

void MRcanWebShareView::clickShareBtn(QAbstractButton *button)
{
    // A null button reads as tag 0, which matches no target and is not Close, so nothing happens.
    const int tag = button ? button->property("tag").toInt() : 0;
    if (tag == Close) {
        // Nothing shared: the page gets no answer.
        if (ShareViewDelegate *d = m_delegate.get())
            d->closeShareView();
        return;
    }
    if (targetOfTag(tag))
        share(tag);
}

void MRcanWebShareView::share(int tag)
{
    const Target *target = targetOfTag(tag);
    // Keys the page left out give empty strings.
    const auto text = [this](const char *key) { return m_content.value(QLatin1String(key)).toString(); };

    ShareContent content;
    const QString imageAddress = text("imgUrl");
    if (!imageAddress.isEmpty())
        content.imageUrl = QUrl(imageAddress);
    else
        content.image = Images::imageNamed(QStringLiteral("shareDefault"));
    content.content =
        tag == Microblog ? QStringLiteral("%1\n%2\n").arg(text("content"), text("shareUrl")) : text("content");
    content.defaultContent = text("defaultcontent");
    content.title = text("goodsName");
    content.url = text("shareUrl");
    content.description = text("desc");
    content.mediaType = 2;

    // Counted before the call so that a report arriving at once still finds this share pending
    // when it ends.
    ++m_pendingShares;
    SocialClient::shared()->share(target->platform, content, this,
                                  [this](SocialClient::ShareState state, const QString &error, bool end) {
                                      handleResult(int(state), error, end);
                                  });
}

void MRcanWebShareView::handleResult(int state, const QString &error, bool end)
{
    // The panel leaves the screen at the first report. Once it is gone it
    // asks nothing more of the page's screen, which may show another panel.
    if (!m_removed) {
        if (ShareViewDelegate *d = m_delegate.get())
            d->closeShareView();
    }
    if (end) {
        const bool success = state == int(SocialClient::ShareState::Success);
        if (success)
            showHUDWith(MRVTQCustomHUD::Success, QStringLiteral("恭喜，分享成功！"), 1);
        else
            showHUDWith(MRVTQCustomHUD::Failure, QStringLiteral("哎哟，分享失败了，稍后再试吧！"), 1);
        if (ShareViewDelegate *d = m_delegate.get())
            d->returnShareResult(success ? QStringLiteral("1") : QStringLiteral("0"));
        // Each ended share lowers the count. The panel deletes itself only when no shares are left
        // and it has already been taken off the screen, because removeFromSuperview skipped the
        // deletion while shares were pending.
        if (--m_pendingShares == 0 && m_removed)
            deleteLater();
        return;
    }
    // A report that is not an end only shows a HUD when the client reports Begin together with an
    // error text; the page gets no answer until the end report.
    if (state == int(SocialClient::ShareState::Begin) && !error.isEmpty())
        showHUDWith(MRVTQCustomHUD::Failure, error, 1);
}

void MRcanWebShareView::showHUDWith(qint64 type, const QString &title, double seconds)
{
    Window *window = Window::keyWindow();
    // Without a key window no HUD is shown, but the result is still handed back by the caller.
    if (!window)
        return;
    MRVTQCustomHUD *hud = MRVTQCustomHUD::loadFromNib();
    hud->setType(type);
    hud->setDismissAfterWithTime(seconds);
    // Centres the HUD by moving the centre of its own rect onto the centre of the window's rect.
    hud->move(window->rect().center() - hud->rect().center());
    hud->setTitleStr(title);
    hud->showInView(window);
}

void MRcanWebShareView::removeFromSuperview()
{
    // A second call does nothing, so the delegate can close the panel on every report without
    // harm.
    if (m_removed)
        return;
    m_removed = true;
    hide();
    // Detaching from the parent means the parent's destruction does not take the panel with it
    // while a share is still pending.
    setParent(nullptr);
    if (m_pendingShares == 0)
        deleteLater();
}

QImage MRcanWebShareView::imageWithColor(const QColor &color)
{
    // A 1x1 image, used stretched as a solid fill.
    return imageOfSize(QSize(1, 1), color);
}

QImage MRcanWebShareView::imageWithColor(const QColor &color, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage MRcanWebShareView::imageOfSize(const QSize &size, const QColor &color)
{
    return imageWithColor(color, size);
}
