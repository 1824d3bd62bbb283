#pragma once

#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "ui/base/LoadMorePaging.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/base/TessioLoadMoreFootView.h"

#include <QPointer>

// The base of the paged lists: a full-screen table under the bar (top inset
// 64), a pull-down refresh header and the load-more footer, with page
// counting. A subclass makes itself the table's data source and delegate
// (calling this class's scrollViewDidScroll if it overrides it), loads page
// `page()` in sendGetDataRequest, and when the load ends calls endRefresh,
// then loadMoreFinished with the outcome, then reloads the table.
//
// Outcome codes: 0 a page arrived (more may follow), 1 the load failed (the
// footer offers a retry; the next load asks for the same page again), 2 no
// further page, 3 the stored pages are used up (the footer offers a reload
// from the first page).
class TessioRefreshAndLoadMoreBaseViewController : public TessioBaseViewController,
                                                   public TableViewDelegate,
                                                   public TessioLoadMoreFootViewDelegate
{
    Q_OBJECT
public:
    static constexpr double kAutoRefreshDelay = 1.0;
    static constexpr double kLoadMoreDelay = 0.5;

    explicit TessioRefreshAndLoadMoreBaseViewController(QObject *parent = nullptr);
    ~TessioRefreshAndLoadMoreBaseViewController() override;

    // Valid once the view has loaded.
    TableView *tableView() const { return m_tableView; }
    RefreshHeader *refreshHeader() const { return m_refreshHeader; }
    // Null after disabledLoadMore.
    TessioLoadMoreFootView *footView() const { return m_paging.footView; }

    int startPage() const { return m_paging.startPage; }
    // Sets the start page and the current page.
    void setStartPage(int startPage) { m_paging.setStartPage(startPage); }
    // The page being loaded.
    int page() const { return m_paging.page; }
    void setPage(int page) { m_paging.page = page; }
    // A load (refresh or load-more) is running; it blocks the load-more trigger.
    bool isRefreshing() const { return m_paging.isRefreshing; }
    // Further pages may exist.
    bool hadMore() const { return m_paging.hadMore; }

    // The footer and the load-more trigger; only for the list's own table.
    void scrollViewDidScroll(ScrollView *scrollView) override;

    void loadMoreFinished(int code);
    // One second later the pull header begins refreshing.
    void autoRefresh();
    // Ends a load and the pull header's refreshing.
    void endRefresh();
    void refreshStartIn();
    void loadMoreIn();
    // Pulling no longer refreshes.
    void disabledHeaderRefresh();
    // No footer from now on; the load-more trigger still runs.
    void disabledLoadMore();

    // TessioLoadMoreFootViewDelegate
    void loadMoreRetry() override;
    // Jumps to the top and reloads from the start page without the pull header.
    void getNewestNews() override;

    // Loads page `page()`; every list overrides it.
    virtual void sendGetDataRequest() {}

protected:
    void viewDidLoad() override;

    void loadMore();
    void retryWhenloadMoreFailed();
    void startRefresh();

private:
    QPointer<TableView> m_tableView;
    QPointer<RefreshHeader> m_refreshHeader;
    LoadMorePaging m_paging;
};
