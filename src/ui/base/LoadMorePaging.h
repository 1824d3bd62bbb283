#pragma once

#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "ui/base/TessioLoadMoreFootView.h"

#include <QPointer>

#include <functional>

// The page counting, pull header and footer handling the paged lists share:
// which page is being loaded, whether a load runs, whether more pages may
// follow, and the header and load-more footer around the list's table.
class LoadMorePaging
{
public:
    LoadMorePaging() = default;
    // A footer that never went into the table is still ours.
    ~LoadMorePaging();
    LoadMorePaging(const LoadMorePaging &) = delete;
    LoadMorePaging &operator=(const LoadMorePaging &) = delete;

    int startPage = 0;
    int page = 0;
    // A load (refresh or load-more) runs; it blocks the load-more trigger.
    bool isRefreshing = false;
    bool hadMore = false;
    // The last page load failed: the next load-more asks for the same page.
    bool lastLoadFailed = false;
    // The list's table, from attach.
    QPointer<TableView> table;
    // Null once pulling no longer refreshes.
    QPointer<RefreshHeader> refreshHeader;
    // Null once the footer is dropped.
    QPointer<TessioLoadMoreFootView> footView;

    void setStartPage(int value)
    {
        startPage = value;
        page = value;
    }
    // Puts the pull header on the table (running onRefresh when it begins)
    // and builds the footer, showing "loading" and reporting its taps to the
    // delegate. The footer is not yet in the table.
    void attach(TableView *tableView, TessioLoadMoreFootViewDelegate *delegate, std::function<void()> onRefresh);
    // Shows the footer under the table only when the content is taller than
    // the table; true when the table is at (or past) its very bottom and a
    // load-more may start.
    bool tableDidScroll();
    // The same for a scroll callback: false for any other scroll view.
    bool loadMoreDue(ScrollView *scrollView);
    // From the pull header or a get-newest tap: back to the start page.
    void beginRefresh();
    // The next page, or the failed one again.
    void beginLoadMore();
    // The same page again, from the footer's retry text.
    void beginRetry();
    // Ends a load and the pull header's refreshing.
    void endRefresh();
    void setFooterType(int type);
    // Takes the pull header off the table for good.
    void dropRefreshHeader();
    // Takes the footer out of the table for good.
    void dropFooter();
    // The outcome of a page load as the list screens report it: 0 more may
    // follow, 1 failed (retry), 2 no more, 3 get newest.
    void finished(int code);

private:
    long m_loadMoreCount = 0;
};

// The paging face the paged lists show their users and subclasses alike.
class RefreshAndLoadMoreList
{
public:
    RefreshHeader *refreshHeader() const { return m_listPaging.refreshHeader; }
    // Null after disabledLoadMore.
    TessioLoadMoreFootView *footView() const { return m_listPaging.footView; }

    int startPage() const { return m_listPaging.startPage; }
    // Sets the start page and the current page.
    void setStartPage(int startPage) { m_listPaging.setStartPage(startPage); }
    // The page being loaded.
    int page() const { return m_listPaging.page; }
    // A load (refresh or load-more) is running; it blocks the load-more trigger.
    bool isRefreshing() const { return m_listPaging.isRefreshing; }
    // Further pages may exist.
    bool hadMore() const { return m_listPaging.hadMore; }

    // Ends a load and the pull header's refreshing.
    void endRefresh() { m_listPaging.endRefresh(); }
    // Pulling no longer refreshes.
    void disabledHeaderRefresh() { m_listPaging.dropRefreshHeader(); }
    // No footer from now on; the load-more trigger still runs.
    void disabledLoadMore() { m_listPaging.dropFooter(); }

protected:
    RefreshAndLoadMoreList() = default;
    ~RefreshAndLoadMoreList() = default;

    LoadMorePaging m_listPaging;
};
