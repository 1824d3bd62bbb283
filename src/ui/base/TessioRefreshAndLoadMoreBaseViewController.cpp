/*
 * The paged-list controller. viewDidLoad builds the inset table and hands it to m_listPaging;
 * after that, scrolling, the footer and autoRefresh lead into refreshStartIn, loadMoreIn or
 * loadMoreRetry. Each of these updates m_listPaging first and then reaches sendGetDataRequest
 * through startRefresh, loadMore or retryWhenloadMoreFailed. Only loadMore waits before sending,
 * for kLoadMoreDelay (0.5 s).
 */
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
    // Unlike the plain view, this list assumes further pages before its first load.
    m_listPaging.hadMore = true;

    const QSize screen = Window::mainScreenSize();
    auto *table = new TableView(TableViewStyle::Plain, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // A top inset of 64 with an offset of -64 puts the first row just under the bar at the start.
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset(QPointF(0, -64));
    m_listPaging.attach(table, this, [this] { refreshStartIn(); });
    table->setTableFooterView(m_listPaging.footView);
    // While the content is shorter than the table there is nothing to scroll to, so the footer is
    // taken off again.
    if (table->contentSize().height() < table->height())
        table->setTableFooterView(nullptr);

    table->show();
}

void TessioRefreshAndLoadMoreBaseViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_listPaging.loadMoreDue(scrollView))
        loadMoreIn();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreFinished(int code)
{
    m_listPaging.finished(code);
}

void TessioRefreshAndLoadMoreBaseViewController::autoRefresh()
{
    // Waits kAutoRefreshDelay (1 s). The header is checked again when the timer fires, since it
    // may be null by then.
    Dispatch::after(kAutoRefreshDelay, this, [this] {
        if (m_listPaging.refreshHeader)
            m_listPaging.refreshHeader->beginRefreshing();
    });
}

void TessioRefreshAndLoadMoreBaseViewController::refreshStartIn()
{
    // The paging state is updated before the subclass request, which reads page().
    m_listPaging.beginRefresh();
    startRefresh();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreIn()
{
    m_listPaging.beginLoadMore();
    loadMore();
}

void TessioRefreshAndLoadMoreBaseViewController::loadMoreRetry()
{
    m_listPaging.beginRetry();
    retryWhenloadMoreFailed();
}

void TessioRefreshAndLoadMoreBaseViewController::getNewestNews()
{
    // The table is null until viewDidLoad has run.
    if (m_listPaging.table)
        m_listPaging.table->setContentOffset(QPointF(0, 0), false);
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
