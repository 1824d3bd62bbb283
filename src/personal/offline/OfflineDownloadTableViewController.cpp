/*
 * Shows the offline download page: one row per entry of the shared entry list, and a bottom bar
 * with the done count, the start/stop button and the settings button. The entry list and the run
 * live in DownloadState, so the page adopts a running run's list when it reopens. It follows
 * progress through the schedule notification posted by the jobs, replacing m_listData with the
 * list each post carries. The start button cycles through start, pause and resume of
 * OfflineDownloadRun, and the reload notification ends the run and builds a new list.
 */
#include "personal/offline/OfflineDownloadTableViewController.h"

#include "common/BSIntegralOperation.h"
#include "net/CheckVersionHelper.h"
#include "personal/offline/BSDownloadBottomView.h"
#include "personal/offline/BSDownloadTableViewCell.h"
#include "personal/offline/OfflineDownloadHelper.h"
#include "personal/offline/OfflineDownloadRun.h"
#include "personal/offline/OfflineViews.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"

#include <QPushButton>

LANYU_REGISTER_SCENE(OfflineDownloadTableViewController)

OfflineDownloadTableViewController::OfflineDownloadTableViewController(QObject *parent)
    : TessioRefreshAndLoadMoreBaseViewController(parent)
{}

OfflineDownloadTableViewController::~OfflineDownloadTableViewController()
{
    // The observers added in viewDidLoad() capture this, so they are removed together with the
    // controller.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void OfflineDownloadTableViewController::viewDidLoad()
{
    TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("离线下载"));
    disabledHeaderRefresh();
    disabledLoadMore();

    TableView *table = tableView();
    table->setDataSource(this);
    table->setDelegate(this);
    table->setBackgroundColor(Qt::transparent);
    table->setRowHeight(50);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kOfflineDownloadSchedule, QVariant(),
                       [this](const Notification &n) { offlinedownloadSchedule(n); });
    center.addObserver(this, kOfflineDownloadReload, QVariant(),
                       [this](const Notification &) { offlinedownloadReload(); });

    // initData() runs before the bottom view exists, so its updateBar() does nothing; updateBar()
    // is called again once the view is in place.
    showMask();
    initData();

    m_bottomView = BSDownloadBottomView::loadFromNib(Window::mainScreenSize().width());
    m_bottomView->customInit();
    table->setTableFooterView(m_bottomView);
    updateBar();
    changeStartButtonTitle();
    // The bottom view's start button goes to stopDownload(), which starts, pauses or resumes
    // depending on the run's state.
    connect(m_bottomView->startButton(), &QPushButton::clicked, this, [this] { stopDownload(); });
    connect(m_bottomView->setButton(), &QPushButton::clicked, this, [this] { goSetting(); });
}

void OfflineDownloadTableViewController::viewWillAppear(bool animated)
{
    TessioRefreshAndLoadMoreBaseViewController::viewWillAppear(animated);
    // Reading the data on each appearance picks up a list that a run changed while the page was
    // hidden, or a new list when no run exists.
    initData();
}

void OfflineDownloadTableViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    Q_UNUSED(scrollView); // no paging here
}

void OfflineDownloadTableViewController::themeChanged(const Notification *notification)
{
    TessioRefreshAndLoadMoreBaseViewController::themeChanged(notification);
    if (m_bottomView)
        m_bottomView->customInit();
    if (TableView *table = tableView())
        table->reloadData();
}

void OfflineDownloadTableViewController::showMask()
{
    // Goes on only once per app version for this key; later calls return before any request.
    if (!CheckVersionHelper::takeOncePerVersion(appearVersionKey()))
        return;
    // The callback may arrive after the page is gone, and the QPointer makes it do nothing then.
    QPointer self(this);
    BSIntegralOperation::shareIntegralOperation()->integralOperationWithScoreType(
        53, 0, [self](bool success, qint64 score) {
            if (success && self)
                self->showAddIntegralWithScore(long(score));
        });
}

void OfflineDownloadTableViewController::initData()
{
    DownloadState *state = appDelegate();
    // While a run exists its entries stay: a new list would show its
    // finished channels as not started.
    OfflineDownloadListPtr list = state && state->downloadQueue() ? state->offlineDownloadList() : nullptr;
    // Without a run or without a state, a fresh list of all offline channels at status 0 replaces
    // the old one.
    if (!list) {
        list = OfflineDownloadHelper::createDownloadValue();
        if (state)
            state->setOfflineDownloadList(list);
    }
    m_listData = list;
    updateBar();
    if (TableView *table = tableView())
        table->reloadData();
}

void OfflineDownloadTableViewController::updateBar()
{
    // The bar gets the number of entries and the number of entries at status 2.
    if (m_bottomView && m_listData)
        m_bottomView->updateWithTotal(m_listData->count(), m_listData->countWithStatus(2));
}

void OfflineDownloadTableViewController::changeStartButtonTitle()
{
    if (!m_bottomView)
        return;
    DownloadState *state = appDelegate();
    // The title follows the running flag, not whether a queue exists, so a paused run shows the
    // start title.
    m_bottomView->startButton()->setText(state && state->isDownload() ? QStringLiteral("停止")
                                                                      : QStringLiteral("开始"));
}

void OfflineDownloadTableViewController::changeDownloadingToComplete()
{
    if (!m_listData || m_listData->count() == 0)
        return;
    for (int i = 0; i < m_listData->count(); ++i) {
        // Every entry at status 1 becomes status 2; other statuses are left as they are.
        if (m_listData->entry(i).value(QStringLiteral("status")).toInt() == 1)
            m_listData->update(i, {{QStringLiteral("status"), 2}});
    }
    tableView()->reloadData();
}

namespace {

// Gives the row-sized buttons a shared look: 45 by 25, with 14-pixel text in the colour named by
// titleColour.
QPushButton *downloadButton(const QString &title, const char *titleColour)
{
    auto *button = new OfflineViews::BackgroundImageButton(Images::named(QStringLiteral("download_btn_bg")));
    button->resize(45, 25);
    button->setText(title);
    QFont font = button->font();
    font.setPixelSize(14);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, OfflineViews::color(titleColour));
    button->setPalette(palette);
    return button;
}

} // namespace

QPushButton *OfflineDownloadTableViewController::createStopButton()
{
    DownloadState *state = appDelegate();
    QPushButton *button = downloadButton(state && state->isDownload() ? QStringLiteral("停止") : QStringLiteral("开始"),
                                         "BoardSide_download_start_textColor_nor");
    button->setObjectName(QStringLiteral("stopButton"));
    connect(button, &QPushButton::clicked, this, [this] { stopDownload(); });
    return button;
}

QPushButton *OfflineDownloadTableViewController::createSettingButton()
{
    QPushButton *button = downloadButton(QStringLiteral("设置"), "BoardSide_download_settings_textColor_nor");
    button->setObjectName(QStringLiteral("settingButton"));
    connect(button, &QPushButton::clicked, this, [this] { goSetting(); });
    return button;
}

void OfflineDownloadTableViewController::stopDownload()
{
    DownloadState *state = appDelegate();
    if (!state)
        return;
    const std::shared_ptr<DispatchQueue> queue = state->downloadQueue();
    m_downloadQueue = queue;
    // No queue means no run, so a new one starts with the entry ids in list order, and job index i
    // updates entry i. With a queue, a set flag pauses the run and a cleared flag resumes it.
    if (!queue) {
        QList<int> ids;
        if (m_listData) {
            for (const QVariantMap &entry : m_listData->entries())
                ids << entry.value(QStringLiteral("id")).toInt();
        }
        OfflineDownloadRun::start(state, ids);
        m_downloadQueue = state->downloadQueue();
    } else if (state->isDownload()) {
        // The channel under way keeps its state and goes on at the resume.
        OfflineDownloadRun::pause(state);
    } else {
        OfflineDownloadRun::resume(state);
    }
    changeStartButtonTitle();
}

void OfflineDownloadTableViewController::offlinedownloadSchedule(const Notification &notification)
{
    // The end-of-run post carries only allComplete, so it is handled before any list is looked
    // for.
    if (notification.userInfo.value(QStringLiteral("allComplete")).toInt() == 3) {
        showHUDWith(0, QStringLiteral("离线下载成功"), 2.0);
        changeStartButtonTitle();
        updateBar();
        return;
    }
    const auto list = notification.userInfo.value(QStringLiteral("listData")).value<OfflineDownloadListPtr>();
    if (!list)
        return;
    m_listData = list;
    // The index in a completion post is one past the finished entry: index 3 names the channel at
    // entry 2, whose id is then posted as a success. An empty entry is skipped.
    if (notification.userInfo.contains(QStringLiteral("index"))) {
        const int index = notification.userInfo.value(QStringLiteral("index")).toInt();
        const QVariantMap entry = list->entry(index - 1);
        if (!entry.isEmpty()) {
            NotificationCenter::defaultCenter().post(kOfflineDownloadSuccess,
                                                     QString::number(entry.value(QStringLiteral("id")).toLongLong()));
        }
    }
    updateBar();
    tableView()->reloadData();
}

void OfflineDownloadTableViewController::offlinedownloadReload()
{
    DownloadState *state = appDelegate();
    if (state) {
        // The old list is emptied before the run ends.
        if (const OfflineDownloadListPtr list = state->offlineDownloadList())
            list->clear();
        OfflineDownloadRun::end(state);
    }
    m_downloadQueue.reset();
    changeStartButtonTitle();
    // With the queue gone, initData() builds a new list of all channels at status 0.
    initData();
}

void OfflineDownloadTableViewController::goSetting()
{
    DownloadState *state = appDelegate();
    // Settings are refused only while the running flag is set, so a paused run does not block
    // them.
    if (state && state->isDownload()) {
        showHUDWith(1, QStringLiteral("请等下载完成后再进行设置"), 2.0);
        return;
    }
    Scenes::push(navigationController(), SceneName::OfflineSettingTableViewController);
}

int OfflineDownloadTableViewController::numberOfRowsInSection(TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return m_listData ? m_listData->count() : 0;
}

TableViewCell *OfflineDownloadTableViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = static_cast<BSDownloadTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(BSDownloadTableViewCell::identifier()));
    if (!cell)
        cell = new BSDownloadTableViewCell;
    // Each row is sized to the table width and the fixed height of 50 before it is filled.
    cell->resize(tableView->width(), 50);
    cell->setDic(m_listData->entry(indexPath.row));
    // Every row but the last gets a bottom line: with 3 entries, rows 0 and 1 have it and row 2
    // does not.
    OfflineViews::showSeparator(cell, "bottomLine", false, indexPath.row + 1 < m_listData->count(),
                                OfflineViews::color("BoardSide_download_div"));
    return cell;
}
