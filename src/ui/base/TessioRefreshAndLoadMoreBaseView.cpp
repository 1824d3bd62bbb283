/*
 * A paged list as a plain widget. The constructor builds the table and a hidden no-data label,
 * then attaches them to m_listPaging with refreshStartIn as the pull callback. Scrolling, the
 * footer's retry and getNewestNews each lead to one begin step on m_listPaging, followed by
 * sendGetDataRequest, which a subclass overrides. The subclass reports the outcome back through
 * loadMoreFinished.
 */
#include "ui/base/TessioRefreshAndLoadMoreBaseView.h"

#include "platform/core/Log.h"
#include "platform/widgets/Label.h"

TessioRefreshAndLoadMoreBaseView::TessioRefreshAndLoadMoreBaseView(QWidget *parent)
    : QWidget(parent)
{
    // No geometry is set here; resizeEvent keeps the table filling the view at every size.
    auto *table = new TableView(TableViewStyle::Plain, this);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);

    // The label is a child of the table, so it is drawn above the rows; its geometry comes from
    // resizeEvent like the table's.
    auto *label = new Label(table);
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

    // Unlike the controller, this view never sets hadMore, so no further pages are assumed before
    // the first refresh.
    m_listPaging.attach(table, this, [this] { refreshStartIn(); });
}

void TessioRefreshAndLoadMoreBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_listPaging.table->setGeometry(rect());
    m_noDataLabel->setGeometry(rect());
}

void TessioRefreshAndLoadMoreBaseView::scrollViewDidScroll(ScrollView *scrollView)
{
    // Other scroll views may report to this delegate; only the list's own table drives paging.
    if (!m_listPaging.table || scrollView != m_listPaging.table)
        return;
    LOG_DEBUG("offset.y=={:f}--contentsize.h=={:f}", m_listPaging.table->contentOffset().y(),
              m_listPaging.table->contentSize().height());
    if (m_listPaging.loadMoreDue(scrollView))
        loadMoreIn();
}

void TessioRefreshAndLoadMoreBaseView::loadMoreFinished(int code)
{
    m_listPaging.finished(code);
}

void TessioRefreshAndLoadMoreBaseView::autoRefresh()
{
    if (m_listPaging.refreshHeader)
        m_listPaging.refreshHeader->beginRefreshing();
}

void TessioRefreshAndLoadMoreBaseView::refreshStartIn()
{
    m_listPaging.beginRefresh();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::loadMoreIn()
{
    m_listPaging.beginLoadMore();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::loadMoreRetry()
{
    m_listPaging.beginRetry();
    sendGetDataRequest();
}

void TessioRefreshAndLoadMoreBaseView::getNewestNews()
{
    // The jump to the top is not animated. The table exists from construction on, so no null check
    // is needed here.
    m_listPaging.table->setContentOffset(QPointF(0, 0), false);
    refreshStartIn();
}
