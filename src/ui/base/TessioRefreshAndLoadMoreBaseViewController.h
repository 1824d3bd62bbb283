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
                                                   public TessioLoadMoreFootViewDelegate,
                                                   public RefreshAndLoadMoreList
{
    Q_OBJECT
public:
    static constexpr double kAutoRefreshDelay = 1.0;
    static constexpr double kLoadMoreDelay = 0.5;

    explicit TessioRefreshAndLoadMoreBaseViewController(QObject *parent = nullptr);
    ~TessioRefreshAndLoadMoreBaseViewController() override;

    // Valid once the view has loaded.
    TableView *tableView() const { return m_listPaging.table; }
    void setPage(int page) { m_listPaging.page = page; }

    // The footer and the load-more trigger; only for the list's own table.
    void scrollViewDidScroll(ScrollView *scrollView) override;

    void loadMoreFinished(int code);
    // One second later the pull header begins refreshing.
    void autoRefresh();
    void refreshStartIn();
    void loadMoreIn();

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
};
