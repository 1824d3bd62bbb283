#include "ui/base/RefreshAndLoadMoreTableView.h"

#include "platform/core/Dispatch.h"

RefreshAndLoadMoreTableView::RefreshAndLoadMoreTableView(QWidget *parent)
    : TableView(TableViewStyle::Plain, parent)
{
    setObjectName(QStringLiteral("refreshAndLoadMoreTableView"));
    setContentInset({m_defaultTop, 0, 0, 0});
    setContentOffset(QPointF(0, -m_defaultTop));
    m_paging.hadMore = true;
    m_refreshHeader = new RefreshHeader(this, [this] { refreshTriggered(); });

    auto *foot = TessioLoadMoreFootView::loadFromNib();
    foot->addGesture();
    foot->setDelegate(this);
    foot->setType(TessioLoadMoreFootView::Loading);
    m_paging.footView = foot;
    setTableFooterView(foot);
    setTableFooterView(nullptr);
}

RefreshAndLoadMoreTableView::~RefreshAndLoadMoreTableView() = default;

void RefreshAndLoadMoreTableView::setTableViewDefaultTop(qreal top)
{
    m_defaultTop = top;
    EdgeInsets inset = contentInset();
    inset.top = top + (m_refreshHeader && m_refreshHeader->isRefreshing() ? RefreshHeader::kHeight : 0);
    setContentInset(inset);
}

void RefreshAndLoadMoreTableView::refreshTriggered()
{
    m_paging.beginRefresh();
    load();
}

void RefreshAndLoadMoreTableView::load()
{
    if (m_operation)
        m_operation(m_paging.page);
}

void RefreshAndLoadMoreTableView::autoRefresh()
{
    Dispatch::after(kAutoRefreshDelay, this, [this] {
        setContentOffset(QPointF(0, -(m_defaultTop + RefreshHeader::kHeight)), true);
        Dispatch::after(kAutoRefreshScroll, this, [this] {
            if (m_refreshHeader)
                m_refreshHeader->beginRefreshing();
        });
    });
}

void RefreshAndLoadMoreTableView::endRefresh()
{
    m_paging.isRefreshing = false;
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void RefreshAndLoadMoreTableView::loadMoreFinished(int code)
{
    m_paging.isRefreshing = false;
    switch (code) {
    case 0:
        m_paging.finished(0);
        break;
    case 1:
    case 2:
        m_paging.finished(code);
        m_paging.hadMore = false;
        break;
    default:
        break;
    }
}

void RefreshAndLoadMoreTableView::disabledHeaderRefresh()
{
    if (m_refreshHeader)
        m_refreshHeader->removeFromScrollView();
    m_refreshHeader = nullptr;
}

void RefreshAndLoadMoreTableView::disabledLoadMore()
{
    m_paging.dropFooter(this);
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
    if (m_paging.tableDidScroll(this)) {
        m_paging.beginLoadMore();
        load();
    }
}

void RefreshAndLoadMoreTableView::loadMoreRetry()
{
    m_paging.setFooterType(TessioLoadMoreFootView::Loading);
    load();
}
