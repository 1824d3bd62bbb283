#include "ui/base/TessioRefreshAndLoadMoreBaseView.h"

#include "platform/core/Log.h"

TessioRefreshAndLoadMoreBaseView::TessioRefreshAndLoadMoreBaseView(QWidget *parent)
    : QWidget(parent)
{
    auto *table = new TableView(TableViewStyle::Plain, this);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView = table;

    auto *label = new QLabel(table);
    label->setObjectName(QStringLiteral("noDataLabel"));
    QFont font = label->font();
    font.setPixelSize(20);
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    m_noDataLabel = label;

    m_refreshHeader = new RefreshHeader(table, [this] { refreshStartIn(); });

    auto *foot = TessioLoadMoreFootView::loadFromNib();
    foot->addGesture();
    foot->setDelegate(this);
    foot->setType(TessioLoadMoreFootView::Loading);
    m_paging.footView = foot;
}

TessioRefreshAndLoadMoreBaseView::~TessioRefreshAndLoadMoreBaseView()
{
    // A footer that is not in the table is still ours.
    if (m_paging.footView && !m_paging.footView->parent())
        delete m_paging.footView;
}

void TessioRefreshAndLoadMoreBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tableView->setGeometry(rect());
    m_noDataLabel->setGeometry(rect());
}

void TessioRefreshAndLoadMoreBaseView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (!m_tableView || scrollView != m_tableView)
        return;
    LOG_DEBUG("offset.y=={:f}--contentsize.h=={:f}", m_tableView->contentOffset().y(),
              m_tableView->contentSize().height());
    if (m_paging.tableDidScroll(m_tableView))
        loadMoreIn();
}

void TessioRefreshAndLoadMoreBaseView::loadMoreFinished(int code)
{
    m_paging.finished(code);
}

void TessioRefreshAndLoadMoreBaseView::autoRefresh()
{
    if (m_refreshHeader)
        m_refreshHeader->beginRefreshing();
}

void TessioRefreshAndLoadMoreBaseView::endRefresh()
{
    m_paging.isRefreshing = false;
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void TessioRefreshAndLoadMoreBaseView::refreshStartIn()
{
    m_paging.beginRefresh();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::loadMoreIn()
{
    m_paging.beginLoadMore();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::disabledHeaderRefresh()
{
    if (m_refreshHeader)
        m_refreshHeader->removeFromScrollView();
    m_refreshHeader = nullptr;
}

void TessioRefreshAndLoadMoreBaseView::disabledLoadMore()
{
    m_paging.dropFooter(m_tableView);
}

void TessioRefreshAndLoadMoreBaseView::loadMoreRetry()
{
    m_paging.beginRetry();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::getNewestNews()
{
    m_tableView->setContentOffset(QPointF(0, 0), false);
    refreshStartIn();
}
