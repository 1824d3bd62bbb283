#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/Window.h"

TessioRefreshAndLoadMoreBaseViewController::TessioRefreshAndLoadMoreBaseViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

TessioRefreshAndLoadMoreBaseViewController::~TessioRefreshAndLoadMoreBaseViewController() = default;

void TessioRefreshAndLoadMoreBaseViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    m_paging.hadMore = true;

    const QSize screen = Window::mainScreenSize();
    auto *table = new TableView(TableViewStyle::Plain, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset(QPointF(0, -64));
    m_tableView = table;

    m_refreshHeader = new RefreshHeader(table, [this] { refreshStartIn(); });

    auto *foot = TessioLoadMoreFootView::loadFromNib();
    foot->addGesture();
    foot->setDelegate(this);
    foot->setType(TessioLoadMoreFootView::Loading);
    m_paging.footView = foot;
    table->setTableFooterView(foot);
    if (table->contentSize().height() < table->height())
        table->setTableFooterView(nullptr);

    table->show();
}

void TessioRefreshAndLoadMoreBaseViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_tableView && scrollView == m_tableView && m_paging.tableDidScroll(m_tableView))
        loadMoreIn();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreFinished(int code)
{
    m_paging.finished(code);
}

void TessioRefreshAndLoadMoreBaseViewController::autoRefresh()
{
    Dispatch::after(kAutoRefreshDelay, this, [this] {
        if (m_refreshHeader)
            m_refreshHeader->beginRefreshing();
    });
}

void TessioRefreshAndLoadMoreBaseViewController::endRefresh()
{
    m_paging.isRefreshing = false;
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void TessioRefreshAndLoadMoreBaseViewController::refreshStartIn()
{
    m_paging.beginRefresh();
    startRefresh();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreIn()
{
    m_paging.beginLoadMore();
    loadMore();
}

void TessioRefreshAndLoadMoreBaseViewController::disabledHeaderRefresh()
{
    if (m_refreshHeader)
        m_refreshHeader->removeFromScrollView();
    m_refreshHeader = nullptr;
}

void TessioRefreshAndLoadMoreBaseViewController::disabledLoadMore()
{
    m_paging.dropFooter(m_tableView);
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreRetry()
{
    m_paging.beginRetry();
    retryWhenloadMoreFailed();
}

void TessioRefreshAndLoadMoreBaseViewController::getNewestNews()
{
    if (m_tableView)
        m_tableView->setContentOffset(QPointF(0, 0), false);
    refreshStartIn();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMore()
{
    Dispatch::after(kLoadMoreDelay, this, [this] { sendGetDataRequest(); });
}

void TessioRefreshAndLoadMoreBaseViewController::retryWhenloadMoreFailed()
{
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseViewController::startRefresh()
{
    sendGetDataRequest();
}
