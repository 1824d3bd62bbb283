#pragma once

#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "ui/base/LoadMorePaging.h"
#include "ui/base/TessioLoadMoreFootView.h"

#include <QPointer>

#include <functional>

// A paged list that is itself the table: the pull header rests above the
// content at its default top (64 points), pages are loaded by a block given
// the page, and the footer follows the table's own scrolling. A failed page
// ends further loading until the footer's retry or a refresh.
class RefreshAndLoadMoreTableView : public TableView,
                                    public TessioLoadMoreFootViewDelegate,
                                    public RefreshAndLoadMoreList
{
    Q_OBJECT
public:
    using LoadOperation = std::function<void(int page)>;
    static constexpr double kAutoRefreshDelay = 0.35;
    static constexpr double kAutoRefreshScroll = 0.25;

    explicit RefreshAndLoadMoreTableView(QWidget *parent = nullptr);
    ~RefreshAndLoadMoreTableView() override;

    // The block that loads a page.
    void autoRefreshAndLoadMoreDataOperation(LoadOperation operation) { m_operation = std::move(operation); }

    qreal tableViewDefaultTop() const { return m_defaultTop; }
    void setTableViewDefaultTop(qreal top);

    // Scrolls the header into view after a moment, which starts a refresh.
    void autoRefresh();
    // 0 more may follow; 1 failed (retry footer), 2 no more: both end
    // further loading; other codes change nothing.
    void loadMoreFinished(int code);

    void reloadData() override;

    void loadMoreRetry() override;

protected:
    void contentOffsetDidChange() override;

private:
    void refreshTriggered();
    void load();

    LoadOperation m_operation;
    qreal m_defaultTop = 64;
};
