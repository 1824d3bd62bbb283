#pragma once

#include "personal/offline/OfflineSettingCells.h"
#include "platform/widgets/TableView.h"
#include "store/Channels.h"
#include "store/SettingValue.h"
#include "ui/base/TessioBaseViewController.h"

#include <QList>
#include <QPointer>

class ImageView;

// What the offline download fetches: the mode (text and images, or text
// only), all channels, and one switch per subscribed channel. Every change
// is saved at once; leaving through the back button tells the offline page
// ("notificationOfflinedownload_reload"), which ends any run.
class OfflineSettingTableViewController : public TessioBaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public OfflineDownloadAllTableViewCellDelegate,
                                          public OfflineDownloadSubscriptionTableViewCellDelegate
{
    Q_OBJECT
public:
    explicit OfflineSettingTableViewController(QObject *parent = nullptr);
    ~OfflineSettingTableViewController() override;

    TableView *tableView() const { return m_tableView; }
    // The subscribed channels in channel order, without the channel -1.
    QList<Channels> listData() const { return m_listData; }
    SettingValue settingValue() const { return m_settingValue; }

    void loadData();
    void refreshData();
    void setBackGround();
    // The back button: tells the offline page, then leaves.
    void goBack();

    // TableViewDataSource / TableViewDelegate
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(TableView *tableView, int section) override;

    // Cell delegates.
    void offlineDownloadValueChange(OfflineDownloadAllTableViewCell *cell) override;
    void subscriptionSwitchChange(OfflineDownloadSubscriptionTableViewCell *cell) override;

protected:
    void viewDidLoad() override;
    void clickLeftButton(QObject *sender) override;
    void themeChanged(const Notification *notification) override;

private:
    static void writeAllFlag(bool on);
    bool everyChannelOn() const;

    TableView *m_tableView = nullptr;
    QPointer<ImageView> m_backgroundImage;
    QPointer<QWidget> m_backgroundLayer;
    QList<Channels> m_listData;
    SettingValue m_settingValue;
};
