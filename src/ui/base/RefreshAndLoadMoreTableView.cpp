/*
 * Runs a paged list from inside its own table. The pull header's refresh, and each scroll to the
 * bottom, hand the page to the load block. The owner reports the outcome back through
 * loadMoreFinished. The paging state lives in LoadMorePaging, attached with this table as both the
 * table and the footer's delegate.
 */
#include "ui/base/RefreshAndLoadMoreTableView.h"

#include "platform/core/Dispatch.h"

RefreshAndLoadMoreTableView::RefreshAndLoadMoreTableView(QWidget *parent)
    : TableView(TableViewStyle::Plain, parent)
{
    setObjectName(QStringLiteral("refreshAndLoadMoreTableView"));
    // The inset moves the content down by the default top (64), and an offset of -64 shows the
    // first row right under it.
    setContentInset({m_defaultTop, 0, 0, 0});
    setContentOffset(QPointF(0, -m_defaultTop));
    // Opens the load-more trigger before any refresh has run.
    m_listPaging.hadMore = true;
    m_listPaging.attach(this, this, [this] { refreshTriggered(); });
    // In the table once, so the table owns it.
    setTableFooterView(m_listPaging.footView);
    setTableFooterView(nullptr);
}

RefreshAndLoadMoreTableView::~RefreshAndLoadMoreTableView() = default;

void RefreshAndLoadMoreTableView::setTableViewDefaultTop(qreal top)
{
    m_defaultTop = top;
    EdgeInsets inset = contentInset();
    inset.top =
        top + (m_listPaging.refreshHeader && m_listPaging.refreshHeader->isRefreshing() ? RefreshHeader::kHeight : 0);
    setContentInset(inset);
}

void RefreshAndLoadMoreTableView::refreshTriggered()
{
    m_listPaging.beginRefresh();
    load();
}

void RefreshAndLoadMoreTableView::load()
{
    if (m_operation)
        m_operation(m_listPaging.page);
}

void RefreshAndLoadMoreTableView::autoRefresh()
{
    Dispatch::after(kAutoRefreshDelay, this, [this] {
        // First pulls the content down past the header, then starts the header's refresh, which
        // reaches refreshTriggered and loads the start page.
        setContentOffset(QPointF(0, -(m_defaultTop + RefreshHeader::kHeight)), true);
        Dispatch::after(kAutoRefreshScroll, this, [this] {
            if (m_listPaging.refreshHeader)
                m_listPaging.refreshHeader->beginRefreshing();
        });
    });
}

void RefreshAndLoadMoreTableView::loadMoreFinished(int code)
{
    // Clears the running flag itself. Codes 1 and 2 also close the trigger until a refresh or a
    // later code 0.
    m_listPaging.isRefreshing = false;
    switch (code) {
    case 0:
        m_listPaging.finished(0);
        break;
    case 1:
    case 2:
        m_listPaging.finished(code);
        m_listPaging.hadMore = false;
        break;
    default:
        break;
    }
}

void RefreshAndLoadMoreTableView::reloadData()
{
    TableView::reloadData();
    if (contentSize().height() < height() && tableFooterView())
        setTableFooterView(nullptr);
}

void RefreshAndLoadMoreTableView::contentOffsetDidChange()
{
    TableView::contentOffsetDidChange();
    if (m_listPaging.tableDidScroll()) {
        // beginLoadMore marks a load as running, so later offset changes wait for
        // loadMoreFinished.
        m_listPaging.beginLoadMore();
        load();
    }
}

void RefreshAndLoadMoreTableView::loadMoreRetry()
{
    m_listPaging.setFooterType(TessioLoadMoreFootView::Loading);
    load();
}
