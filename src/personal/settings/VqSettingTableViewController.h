#pragma once

#include "common/BSMenuDataController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "personal/settings/BSCurrentSetTableViewCell.h"
#include "personal/settings/SettingVersionCheck.h"
#include "platform/widgets/TableView.h"
#include "store/SettingValue.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

// "通用设置": the login header (avatar, name, points and open tasks, or the
// platform login buttons) over the rows of the package's list "settingMenuItem":
// offline download settings, the cache with its size, the version check,
// feedback, logout (shown only to a reader logged in) and about. It follows
// every login state change, and takes the reader back to the exchange store
// that led here once they have logged in.
class VqSettingTableViewController : public TessioRefreshAndLoadMoreBaseViewController,
                                     public TableViewDataSource,
                                     public BSMenuDataCtlDelegate,
                                     public BSCurrentSetTableViewCellDelegate
{
    Q_OBJECT
public:
    // The package's list of rows.
    static QList<QVariantMap> settingMenuItems();

    explicit VqSettingTableViewController(QObject *parent = nullptr);
    ~VqSettingTableViewController() override;

    const QList<QVariantMap> &listData() const { return m_listData; }
    SettingValue settingValue() const { return m_settingValue; }
    BSMenuUserLoginStatusView *loginStatusView() const { return m_loginStatusView; }
    BSMenuDataController *dataCtl() const { return m_dataCtl; }
    SettingVersionCheck *versionCheck() const { return m_versionCheck; }
    // The cell of a row on screen, or null.
    BSCurrentSetTableViewCell *cellForRow(int row) const;

    // Rebuilds the rows; the cache row shows its size once it is measured.
    void initData();
    void reloadTableView();
    // Measures the cache off the main thread and shows it on the second row.
    void cacheSize();
    void cleanCache();
    void checkUpdate();
    void logout();
    void reloadLoginStatus();

    // BSCurrentSetTableViewCellDelegate
    void goBind(BSCurrentSetTableViewCell *cell) override;
    // BSMenuDataCtlDelegate
    void getTheNewestWith(qint64 notFinish, qint64 score) override;

    // TableViewDataSource / TableViewDelegate
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void themeChanged(const Notification *notification) override;

private:
    void ensureDataCtl();
    void showCacheDetail(const QString &detail);
    void pushScene(const QString &sceneId);

    QList<QVariantMap> m_listData;
    SettingValue m_settingValue;
    QPointer<BSMenuUserLoginStatusView> m_loginStatusView;
    QPointer<BSMenuDataController> m_dataCtl;
    QPointer<SettingVersionCheck> m_versionCheck;
    // Rebuilds of the list, so that an older measure does not overwrite a newer one.
    int m_generation = 0;
};
