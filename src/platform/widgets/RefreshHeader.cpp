#include "platform/widgets/RefreshHeader.h"

#include "platform/widgets/ScrollView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RefreshHeader::RefreshHeader(ScrollView *scrollView, std::function<void()> beginAction)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_action(std::move(beginAction))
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
    // Under the content, so that the content covers it where they meet.
    stackUnder(scrollView->contentView());
    follow();
    show();
}

RefreshHeader::~RefreshHeader() = default;

qreal RefreshHeader::pulledDistance() const
{
    const qreal insetTop = isRefreshing() ? m_restingInsetTop : m_scrollView->contentInset().top;
    return -m_scrollView->contentOffset().y() - insetTop;
}

void RefreshHeader::follow()
{
    if (!m_scrollView)
        return;
    setGeometry(0, m_scrollView->contentView()->y() - kHeight, m_scrollView->width(), kHeight);
    if (m_state != State::Refreshing && m_scrollView->isDragging())
        setState(pulledDistance() >= kHeight ? State::Pulling : State::Idle);
}

bool RefreshHeader::eventFilter(QObject *watched, QEvent *event)
{
    // The event type first: the scroll view also sends events while it is being
    // destroyed, when it can no longer be looked at as a scroll view.
    if (event->type() == QEvent::Resize && watched == m_scrollView)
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
    m_restingInsetTop = m_scrollView->contentInset().top;
    setState(State::Refreshing);
    EdgeInsets inset = m_scrollView->contentInset();
    inset.top = m_restingInsetTop + kHeight;
    m_scrollView->setContentInset(inset);
    // Pulled further than the header, the content springs back to the new
    // inset by itself; otherwise the header is brought into view.
    if (!m_scrollView->isDragging() && m_scrollView->contentOffset().y() > -inset.top)
        m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), -inset.top), true);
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
    inset.top = m_restingInsetTop;
    m_scrollView->setContentInset(inset);
    // Also when the reveal begun with the refresh has not moved the content
    // yet (a quick load): left running, it would stop with the header shown.
    const qreal top = std::min(m_scrollView->contentOffset().y(), m_scrollView->targetContentOffset().y());
    if (!m_scrollView->isDragging() && top < -inset.top)
        m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), -inset.top), true);
}

void RefreshHeader::removeFromScrollView()
{
    endRefreshing();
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
    QString text;
    switch (m_state) {
    case State::Idle:
        text = QStringLiteral("下拉可以刷新");
        break;
    case State::Pulling:
        text = QStringLiteral("松开立即刷新");
        break;
    case State::Refreshing:
        text = QStringLiteral("正在刷新数据中...");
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
        // An arrow that points down, and up once letting go would refresh.
        p.save();
        p.translate(icon);
        p.rotate(m_state == State::Pulling ? 180 : 0);
        p.drawLine(QPointF(0, -9), QPointF(0, 9));
        p.drawPolyline(QPolygonF({{-5, 4}, {0, 9}, {5, 4}}));
        p.restore();
    }
    p.setPen(m_textColor);
    p.drawText(QRectF(icon.x() + 22, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
