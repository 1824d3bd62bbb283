#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ScrollView;

// A pull-to-refresh header above a scroll view's content. Pulling the content
// down past the header's height and letting go begins refreshing: the header
// stays in view (the scroll view's top inset grows by its height), spins, and
// runs the begin action once, until endRefreshing(). beginRefreshing() does
// the same from code. At the bottom edge (RefreshFooter) the same happens for
// a pull up past the end of the content, with the bottom inset.
class RefreshHeader : public QWidget
{
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    Q_ENUM(State)
    enum class Edge { Top, Bottom };

    static constexpr int kHeight = 60;

    explicit RefreshHeader(ScrollView *scrollView, std::function<void()> beginAction = {}, Edge edge = Edge::Top);
    ~RefreshHeader() override;

    void setBeginAction(std::function<void()> action) { m_action = std::move(action); }
    ScrollView *scrollView() const { return m_scrollView; }
    Edge edge() const { return m_edge; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }

    // Shows the header and runs the begin action; nothing while refreshing.
    void beginRefreshing();
    // Hides the header again; nothing unless refreshing.
    void endRefreshing();
    // Leaves the scroll view for good (the header deletes itself): pulling
    // no longer refreshes.
    void removeFromScrollView();

    void setTextColor(const QColor &color);

Q_SIGNALS:
    void stateChanged(RefreshHeader::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void setState(State state);
    qreal pulledDistance() const;
    // The largest offset the content rests at with the given bottom inset.
    qreal restingBottomOffset(qreal insetBottom) const;

    QPointer<ScrollView> m_scrollView;
    QPointer<QWidget> m_contentView; // watched by a footer
    std::function<void()> m_action;
    State m_state = State::Idle;
    Edge m_edge = Edge::Top;
    qreal m_restingInset = 0; // of the edge, while refreshing
    QColor m_textColor = QColor(120, 120, 120);
    QTimer m_spin;
    int m_spinAngle = 0;
};

// The pull-up form: below the content, begun by pulling past its end.
class RefreshFooter : public RefreshHeader
{
    Q_OBJECT
public:
    explicit RefreshFooter(ScrollView *scrollView, std::function<void()> beginAction = {})
        : RefreshHeader(scrollView, std::move(beginAction), Edge::Bottom)
    {
        setObjectName(QStringLiteral("refreshFooter"));
    }
};
