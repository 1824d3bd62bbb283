/*
 * Shows a content widget inside a white bubble whose arrow points at a point of a view, on a
 * transparent overlay over the view's window. showAtPoint presents the overlay, moves the content
 * into the bubble and installs two handlers: a background tap calls dismiss, and each overlay
 * layout calls place. place remaps the point from the view, then positions the bubble, its arrow
 * and the content. dismiss notifies the delegate and emits didDismiss only when beginDismiss lets
 * it go ahead.
 */
#include "platform/widgets/Popover.h"

#include "platform/widgets/Overlay.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRadius = 6;
constexpr int kArrowHalfWidth = 10;
constexpr int kEdge = 4;

// The bubble: a rounded box with an arrow at arrowX, on its top or bottom edge.
class Bubble : public QWidget
{
public:
    using QWidget::QWidget;
    int arrowX = 0;
    bool arrowUp = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal top = arrowUp ? Popover::ArrowHeight : 0;
        // The box leaves ArrowHeight for the arrow. The half-pixel offset puts the 1-pixel outline
        // on pixel centres.
        const QRectF box(0.5, top + 0.5, width() - 1, height() - Popover::ArrowHeight - 1);
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        QPainterPath arrow;
        const qreal tipY = arrowUp ? 0.5 : height() - 0.5;
        // The arrow's base reaches 1 pixel into the box, so the united path has no seam.
        const qreal baseY = arrowUp ? box.top() + 1 : box.bottom() - 1;
        arrow.moveTo(arrowX - kArrowHalfWidth, baseY);
        arrow.lineTo(arrowX, tipY);
        arrow.lineTo(arrowX + kArrowHalfWidth, baseY);
        arrow.closeSubpath();
        path = path.united(arrow);
        painter.setPen(QColor(0, 0, 0, 40));
        painter.setBrush(Qt::white);
        painter.drawPath(path);
    }
};

} // namespace

Popover::Popover(PopoverDelegate *delegate)
    : m_delegate(delegate)
{}

void Popover::showAtPoint(const QPoint &point, QWidget *view, QWidget *content)
{
    // A second show while one is up, or a missing view or content, does nothing.
    if (overlay() || !view || !content)
        return;
    Overlay *shown = present(view->window(), QStringLiteral("popover"), Qt::transparent);
    if (!shown)
        return;
    m_view = view;
    m_pointInView = point;
    m_point = view->mapTo(view->window(), point);
    shown->setBackgroundTapHandler([this] { dismiss(); });
    auto *bubble = new Bubble(shown);
    bubble->setObjectName(QStringLiteral("popoverBubble"));
    m_bubble = bubble;
    m_content = content;
    m_content->setParent(m_bubble);
    m_content->show();
    shown->setLayoutHandler([this] { place(); });
    // Positioned before showing, so the bubble never appears at the origin.
    place();
    shown->show();
    shown->raise();
}

void Popover::place()
{
    auto *bubble = static_cast<Bubble *>(m_bubble);
    if (m_view)
        m_point = m_view->mapTo(overlay()->parentWidget(), m_pointInView);
    // A content that has not been sized yet uses its size hint.
    const QSize contentSize = m_content->size().isEmpty() ? m_content->sizeHint() : m_content->size();
    const int height = contentSize.height() + ArrowHeight;
    const int width = contentSize.width();
    // Opens below when the bubble would come within kEdge of the top: a point at y 50 with content
    // 80 high needs 90, and 50 - 90 < 4.
    m_pointsUp = m_point.y() - height < kEdge;
    const int y = m_pointsUp ? m_point.y() : m_point.y() - height;
    const int maxX = qMax(kEdge, overlay()->width() - width - kEdge);
    // Centred on the point, but kept kEdge in from both sides. When the overlay is too narrow,
    // maxX falls to kEdge and the bubble starts at the left.
    const int x = qBound(kEdge, m_point.x() - width / 2, maxX);
    bubble->arrowUp = m_pointsUp;
    // Keeps the arrow clear of the rounded corners: on a 200-wide bubble it stays within 16..184,
    // even when the point lies beyond the bubble.
    bubble->arrowX = qBound(kRadius + kArrowHalfWidth, m_point.x() - x, width - kRadius - kArrowHalfWidth);
    bubble->setGeometry(x, y, width, height);
    m_content->setGeometry(0, m_pointsUp ? ArrowHeight : 0, width, contentSize.height());
    bubble->update();
}

void Popover::dismiss()
{
    if (!beginDismiss())
        return;
    if (m_delegate)
        m_delegate->popoverViewDidDismiss(this);
    Q_EMIT didDismiss();
}
