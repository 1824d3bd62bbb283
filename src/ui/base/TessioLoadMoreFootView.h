#pragma once

#include "platform/widgets/WeakDelegate.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class TapGestureRecognizer;
class TessioLoadMoreFootView;

// What a list answers to its footer's taps.
class TessioLoadMoreFootViewDelegate
{
public:
    virtual ~TessioLoadMoreFootViewDelegate() = default;
    // A tap on the retry text.
    virtual void loadMoreRetry() = 0;
    // A tap on the get-newest text; lists without that state ignore it.
    virtual void getNewestNews() {}
};

// The load-more footer of the paged lists. Four states, one element each:
// 0 loading (spinner and text), 1 retry (tap to retry), 2 no more,
// 3 get newest (tap to reload from the first page). Other values change
// nothing. The footer does not remember its state.
class TessioLoadMoreFootView : public QWidget
{
    Q_OBJECT
public:
    enum State { Loading = 0, Retry = 1, NoMore = 2, GetNewest = 3 };
    static constexpr int kHeight = 44;

    // The nib "TessioLoadMoreFootView": screen-wide, kHeight high.
    static TessioLoadMoreFootView *loadFromNib(QWidget *parent = nullptr);

    QWidget *activity() const { return m_activity; }
    QLabel *refreshLabel() const { return m_refreshLabel; }
    QLabel *retrylabel() const { return m_retrylabel; }
    QLabel *noMoreLabel() const { return m_noMoreLabel; }
    QLabel *getNewest() const { return m_getNewest; }

    // Not retained.
    TessioLoadMoreFootViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TessioLoadMoreFootViewDelegate *delegate) { m_delegate.set(delegate); }

    // Never written by setType, so always 0.
    int type() const { return m_type; }
    void setType(int type);
    // The colour of every state's text.
    void setTextColour(const QColor &colour);

    // Taps: the retry text retries, the get-newest text reloads.
    void addGesture();

protected:
    explicit TessioLoadMoreFootView(QWidget *parent = nullptr);
    void resizeEvent(QResizeEvent *event) override;

private:
    void retry();
    void getNewestNewsTapped();
    void layoutContent();

    QPointer<QWidget> m_activity;
    QPointer<QLabel> m_refreshLabel;
    QPointer<QLabel> m_retrylabel;
    QPointer<QLabel> m_noMoreLabel;
    QPointer<QLabel> m_getNewest;
    WeakDelegate<TessioLoadMoreFootViewDelegate> m_delegate;
    int m_type = 0;
};
