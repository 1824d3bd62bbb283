/*
 * Draws a salmon-coloured callout: a rounded body with an upward arrow near its right edge,
 * holding a white rich-text label. setAttributeStr sizes the label and then the widget around it,
 * and removeAfter waits, fades the widget out and deletes it.
 */
#include "browsing/home/HPIntegralView.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/Label.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 6;
constexpr double kCornerRadius = 6;
} // namespace

HPIntegralView::HPIntegralView(QWidget *parent)
    : QWidget(parent)
    , m_label(new Label(this))
{
    setObjectName(QStringLiteral("HPIntegralView"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setObjectName(QStringLiteral("integralLabel"));
    m_label->setTextFormat(Qt::RichText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(pal);
}

void HPIntegralView::setAttributeStr(const QString &richText)
{
    m_label->setText(richText);
    const QSize text = m_label->sizeHint();
    // The label sits below the arrow band and inside the padding, so a 120×40 text makes a 140×58
    // bubble.
    m_label->setGeometry(kPaddingX, ArrowHeight + kPaddingY, text.width(), text.height());
    resize(text.width() + 2 * kPaddingX, ArrowHeight + text.height() + 2 * kPaddingY);
}

void HPIntegralView::removeAfter(double seconds)
{
    Dispatch::after(seconds, this, [this] {
        Animation::Change fade;
        fade.view = this;
        fade.alpha = 0.0;
        QPointer<HPIntegralView> self(this);
        // The guard skips the deletion if the bubble was already destroyed during the fade.
        Animation::animate(FadeSeconds, Animation::Curve::EaseInOut, {fade}, [self](bool) {
            if (self)
                self->deleteLater();
        });
    });
}

void HPIntegralView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0, ArrowHeight, width(), height() - ArrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    // The arrow tip is 22 pixels from the right edge: on a 140-wide bubble it sits at x 118, with
    // its base running from 112 to 124.
    const double tip = width() - ArrowInset;
    QPainterPath arrow;
    arrow.moveTo(tip - ArrowWidth / 2.0, ArrowHeight + 0.5);
    arrow.lineTo(tip, 0);
    arrow.lineTo(tip + ArrowWidth / 2.0, ArrowHeight + 0.5);
    arrow.closeSubpath();
    // Filling the union paints the body and the arrow as one shape.
    p.fillPath(path.united(arrow), fillColor());
}
