#pragma once

#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/TableView.h"
#include "ui/base/LoadMorePaging.h"
#include "ui/base/TessioLoadMoreFootView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// A paged list as a plain view: a table filling the view (no inset), the
// pull header and the load-more footer, with the list base's page logic, but
// no delay before a load-more and no further pages assumed until the first
// refresh. A subclass makes itself the table's data source and delegate
// (calling scrollViewDidScroll if it overrides it) and loads `page()` in
// sendGetDataRequest.
class TessioRefreshAndLoadMoreBaseView : public QWidget, public TableViewDelegate, public TessioLoadMoreFootViewDelegate
{
    Q_OBJECT
public:
    explicit TessioRefreshAndLoadMoreBaseView(QWidget *parent = nullptr);
    ~TessioRefreshAndLoadMoreBaseView() override;

    TableView *tableView() const { return m_tableView; }
    RefreshHeader *refreshHeader() const { return m_refreshHeader; }
    TessioLoadMoreFootView *footView() const { return m_paging.footView; }
    // Hidden and empty until a subclass uses it.
    QLabel *noDataLabel() const { return m_noDataLabel; }

    int startPage() const { return m_paging.startPage; }
    void setStartPage(int startPage) { m_paging.setStartPage(startPage); }
    int page() const { return m_paging.page; }
    bool isRefreshing() const { return m_paging.isRefreshing; }
    bool hadMore() const { return m_paging.hadMore; }

    void scrollViewDidScroll(ScrollView *scrollView) override;

    void loadMoreFinished(int code);
    // Begins the pull header at once.
    void autoRefresh();
    void endRefresh();
    void refreshStartIn();
    void loadMoreIn();
    void disabledHeaderRefresh();
    void disabledLoadMore();

    void loadMoreRetry() override;
    void getNewestNews() override;

    virtual void sendGetDataRequest() {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TableView> m_tableView;
    QPointer<RefreshHeader> m_refreshHeader;
    QPointer<QLabel> m_noDataLabel;
    LoadMorePaging m_paging;
};
