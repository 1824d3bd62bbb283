/*
 * Builds and shows the message HUD. loadFromNib assembles a translucent widget holding a rounded
 * box with an icon, a small mark and a centred title, and showWithTitle wraps it for the key
 * window. showInView removes points toasts and looks for an older message HUD on the same host. If
 * it finds one, the older HUD takes this one's icon, text and life, and this one is discarded;
 * otherwise this HUD fades in through TransientView and is dismissed after its life. Text changes
 * go through showTitle, which widens the box with layoutBox before shrinking the font, and
 * HUDMessages relays each text that reaches the screen.
 */
#include "ui/hud/MRVTQCustomHUD.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/BoxView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/hud/HUDSupport.h"
#include "ui/hud/MRCustomHUD.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Seconds after the fade-in. showInView uses it only when the life is exactly 0; a negative life
// passes through unchanged.
constexpr double kDefaultLife = 1.25;
// The box always keeps the height 110. Positions in layoutBox are measured from the width 150, so
// at that width the shift is 0.
constexpr QSize kBoxSize(150, 110);
// Shared by the box's rounded corners and the clip of the shade painted in paintEvent.
constexpr double kHudCornerRadius = 4;
// Margin on each side of the title: at width 150 the title is 130 wide, at width 200 it is 180.
constexpr int kTitleInset = 10;

// Two image names. They point at string literals, so they live for the whole program.
struct KindImages
{
    const char *pic;
    const char *mark;
};

// The icon and the mark of each kind; other kinds keep the nib's.
const KindImages *imagesOfKind(qint64 type)
{
    // Static locals, so the pointer returned stays valid after the call.
    static const KindImages success{"Compose_HUD_success", "pop_icon_ok"};
    static const KindImages notice{"Compose_HUD_notice", "pop_icon_no"};
    static const KindImages failure{"Compose_HUD_failure", "pop_icon_no"};
    // Kind 2 and any unlisted value fall to default and give null. applyImagesOfType then leaves
    // whatever images the views already hold.
    switch (type) {
    case MRVTQCustomHUD::Success:
        return &success;
    case MRVTQCustomHUD::Notice:
        return &notice;
    case MRVTQCustomHUD::Failure:
        return &failure;
    default:
        return nullptr;
    }
}

} // namespace

// Created on first call and never deleted. Initialising a function-local static is thread-safe in
// C++11 and later.
HUDMessages *HUDMessages::shared()
{
    static HUDMessages *messages = new HUDMessages;
    return messages;
}

// Private: loadFromNib is the only way to build one.
MRVTQCustomHUD::MRVTQCustomHUD(QWidget *parent)
    : TransientView(parent)
{}

// Children: the box and the hidden shade view sit directly on the HUD; the icon, mark and title
// sit on the box. The result has no parent until showInView.
MRVTQCustomHUD *MRVTQCustomHUD::loadFromNib()
{
    auto *hud = new MRVTQCustomHUD;
    hud->setObjectName(QStringLiteral("MRVTQCustomHUD"));
    // Lets the area outside the rounded box, and the shade's alpha, show what lies beneath.
    hud->setAttribute(Qt::WA_TranslucentBackground);
    hud->resize(kBoxSize);

    // layoutBox and resizeEvent find the box by the name "hudBox" among direct children, so
    // renaming it breaks both.
    auto *box = new BoxView(HUDSupport::backgroundColor(), kHudCornerRadius, hud);
    box->setObjectName(QStringLiteral("hudBox"));

    hud->m_shadeView = new QWidget(hud);
    hud->m_shadeView->setObjectName(QStringLiteral("shadeView"));
    hud->m_shadeView->hide();

    hud->m_pic = new ImageView(box);
    hud->m_pic->setObjectName(QStringLiteral("pic"));
    hud->m_pic->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // These defaults are what kinds without an entry in imagesOfKind keep showing.
    hud->m_pic->setImage(Images::imageNamed(QStringLiteral("Compose_HUD_notice")));

    hud->m_bottomImage = new ImageView(box);
    hud->m_bottomImage->setObjectName(QStringLiteral("bottomImage"));
    hud->m_bottomImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    hud->m_bottomImage->setImage(Images::imageNamed(QStringLiteral("pop_icon_no")));

    // The label keeps this text whenever m_titleStr is null, because showInView calls showTitle
    // only for a non-null string.
    hud->m_title =
        Labels::make(box, "title", Labels::size(15).colour(Qt::white).align(Qt::AlignCenter), QStringLiteral("提示"));
    // m_isWithShade is still false here, so layoutBox sizes the HUD to the box itself.
    hud->layoutBox(kBoxSize.width());
    return hud;
}

// The HUD is built before the window check and deleted again when there is none. The type is
// stored before showing because showInView applies the images.
MRVTQCustomHUD *MRVTQCustomHUD::showWithTitle(const QString &title, double dismissAfter, qint64 type)
{
    Window *window = Window::keyWindow();
    MRVTQCustomHUD *hud = loadFromNib();
    if (!window) {
        delete hud;
        return nullptr;
    }
    hud->setType(type);
    // With shade on, showInView later replaces this placement with the host's whole rect.
    Animation::setCenter(hud, QRectF(window->rect()).center());
    hud->setTitleStr(title);
    hud->setDismissAfterWithTime(dismissAfter);
    // When showInView hands the content to an older HUD, this one is queued with deleteLater. The
    // pointer returned may therefore name a HUD that is about to go.
    QPointer<MRVTQCustomHUD> shown = hud;
    hud->showInView(window);
    return shown.data();
}

void MRVTQCustomHUD::applyImagesOfType()
{
    // Only kinds 0, 1 and 3 change the images; both the icon and the mark are replaced together.
    if (const KindImages *images = imagesOfKind(m_type)) {
        m_pic->setImage(Images::imageNamed(QString::fromLatin1(images->pic)));
        m_bottomImage->setImage(Images::imageNamed(QString::fromLatin1(images->mark)));
    }
}

void MRVTQCustomHUD::showInView(QWidget *host)
{
    // A null host means the HUD is never shown, so it frees itself after the event loop turns.
    if (!host) {
        deleteLater();
        return;
    }
    // With shade on, the HUD spans the host and the box is centred inside it.
    if (m_isWithShade)
        setGeometry(host->rect());

    // Toasts are cleared from both the host and the key window, which may be different widgets.
    HUDSupport::removeDirectSubviews<MRCustomHUD>(host);
    HUDSupport::removeDirectSubviews<MRCustomHUD>(Window::keyWindow());

    // Each older message HUD directly on the host has its timer cancelled, and m_preHUD ends as
    // the last one listed. This HUD is skipped in case it is already a child of the host.
    for (MRVTQCustomHUD *older : HUDSupport::directSubviews<MRVTQCustomHUD>(host)) {
        if (older == this)
            continue;
        older->cancelDismiss();
        m_preHUD = older;
    }

    // The images are chosen before anything is copied, so the older HUD receives this kind's icon.
    applyImagesOfType();
    // An empty but non-null string is still shown; only a null string keeps the label's current
    // text.
    if (!m_titleStr.isNull())
        showTitle(m_titleStr, host);
    // For example, a life of 0 becomes 1.25 s, while 3 stays 3.
    if (m_dismissAfterWithTime == 0)
        m_dismissAfterWithTime = kDefaultLife;

    if (MRVTQCustomHUD *pre = m_preHUD.data()) {
        // Reuse: the HUD on screen takes this one's icon, text and life,
        // counted from now, without a new fade-in. This one is not shown.
        pre->cancelDismiss();
        // Only the icon is copied across; the older HUD keeps its own mark.
        pre->m_pic->setImage(m_pic->image());
        pre->showTitle(m_titleStr, host);
        pre->m_dismissAfterWithTime = m_dismissAfterWithTime;
        // Sets full opacity at once, so an older HUD that is still fading in appears fully.
        Animation::setAlpha(pre, 1.0);
        // The older HUD's life is counted from this moment.
        pre->scheduleDismiss(pre->m_dismissAfterWithTime);
        // This HUD was never given a parent in this path. Deferred deletion lets the rest of this
        // call finish.
        deleteLater();
        // Sends the older HUD's label text, which is the text now on screen.
        Q_EMIT HUDMessages::shared()->shown(pre->m_title->text(), host);
        return;
    }

    if (m_animationType == 0) {
        // The lambda reads the life only when the fade ends, so a life changed during the 0.25 s
        // fade still applies.
        addFadingIn(host, [this] { return m_dismissAfterWithTime; });
    } else {
        // Any non-zero animation type shows the HUD at once and schedules no timer.
        setParent(host);
        show();
        raise();
    }
    // Emitted after the HUD is added, with the label's text.
    Q_EMIT HUDMessages::shared()->shown(m_title->text(), host);
}

void MRVTQCustomHUD::showTitle(const QString &text, QWidget *host)
{
    m_title->setText(text);
    // The box grows with its text before the text shrinks.
    layoutBox(HUDSupport::widthToFit(m_title, text, kTitleInset, kBoxSize.width(),
                                     HUDSupport::widestOn(host, kBoxSize.width())));
    // Runs after the box has grown, so the font shrinks only for text that is still too wide at
    // the width allowed.
    HUDSupport::shrinkFontToFit(m_title);
}

// Width 150 gives shift 0: the icon spans x 53 to 97, centred at 75, and the mark at x 87 to 105,
// y 42 to 60 overlaps its lower-right corner. Width 200 gives shift 25, and the icon centre moves
// to 100. Odd excess widths round down, so width 151 still gives shift 0.
void MRVTQCustomHUD::layoutBox(int width)
{
    // Looked up by name and used without a null check.
    auto *box = findChild<QWidget *>(QStringLiteral("hudBox"), Qt::FindDirectChildrenOnly);
    const QSize size(width, kBoxSize.height());
    const int shift = (width - kBoxSize.width()) / 2;
    m_pic->setGeometry(53 + shift, 14, 44, 44);
    m_bottomImage->setGeometry(87 + shift, 42, 18, 18);
    // The title sits below the icon: the icon ends at y 58 and the title spans y 66 to 102.
    m_title->setGeometry(kTitleInset, 66, width - 2 * kTitleInset, 36);
    // The HUD already covers the host here, so only the box is resized and centred within it.
    if (m_isWithShade) {
        box->resize(size);
        box->move((this->width() - width) / 2, (height() - size.height()) / 2);
        return;
    }
    // The HUD is its box, and stays where its owner centred it.
    const QPointF centre = Animation::center(this);
    resize(size);
    box->setGeometry(QRect(QPoint(0, 0), size));
    Animation::setCenter(this, centre);
}

void MRVTQCustomHUD::dismiss()
{
    // With a non-zero animation type the HUD stays until removed some other way.
    if (m_animationType != 0)
        return;
    // An older HUD this one updated fades out together with it. The block runs at most once,
    // because a second call finds fadeOutAndRemove already running and does nothing.
    fadeOutAndRemove(m_preHUD.data(), [this](bool finished) {
        if (m_dismissBlock)
            m_dismissBlock(finished);
    });
}

// Keeps the box centred on every resize, including the host-sized geometry set in showInView when
// shade is on.
void MRVTQCustomHUD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (auto *box = findChild<QWidget *>(QStringLiteral("hudBox"), Qt::FindDirectChildrenOnly)) {
        const QSize size = box->size();
        box->move((width() - size.width()) / 2, (height() - size.height()) / 2);
    }
}

// The box is a child widget painted over this fill, so only the area around it shows the shade.
void MRVTQCustomHUD::paintEvent(QPaintEvent *)
{
    if (!m_isWithShade)
        return; // the box is the whole HUD
    // Covering the host: a light shade around the box.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), kHudCornerRadius, kHudCornerRadius);
    // Black at alpha 64 of 255, about a quarter opacity, clipped to the same corner radius as the
    // box.
    painter.fillPath(clip, QColor(0, 0, 0, 64));
}
