/*
 * Tracks a paged list's page, load and more-pages state, and drives its pull header and load-more
 * footer. attach builds both and re-skins them at each theme change. tableDidScroll, called on
 * every scroll, shows or hides the footer and reports when a load-more is due. The begin calls set
 * the page and mark a load as running. endRefresh and finished close the load; finished also sets
 * the footer's text and decides whether more pages may follow.
 */
#include "ui/base/LoadMorePaging.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

namespace {

// The header's and the footer's texts, in the theme's grey for a list's hints.
void skinEdges(RefreshHeader *header, TessioLoadMoreFootView *foot)
{
    // Read from the theme at each call, so a re-skin after a theme change picks up the new grey.
    const QColor grey = BSThemeManager::getColorWithColorUse(HomePage_news_tip_main_textColor_nor);
    // Either one may be null: the header is cleared by dropRefreshHeader, and a QPointer turns
    // null once its widget is deleted.
    if (header)
        header->setTextColor(grey);
    if (foot)
        foot->setTextColour(grey);
}

} // namespace

LoadMorePaging::~LoadMorePaging()
{
    // A footer inside a widget tree is deleted by its parent, so only a parentless one is deleted
    // here.
    if (footView && !footView->parent())
        delete footView;
}

void LoadMorePaging::attach(TableView *tableView, TessioLoadMoreFootViewDelegate *delegate,
                            std::function<void()> onRefresh)
{
    table = tableView;
    refreshHeader = new RefreshHeader(tableView, std::move(onRefresh));
    auto *foot = TessioLoadMoreFootView::loadFromNib();
    foot->addGesture();
    foot->setDelegate(delegate);
    foot->setType(TessioLoadMoreFootView::Loading);
    footView = foot;
    // Skins once right away, so the first look matches the current theme before any change is
    // posted.
    skinEdges(refreshHeader, foot);
    // The lambda captures QPointers, so a header or footer deleted before a later theme change is
    // simply skipped.
    NotificationCenter::defaultCenter().addObserver(
        tableView, TQChangeThemeNotification, QVariant(),
        [header = QPointer<RefreshHeader>(refreshHeader),
         foot = QPointer<TessioLoadMoreFootView>(foot)](const Notification &) { skinEdges(header, foot); });
}

bool LoadMorePaging::loadMoreDue(ScrollView *scrollView)
{
    // Scroll callbacks from any other scroll view get false and leave the footer alone.
    return table && scrollView == table && tableDidScroll();
}

bool LoadMorePaging::tableDidScroll()
{
    if (!table)
        return false;
    const qreal frameHeight = table->height();
    const bool taller = table->contentSize().height() > frameHeight;
    // For example, with a 500-point table: content of 480 takes no footer, while content of 900
    // takes it.
    QWidget *wanted = taller ? footView.data() : nullptr;
    if (table->tableFooterView() != wanted)
        table->setTableFooterView(wanted);

    // Read again: the footer is part of the content.
    const qreal contentHeight = table->contentSize().height();
    // For example, a frame of 500, content of 1200 and an offset of 700 give 700 + 500 >= 1200, so
    // a load-more is due. It does not start while a load runs or after no-more.
    if (contentHeight > frameHeight && table->contentOffset().y() + frameHeight >= contentHeight && !isRefreshing &&
        hadMore) {
        // Logs the running count of triggers; the post-increment logs the count before this one.
        LOG_DEBUG("请求了{}", m_loadMoreCount++);
        return true;
    }
    return false;
}

void LoadMorePaging::beginRefresh()
{
    page = startPage;
    isRefreshing = true;
    // Reopens the trigger after no-more or get-newest, and clears a failure, so the next load-more
    // advances again.
    hadMore = true;
    lastLoadFailed = false;
}

void LoadMorePaging::beginLoadMore()
{
    // A running load keeps tableDidScroll from firing again on later scrolls.
    isRefreshing = true;
    setFooterType(TessioLoadMoreFootView::Loading);
    // After a failed page the same page is asked for again, so none is lost.
    if (!lastLoadFailed)
        ++page;
    lastLoadFailed = false;
}

void LoadMorePaging::beginRetry()
{
    isRefreshing = true;
    setFooterType(TessioLoadMoreFootView::Loading);
}

void LoadMorePaging::endRefresh()
{
    isRefreshing = false;
    if (refreshHeader)
        refreshHeader->endRefreshing();
}

void LoadMorePaging::setFooterType(int type)
{
    if (footView)
        footView->setType(type);
}

void LoadMorePaging::dropRefreshHeader()
{
    if (refreshHeader)
        refreshHeader->removeFromScrollView();
    // Cleared even if the header is already gone, so later calls do nothing.
    refreshHeader = nullptr;
}

void LoadMorePaging::dropFooter()
{
    if (!footView)
        return;
    // Unset only when the footer is the one in the table, so any other footer stays.
    if (table && table->tableFooterView() == footView)
        table->setTableFooterView(nullptr);
    // The deletion happens on a later turn of the event loop, not at once.
    footView->deleteLater();
    footView = nullptr;
}

void LoadMorePaging::finished(int code)
{
    switch (code) {
    case 0:
        hadMore = true;
        break;
    case 1:
        setFooterType(TessioLoadMoreFootView::Retry);
        hadMore = true;
        break;
    case 2:
        setFooterType(TessioLoadMoreFootView::NoMore);
        hadMore = false;
        break;
    case 3:
        setFooterType(TessioLoadMoreFootView::GetNewest);
        hadMore = false;
        break;
    default:
        // Unknown codes return before the failure flag is touched, so nothing changes.
        return;
    }
    // Only code 1 marks a failure; codes 0, 2 and 3 clear it.
    lastLoadFailed = code == 1;
}
