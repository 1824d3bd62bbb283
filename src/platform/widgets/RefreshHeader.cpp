#include "platform/widgets/RefreshHeader.h"

#include "platform/widgets/ScrollView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RefreshHeader::RefreshHeader(ScrollView *scrollView, std::function<void()> beginAction, Edge edge)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_action(std::move(beginAction))
    , m_edge(edge)
{
    setObjectName(QStringLiteral("refreshHeader"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin.setInterval(50);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        update();
    });
    connect(scrollView, &ScrollView::didScroll, this, &RefreshHeader::follow);
    connect(scrollView, &ScrollView::didEndDragging, this, [this] {
        if (m_state == State::Pulling)
            beginRefreshing();
    });
    scrollView->installEventFilter(this);
    // A footer follows the end of the content as it grows.
    if (edge == Edge::Bottom) {
        m_contentView = scrollView->contentView();
        m_contentView->installEventFilter(this);
    }
    // Under the content, so that the content covers it where they meet.
    stackUnder(scrollView->contentView());
    show();
    follow();
}

RefreshHeader::~RefreshHeader() = default;

qreal RefreshHeader::restingBottomOffset(qreal insetBottom) const
{
    const qreal top = -m_scrollView->contentInset().top;
    return qMax(top, m_scrollView->contentSize().height() + insetBottom - m_scrollView->height());
}

qreal RefreshHeader::pulledDistance() const
{
    const EdgeInsets inset = m_scrollView->contentInset();
    if (m_edge == Edge::Bottom) {
        const qreal insetBottom = isRefreshing() ? m_restingInset : inset.bottom;
        return m_scrollView->contentOffset().y() - restingBottomOffset(insetBottom);
    }
    const qreal insetTop = isRefreshing() ? m_restingInset : inset.top;
    return -m_scrollView->contentOffset().y() - insetTop;
}

void RefreshHeader::follow()
{
    if (!m_scrollView)
        return;
    const int contentTop = m_scrollView->contentView()->y();
    const qreal contentHeight = m_scrollView->contentSize().height();
    const int y = m_edge == Edge::Bottom ? contentTop + int(contentHeight) : contentTop - kHeight;
    setGeometry(0, y, m_scrollView->width(), kHeight);
    // A footer waits for content to follow.
    if (m_edge == Edge::Bottom)
        setVisible(contentHeight > 0);
    if (m_state != State::Refreshing && m_scrollView->isDragging())
        setState(pulledDistance() >= kHeight ? State::Pulling : State::Idle);
}

bool RefreshHeader::eventFilter(QObject *watched, QEvent *event)
{
    // The event type first: the scroll view also sends events while it is being
    // destroyed, when it can no longer be looked at as a scroll view.
    if (event->type() == QEvent::Resize && (watched == m_scrollView || (m_contentView && watched == m_contentView)))
        follow();
    return QWidget::eventFilter(watched, event);
}

void RefreshHeader::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state == State::Refreshing)
        m_spin.start();
    else
        m_spin.stop();
    update();
    Q_EMIT stateChanged(state);
}

void RefreshHeader::beginRefreshing()
{
    if (!m_scrollView || isRefreshing())
        return;
    EdgeInsets inset = m_scrollView->contentInset();
    m_restingInset = m_edge == Edge::Bottom ? inset.bottom : inset.top;
    setState(State::Refreshing);
    (m_edge == Edge::Bottom ? inset.bottom : inset.top) = m_restingInset + kHeight;
    m_scrollView->setContentInset(inset);
    // Pulled further than the header, the content springs back to the new
    // inset by itself; otherwise the header is brought into view.
    const qreal x = m_scrollView->contentOffset().x();
    const qreal y = m_scrollView->contentOffset().y();
    if (!m_scrollView->isDragging()) {
        if (m_edge == Edge::Top && y > -inset.top)
            m_scrollView->setContentOffset(QPointF(x, -inset.top), true);
        else if (m_edge == Edge::Bottom && y < restingBottomOffset(inset.bottom))
            m_scrollView->setContentOffset(QPointF(x, restingBottomOffset(inset.bottom)), true);
    }
    if (m_action) {
        // The action may end the refresh or remove the header at once.
        QPointer<RefreshHeader> self(this);
        const auto action = m_action;
        action();
        if (!self)
            return;
    }
}

void RefreshHeader::endRefreshing()
{
    if (!m_scrollView || !isRefreshing())
        return;
    setState(State::Idle);
    EdgeInsets inset = m_scrollView->contentInset();
    (m_edge == Edge::Bottom ? inset.bottom : inset.top) = m_restingInset;
    m_scrollView->setContentInset(inset);
    if (m_scrollView->isDragging())
        return;
    // Also when the reveal begun with the refresh has not moved the content
    // yet (a quick load): left running, it would stop with the header shown.
    const qreal x = m_scrollView->contentOffset().x();
    const qreal y = m_scrollView->contentOffset().y();
    const qreal target = m_scrollView->targetContentOffset().y();
    if (m_edge == Edge::Top && std::min(y, target) < -inset.top)
        m_scrollView->setContentOffset(QPointF(x, -inset.top), true);
    else if (m_edge == Edge::Bottom && std::max(y, target) > restingBottomOffset(inset.bottom))
        m_scrollView->setContentOffset(QPointF(x, restingBottomOffset(inset.bottom)), true);
}

void RefreshHeader::removeFromScrollView()
{
    endRefreshing();
    if (m_contentView)
        m_contentView->removeEventFilter(this);
    if (m_scrollView) {
        m_scrollView->removeEventFilter(this);
        disconnect(m_scrollView, nullptr, this, nullptr);
    }
    m_scrollView = nullptr;
    hide();
    deleteLater();
}

void RefreshHeader::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void RefreshHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool bottom = m_edge == Edge::Bottom;
    QString text;
    switch (m_state) {
    case State::Idle:
        text = bottom ? QStringLiteral("上拉可以加载更多数据") : QStringLiteral("下拉可以刷新");
        break;
    case State::Pulling:
        text = bottom ? QStringLiteral("松开立即加载更多数据") : QStringLiteral("松开立即刷新");
        break;
    case State::Refreshing:
        text = bottom ? QStringLiteral("正在帮你加载数据...") : QStringLiteral("正在刷新数据中...");
        break;
    }
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    const int textWidth = p.fontMetrics().horizontalAdvance(text);
    const QPointF icon(width() / 2.0 - textWidth / 2.0 - 22, height() / 2.0);
    p.setPen(QPen(m_textColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (m_state == State::Refreshing) {
        p.drawArc(QRectF(icon.x() - 9, icon.y() - 9, 18, 18), -m_spinAngle * 16, 270 * 16);
    } else {
        // An arrow that points the way of the pull, and turns once letting
        // go would refresh.
        p.save();
        p.translate(icon);
        p.rotate((m_state == State::Pulling) != bottom ? 180 : 0);
        p.drawLine(QPointF(0, -9), QPointF(0, 9));
        p.drawPolyline(QPolygonF({{-5, 4}, {0, 9}, {5, 4}}));
        p.restore();
    }
    p.setPen(m_textColor);
    p.drawText(QRectF(icon.x() + 22, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
