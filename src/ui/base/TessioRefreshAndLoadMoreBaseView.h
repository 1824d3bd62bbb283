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
class TessioRefreshAndLoadMoreBaseView : public QWidget,
                                         public TableViewDelegate,
                                         public TessioLoadMoreFootViewDelegate,
                                         public RefreshAndLoadMoreList
{
    Q_OBJECT
public:
    explicit TessioRefreshAndLoadMoreBaseView(QWidget *parent = nullptr);

    TableView *tableView() const { return m_listPaging.table; }
    // Hidden and empty until a subclass uses it.
    QLabel *noDataLabel() const { return m_noDataLabel; }

    void scrollViewDidScroll(ScrollView *scrollView) override;

    void loadMoreFinished(int code);
    // Begins the pull header at once.
    void autoRefresh();
    void refreshStartIn();
    void loadMoreIn();

    void loadMoreRetry() override;
    void getNewestNews() override;

    virtual void sendGetDataRequest() {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_noDataLabel;
};
