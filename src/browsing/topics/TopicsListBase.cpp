/*
 * Shared behaviour of the topic lists. A network-reach check is backed by one monitor for every
 * instance, and theme changes re-skin the table. A no-data view is built on first use, then
 * refilled and re-centred each time it is shown.
 */
#include "browsing/topics/TopicsListBase.h"

#include "browsing/topics/TopicCells.h"
#include "platform/services/NetworkMonitor.h"
#include "platform/widgets/Images.h"
#include "ui/theme/BSThemeManager.h"

namespace {

QPointer<NetworkMonitor> &sharedReach()
{
    // One pointer for all instances; as a QPointer it becomes null if the monitor is destroyed.
    static QPointer<NetworkMonitor> monitor;
    return monitor;
}

} // namespace

void TopicsListBase::setReach(NetworkMonitor *monitor)
{
    sharedReach() = monitor;
}

NetworkMonitor *TopicsListBase::reach()
{
    return sharedReach();
}

bool TopicsListBase::networkReachable()
{
    NetworkMonitor *monitor = reach();
    // With no monitor set, the network counts as reachable.
    return !monitor || monitor->currentStatus() != NetworkMonitor::NotReachable;
}

void TopicsListBase::checkNetWork()
{
    // Sampled once and kept, so later changes in reach are not seen until this runs again.
    m_netWorkLinked = networkReachable();
}

void TopicsListBase::hideNoData()
{
    if (m_noDataView)
        m_noDataView->hide();
}

void TopicsListBase::themeChanged(const Notification *notification)
{
    TessioRefreshAndLoadMoreBaseViewController::themeChanged(notification);
    // The first re-skin comes while the base loads, before the table exists.
    if (TableView *table = tableView()) {
        table->setSeparatorColor(topicsThemeRgb(QStringLiteral("BoardSide_tqbook_div")));
        table->reloadData();
    }
}

void TopicsListBase::showNoDataAt(int viewHeight, int rise)
{
    QWidget *page = view();
    if (!m_noDataView) {
        m_noDataView = MRVTQShowNoDataView::loadFromNib(page);
        m_noDataView->setObjectName(QStringLiteral("noDataView"));
    }
    MRVTQShowNoDataView *noData = m_noDataView;
    noData->pic()->setImage(Images::named(QStringLiteral("other_news_pice")).toImage());
    noData->customSubTitle()->setText(QString());
    noData->customTitle()->setText(QStringLiteral("无相关内容"));
    const auto colour = [](const char *use) {
        return QStringLiteral("color: %1").arg(BSThemeManager::getColorWithColorUse(QLatin1String(use)).name());
    };
    noData->customTitle()->setStyleSheet(colour("HomePage_news_tip_channel_textColor_nor"));
    noData->customSubTitle()->setStyleSheet(colour("HomePage_news_tip_main_textColor_nor"));
    // Centres the view in the page, then lifts it by `rise` points.
    noData->move(page->rect().center() - QPoint(0, rise) - noData->rect().center());
    QRect frame = page->geometry();
    // The page itself is resized to viewHeight, keeping its position and width.
    frame.setHeight(viewHeight);
    page->setGeometry(frame);
    // Kept beneath the table in stacking order.
    noData->stackUnder(tableView());
    noData->show();
}
