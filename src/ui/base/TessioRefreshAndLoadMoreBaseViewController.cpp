#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/Window.h"

TessioRefreshAndLoadMoreBaseViewController::TessioRefreshAndLoadMoreBaseViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

TessioRefreshAndLoadMoreBaseViewController::~TessioRefreshAndLoadMoreBaseViewController() = default;

void TessioRefreshAndLoadMoreBaseViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    m_hadMore = true;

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
    m_footView = foot;
    table->setTableFooterView(foot);
    if (table->contentSize().height() < table->height())
        table->setTableFooterView(nullptr);

    table->show();
}

void TessioRefreshAndLoadMoreBaseViewController::setStartPage(int startPage)
{
    m_startPage = startPage;
    m_page = startPage;
}

void TessioRefreshAndLoadMoreBaseViewController::updateFooter()
{
    const bool taller = m_tableView->contentSize().height() > m_tableView->height();
    QWidget *wanted = taller ? m_footView.data() : nullptr;
    if (m_tableView->tableFooterView() != wanted)
        m_tableView->setTableFooterView(wanted);
}

void TessioRefreshAndLoadMoreBaseViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (!m_tableView || scrollView != m_tableView)
        return;
    updateFooter();

    const qreal contentHeight = m_tableView->contentSize().height();
    const qreal frameHeight = m_tableView->height();
    if (contentHeight > frameHeight && m_tableView->contentOffset().y() + frameHeight >= contentHeight &&
        !m_isRefreshing && m_hadMore) {
        loadMoreIn();
        LOG_DEBUG("请求了{}", m_loadMoreCount++);
    }
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreFinished(int code)
{
    switch (code) {
    case 0:
        m_hadMore = true;
        m_lastLoadFailed = false;
        break;
    case 1:
        if (m_footView)
            m_footView->setType(TessioLoadMoreFootView::Retry);
        m_hadMore = true;
        m_lastLoadFailed = true;
        break;
    case 2:
        if (m_footView)
            m_footView->setType(TessioLoadMoreFootView::NoMore);
        m_hadMore = false;
        m_lastLoadFailed = false;
        break;
    case 3:
        if (m_footView)
            m_footView->setType(TessioLoadMoreFootView::GetNewest);
        m_hadMore = false;
        m_lastLoadFailed = false;
        break;
    default:
        break;
    }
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
    m_isRefreshing = false;
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void TessioRefreshAndLoadMoreBaseViewController::refreshStartIn()
{
    m_page = m_startPage;
    m_isRefreshing = true;
    m_hadMore = true;
    m_lastLoadFailed = false;
    startRefresh();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreIn()
{
    m_isRefreshing = true;
    if (m_footView)
        m_footView->setType(TessioLoadMoreFootView::Loading);
    // After a failed page the same page is asked for again, so none is lost.
    if (!m_lastLoadFailed)
        ++m_page;
    m_lastLoadFailed = false;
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
    if (!m_footView)
        return;
    if (m_tableView && m_tableView->tableFooterView() == m_footView)
        m_tableView->setTableFooterView(nullptr);
    m_footView->deleteLater();
    m_footView = nullptr;
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreRetry()
{
    m_isRefreshing = true;
    if (m_footView)
        m_footView->setType(TessioLoadMoreFootView::Loading);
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
