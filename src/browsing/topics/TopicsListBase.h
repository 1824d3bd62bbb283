#pragma once

#include "ui/base/MRVTQShowNoDataView.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QPointer>

class NetworkMonitor;

// What the topic page and the book store's lists share: the network route
// (server or store) read once as the list loads, the empty view "无相关内容"
// and separators in the theme's colour.
class TopicsListBase : public TessioRefreshAndLoadMoreBaseViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    using TessioRefreshAndLoadMoreBaseViewController::TessioRefreshAndLoadMoreBaseViewController;

    // The network monitor these lists read as they load; none counts as
    // reachable.
    static void setReach(NetworkMonitor *monitor);
    static NetworkMonitor *reach();
    // Whether the monitor reports a network now.
    static bool networkReachable();

    bool netWorkLinked() const { return m_netWorkLinked; }
    MRVTQShowNoDataView *noDataView() const { return m_noDataView; }

    void checkNetWork();
    void hideNoData();

protected:
    // Rows, headers and separators take the new theme's colours.
    void themeChanged(const Notification *notification) override;
    // Shows the empty view below the table, made on first use; the view's
    // height becomes viewHeight and the empty view's centre sits rise points
    // above the view's centre.
    void showNoDataAt(int viewHeight, int rise);

    bool m_netWorkLinked = true;
    QPointer<MRVTQShowNoDataView> m_noDataView;
};
