/*
 * Covers a host widget with a dark rounded box holding a large white spinner and a bold white
 * label. showInView reparents the HUD onto the host, fills it, and follows the host's resizes
 * through an event filter. hide removes that filter and, after an optional fade, detaches the HUD
 * and deletes it. layoutBox sizes and centres the box after every text change and resize. The
 * static pair manages one HUD per QPointer that the caller holds on the key window.
 */
#include "platform/widgets/ProgressHUD.h"

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/BoxView.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"

#include <QEvent>

namespace {

constexpr int kMargin = 20;
constexpr int kMinBoxWidth = 110;

} // namespace

ProgressHUD::ProgressHUD(QWidget *parent)
    : QWidget(parent)
    , m_box(new BoxView(QColor(0x30, 0x30, 0x30, 235), 10, this))
    , m_indicator(new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, m_box))
    , m_label(new Label(m_box))
{
    setObjectName(QStringLiteral("progressHUD"));
    m_box->setObjectName(QStringLiteral("progressHUDBox"));
    m_label->setObjectName(QStringLiteral("progressHUDLabel"));
    QFont font = m_label->font();
    font.setPixelSize(16);
    font.setBold(true);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    m_label->setAlignment(Qt::AlignCenter);
    // Started once here, so the spinner is already turning whenever the HUD is shown.
    m_indicator->startAnimating();
    layoutBox();
}

void ProgressHUD::setLabelText(const QString &text)
{
    m_label->setText(text);
    layoutBox();
}

QString ProgressHUD::labelText() const
{
    return m_label->text();
}

void ProgressHUD::showInView(QWidget *host, bool animated)
{
    if (!host)
        return;
    // The old host's resizes must stop resizing this HUD.
    if (m_host && m_host != host)
        m_host->removeEventFilter(this);
    m_host = host;
    host->installEventFilter(this);
    setParent(host);
    setGeometry(host->rect());
    // Starts fully transparent when animated, so the fade runs from 0 to 1.
    Animation::setAlpha(this, animated ? 0.0 : 1.0);
    show();
    raise();
    if (animated)
        Animation::animate(0.25, Animation::Curve::EaseOut, {{this, {}, {}, 1.0, {}}});
}

void ProgressHUD::hide(bool animated)
{
    // The HUD may already be deleted by the time the fade ends.
    auto remove = [guard = QPointer<ProgressHUD>(this)](bool) {
        if (guard) {
            guard->setParent(nullptr);
            guard->deleteLater();
        }
    };
    if (m_host)
        m_host->removeEventFilter(this);
    // With no animation, or a HUD that is not visible, it is removed at once.
    if (!animated || !isVisible()) {
        remove(true);
        return;
    }
    Animation::animate(0.25, Animation::Curve::EaseIn, {{this, {}, {}, 0.0, {}}}, remove);
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBox();
}

void ProgressHUD::layoutBox()
{
    // Empty text counts as zero size, so the box drops both the label and its 12-pixel gap.
    const QSize text = m_label->text().isEmpty() ? QSize() : m_label->sizeHint();
    const int spinner = m_indicator->height();
    const int w = qMax(kMinBoxWidth, text.width() + 2 * kMargin);
    // A 40-high spinner and a 20-high label give 20 + 40 + 12 + 20 + 20 = 112; without text, 80.
    // The width is never below 110.
    const int h = kMargin + spinner + (text.isEmpty() ? 0 : 12 + text.height()) + kMargin;
    m_box->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    m_indicator->move((w - spinner) / 2, kMargin);
    m_label->setGeometry(0, kMargin + spinner + 12, w, text.height());
}

void ProgressHUD::showInKeyWindow(QPointer<ProgressHUD> &hud, const QString &text)
{
    QWidget *window = Window::keyWindow();
    if (!window)
        return;
    // A new HUD is made only after the previous one was dropped or deleted.
    if (!hud)
        hud = new ProgressHUD(window);
    hud->setLabelText(text);
    hud->showInView(window, true);
}

void ProgressHUD::hideAndDrop(QPointer<ProgressHUD> &hud)
{
    if (!hud)
        return;
    hud->hide(true);
    // The HUD fades out and deletes itself; clearing the pointer makes the next show create a
    // fresh one.
    hud = nullptr;
}
