/*
 * The toast. loadFromNib builds its children by hand, and showHUDInView clears message HUDs, lays
 * out both the image-and-text and the single-label forms, then picks one layout. If the host
 * already shows a plain toast, that older toast takes the new text and a new life, and this one
 * deletes itself. Otherwise it is added through addFadingIn with a life of kLife. dismiss fades it
 * out together with the toast it updated.
 */
#include "ui/hud/MRCustomHUD.h"

#include "platform/widgets/Animation.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/hud/HUDSupport.h"
#include "ui/hud/MRVTQCustomHUD.h"
#include "util/HPCommon.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr double kLife = 1.25;
constexpr QSize kToastSize(150, 40);
// Taller, so a rich text has room for two lines.
constexpr QSize kRichToastSize(150, 65);
constexpr double kCornerRadius = 3;
constexpr int kSingleLabelInset = 8;

} // namespace

MRCustomHUD::MRCustomHUD(QWidget *parent)
    : TransientView(parent)
{}

MRCustomHUD *MRCustomHUD::loadFromNib()
{
    auto *toast = new MRCustomHUD;
    toast->setObjectName(QStringLiteral("MRCustomHUD"));
    toast->setAttribute(Qt::WA_TranslucentBackground);
    toast->resize(kToastSize);

    // The frame of the image-and-text layout; the toast paints the background.
    toast->m_backGroundView = new QWidget(toast);
    toast->m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
    toast->m_backGroundView->setGeometry(QRect(QPoint(0, 0), kToastSize));

    toast->m_customImage = new ImageView(toast);
    toast->m_customImage->setObjectName(QStringLiteral("customImage"));
    toast->m_customImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The image sits at x 10 and is 20 px square; showHUDInView places the text 30 px to its
    // right.
    toast->m_customImage->setGeometry(10, 10, 20, 20);
    toast->m_customImage->setImage(Images::imageNamed(QStringLiteral("pop_icon_ok")));

    toast->m_textLabel =
        Labels::make(toast, "textLabel", Labels::size(14).colour(Qt::white).align(Qt::AlignVCenter | Qt::AlignLeft));
    toast->m_textLabel->setGeometry(60, 10, 80, 21);

    toast->m_singleLabel =
        Labels::make(toast, "singleLabel", Labels::size(16).colour(Qt::white).align(Qt::AlignCenter).bold());
    // 134 px wide: the 150 px toast less an 8 px inset on each side.
    toast->m_singleLabel->setGeometry(kSingleLabelInset, 0, kToastSize.width() - 2 * kSingleLabelInset,
                                      kToastSize.height());
    return toast;
}

void MRCustomHUD::showHUDInView(QWidget *host, qint64 kind, const QString &text, qint64 layoutKind)
{
    Q_UNUSED(kind)
    if (!host) {
        deleteLater();
        return;
    }
    HUDSupport::removeDirectSubviews<MRVTQCustomHUD>(Window::keyWindow());
    HUDSupport::removeDirectSubviews<MRVTQCustomHUD>(host);

    // A rich toast never reuses an older one; it takes every older toast off host. A plain toast
    // cancels each older toast's dismissal and keeps the last one in stacking order, the topmost,
    // as m_preHud.
    if (!m_attributeStr.isEmpty()) {
        HUDSupport::removeDirectSubviews<MRCustomHUD>(host);
    } else {
        for (MRCustomHUD *older : HUDSupport::directSubviews<MRCustomHUD>(host)) {
            if (older == this)
                continue;
            older->cancelDismiss();
            m_preHud = older;
        }
    }

    // The toast stays invisible until the fade-in starts and is centred on host at its present
    // size.
    Animation::setAlpha(this, 0.0);
    Animation::setCenter(this, QRectF(host->rect()).center());

    // The image-and-text layout is worked out whatever layout shows.
    m_customImage->move(10, m_customImage->y());
    m_textLabel->setText(text);
    const int textWidth = qCeil(HPCommon::getSizeWithFont(m_textLabel->font(), QSizeF(150, 21), text).width());
    // Example: a 60 px text gives 60 + 20 + 50 = 130, centred in the 150 px toast at x 10; the
    // text then starts at 10 + 20 + 30 = 60.
    const int backgroundWidth = textWidth + m_customImage->width() + 50;
    m_backGroundView->setGeometry((width() - backgroundWidth) / 2, m_backGroundView->y(), backgroundWidth,
                                  m_backGroundView->height());
    m_textLabel->setGeometry(m_customImage->x() + m_customImage->width() + 30, m_textLabel->y(), textWidth,
                             m_textLabel->height());

    if (!m_attributeStr.isEmpty()) {
        m_singleLabel->setWordWrap(true);
        m_singleLabel->setTextFormat(Qt::RichText);
        m_singleLabel->setText(m_attributeStr);
        resize(kRichToastSize);
        // Centred again, since the resize to 65 changed the height.
        Animation::setCenter(this, QRectF(host->rect()).center());
        m_singleLabel->setGeometry(kSingleLabelInset, 0, width() - 2 * kSingleLabelInset, height());
        HUDSupport::shrinkFontToFit(m_singleLabel, 2);
    } else {
        showSingleText(text, host);
    }

    // Any other layoutKind leaves each child's visibility as it was.
    if (layoutKind == LayoutSingleLabel) {
        m_customImage->hide();
        m_textLabel->hide();
        m_singleLabel->show();
    } else if (layoutKind == LayoutImageAndText) {
        m_customImage->show();
        m_textLabel->show();
        m_singleLabel->hide();
    }

    if (MRCustomHUD *pre = m_preHud.data()) {
        // Reuse: the toast on screen takes the new text and a new life from
        // now. In the image-and-text layout it keeps its content and is only
        // re-timed, so it never stays up for good.
        pre->cancelDismiss();
        if (layoutKind == LayoutSingleLabel) {
            pre->showSingleText(text, host);
            // Opacity is set back to full, whatever it was when the older toast's dismissal was
            // cancelled.
            Animation::setAlpha(pre, 1.0);
        }
        pre->scheduleDismiss(kLife);
        // This toast was never added; the older one does its work.
        deleteLater();
        return;
    }

    addFadingIn(host, [] { return kLife; });
}

void MRCustomHUD::showSingleText(const QString &text, QWidget *host)
{
    // Plain format, so any markup in the text shows as written.
    m_singleLabel->setTextFormat(Qt::PlainText);
    m_singleLabel->setText(text);
    // The toast grows with its text before the text shrinks.
    const int w = HUDSupport::widthToFit(m_singleLabel, text, kSingleLabelInset, kToastSize.width(),
                                         HUDSupport::widestOn(host, kToastSize.width()));
    resize(w, height());
    // Re-centred because the width changed.
    Animation::setCenter(this, QRectF(host->rect()).center());
    m_singleLabel->setGeometry(kSingleLabelInset, 0, w - 2 * kSingleLabelInset, height());
    HUDSupport::shrinkFontToFit(m_singleLabel);
}

void MRCustomHUD::dismiss()
{
    // m_preHud may be null; the older toast, if any, is passed along with this one.
    fadeOutAndRemove(m_preHud.data());
}

void MRCustomHUD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The labels and the background follow the toast's height.
    m_backGroundView->setGeometry(m_backGroundView->x(), 0, m_backGroundView->width(), height());
    // Keeps the single label spanning the toast at any height; for example, a 150x65 toast gives a
    // 134x65 label.
    m_singleLabel->setGeometry(kSingleLabelInset, 0, width() - 2 * kSingleLabelInset, height());
}

void MRCustomHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HUDSupport::backgroundColor());
    // The corners are rounded by 3 px, and the translucent background attribute leaves the area
    // outside them clear.
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}
