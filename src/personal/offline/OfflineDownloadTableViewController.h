#pragma once

#include "common/DownloadState.h"
#include "ui/base/TessioRefreshAndLoadMoreBaseViewController.h"

#include <QPointer>

#include <memory>

class BSDownloadBottomView;
class DispatchQueue;
class QPushButton;

// The offline download page: one row per channel switched on for offline
// download with its state, and a bar with the count of channels done, the
// start/stop button and the settings button. The run lives in the app's
// DownloadState and outlives the page: a page opened later shows and
// controls the same run.
class OfflineDownloadTableViewController : public TessioRefreshAndLoadMoreBaseViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit OfflineDownloadTableViewController(QObject *parent = nullptr);
    ~OfflineDownloadTableViewController() override;

    // User-defaults key of the first-visit points (type 53), once per version.
    static QString appearVersionKey() { return QStringLiteral("MRVTQ_DEFAULT_STORED_DOWNLOADLIST_APPERA_VERSION"); }

    OfflineDownloadListPtr listData() const { return m_listData; }
    BSDownloadBottomView *bottomView() const { return m_bottomView; }
    DownloadState *appDelegate() const { return DownloadState::shared(); }

    // The entries shown: the run's while one exists, else a new list of the
    // channels switched on.
    void initData();
    // The start/stop button: starts, pauses or resumes the run.
    void stopDownload();
    void changeStartButtonTitle();
    void goSetting();
    // Shows every running entry as done (status 1 becomes 2). A pause does
    // not call it: the paused channel stays running and the resume finishes it.
    void changeDownloadingToComplete();
    // 45 × 25 buttons on the picture "download_btn_bg", owned by the caller:
    // one titled like the start/stop button that starts, pauses or resumes
    // the run, one titled "设置" that opens the settings. The page places
    // neither.
    QPushButton *createStopButton();
    QPushButton *createSettingButton();

    // TableViewDataSource / TableViewDelegate
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void scrollViewDidScroll(ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void themeChanged(const Notification *notification) override;

private:
    void offlinedownloadSchedule(const Notification &notification);
    void offlinedownloadReload();
    void showMask();
    void updateBar();

    OfflineDownloadListPtr m_listData;
    std::weak_ptr<DispatchQueue> m_downloadQueue;
    QPointer<BSDownloadBottomView> m_bottomView;
};
