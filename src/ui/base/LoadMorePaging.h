#pragma once

#include "ui/base/TessioLoadMoreFootView.h"

#include <QPointer>

class TableView;

// The page counting and footer handling the paged lists share: which page is
// being loaded, whether a load runs, whether more pages may follow, and the
// load-more footer under the table.
class LoadMorePaging
{
public:
    int startPage = 0;
    int page = 0;
    // A load (refresh or load-more) runs; it blocks the load-more trigger.
    bool isRefreshing = false;
    bool hadMore = false;
    // The last page load failed: the next load-more asks for the same page.
    bool lastLoadFailed = false;
    // Null once the footer is dropped.
    QPointer<TessioLoadMoreFootView> footView;

    void setStartPage(int value)
    {
        startPage = value;
        page = value;
    }
    // Shows the footer under the table only when the content is taller than
    // the table; true when the table is at (or past) its very bottom and a
    // load-more may start.
    bool tableDidScroll(TableView *table);
    // From the pull header or a get-newest tap: back to the start page.
    void beginRefresh();
    // The next page, or the failed one again.
    void beginLoadMore();
    // The same page again, from the footer's retry text.
    void beginRetry();
    void setFooterType(int type);
    // Takes the footer out of the table for good.
    void dropFooter(TableView *table);
    // The outcome of a page load as the list screens report it: 0 more may
    // follow, 1 failed (retry), 2 no more, 3 get newest.
    void finished(int code);

private:
    long m_loadMoreCount = 0;
};
