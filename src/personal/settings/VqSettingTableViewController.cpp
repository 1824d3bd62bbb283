/*
 * Drives the general settings list. initData loads the rows from a packaged JSON file, blanks the
 * cache row's detail, starts an asynchronous measure and drops the logout row for a reader who is
 * logged out. A generation counter shared by cacheSize and cleanCache lets only the latest measure
 * or clear write the cache row. A login notification refreshes the header, the points and the
 * rows, and may then return the stack to the store. Row presses are dispatched by their "cellId".
 */
#include "personal/settings/VqSettingTableViewController.h"

#include "common/BSMenuUserLoginStatusView.h"
#include "common/BSShareHelper.h"
#include "personal/settings/AppCache.h"
#include "personal/settings/SettingStackReturn.h"
#include "personal/settings/SettingVersionCheck.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>

LANYU_REGISTER_SCENE(VqSettingTableViewController)

namespace {

Q_LOGGING_CATEGORY(lcSettings, "lanyu.personal.settings")

const QString kItemList = QStringLiteral(":/settingMenuItem.json");
constexpr int kRowHeight = 50;
// The row that shows the cache size, and the one only a reader logged in sees.
constexpr int kCacheRow = 1;
constexpr int kLogoutRow = 4;

// For 1,310,720 bytes, megabytes gives 1.25, so the text reads "当前缓存1.25MB".
QString cacheText(qint64 bytes)
{
    return QStringLiteral("%1%2%3").arg(QStringLiteral("当前缓存"), QString::number(AppCache::megabytes(bytes), 'f', 2),
                                        QStringLiteral("MB"));
}

bool loggedOut()
{
    // A missing record is read as a default UserInfo, which is then compared like any other.
    return UserInfo::readUserInfo().value_or(UserInfo()).loginStaus == UserInfo::LoginNone;
}

} // namespace

QList<QVariantMap> VqSettingTableViewController::settingMenuItems()
{
    QFile file(kItemList);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings) << "no settings list in the package";
        return {};
    }
    QList<QVariantMap> rows;
    // Text that is not a JSON array gives an empty array and so no rows. An entry that is not an
    // object becomes an empty map: a row with no "cellId" that no press acts on.
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &row : array)
        rows << row.toObject().toVariantMap();
    return rows;
}

VqSettingTableViewController::VqSettingTableViewController(QObject *parent)
    : TessioRefreshAndLoadMoreBaseViewController(parent)
{}

VqSettingTableViewController::~VqSettingTableViewController()
{
    // The login observer's lambda captures this, so it is removed before the object goes.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The data controller is a child destroyed after this body runs; clearing its delegate keeps
    // its answers from reaching a half-destroyed screen.
    if (m_dataCtl)
        m_dataCtl->setDelegate(nullptr);
}

void VqSettingTableViewController::viewDidLoad()
{
    TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
    // When no value is stored, the default is written once, so later reads find one.
    m_settingValue = SettingValue::readSettingValue().value_or(SettingValue());
    if (!SettingValue::readSettingValue())
        SettingValue::writeSettingValue(m_settingValue);
    m_versionCheck = new SettingVersionCheck(this);
    initData();
    // Each login state change goes through reloadLoginStatus, which refreshes the header, the
    // points and the rows.
    NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, QVariant(),
                                                    [this](const Notification &) { reloadLoginStatus(); });
    disabledHeaderRefresh();
    disabledLoadMore();
    setTitle(QStringLiteral("通用设置"));

    m_loginStatusView = BSMenuUserLoginStatusView::loadFromNib();
    m_loginStatusView->setIsComeFromSetting(true);
    m_loginStatusView->resize(Window::mainScreenSize().width(), m_loginStatusView->height());
    m_loginStatusView->customInit();
    tableView()->setTableHeaderView(m_loginStatusView);
    // Data source and delegate are set last, after initData has filled m_listData.
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
}

void VqSettingTableViewController::viewWillAppear(bool animated)
{
    TessioRefreshAndLoadMoreBaseViewController::viewWillAppear(animated);
    ensureDataCtl();
    // Every appearance asks again for the points, the tasks and the menu list; the answers come
    // back through the delegate methods.
    m_dataCtl->getOldScoreAndTask();
    m_dataCtl->getTheNewestScoreAndTask();
    m_dataCtl->getNewsMenuList();
}

void VqSettingTableViewController::themeChanged(const Notification *notification)
{
    TessioRefreshAndLoadMoreBaseViewController::themeChanged(notification);
    // Reloading runs setDic on every row again, which reads the new theme colours and images.
    if (tableView())
        tableView()->reloadData();
}

void VqSettingTableViewController::ensureDataCtl()
{
    if (!m_dataCtl) {
        m_dataCtl = new BSMenuDataController(this);
        m_dataCtl->setDelegate(this);
    }
}

void VqSettingTableViewController::initData()
{
    m_listData = settingMenuItems();
    // The cache row's detail is emptied so that a rebuild never shows an old size before the new
    // measure returns.
    if (m_listData.size() > kCacheRow)
        m_listData[kCacheRow].insert(QStringLiteral("detail"), QString());
    cacheSize();
    // This runs after the cache row is set up, and index 4 lies after index 1, so the cache row
    // keeps its place. A list of six rows loses its fifth and keeps five.
    if (loggedOut() && m_listData.size() >= kLogoutRow + 1)
        m_listData.removeAt(kLogoutRow);
}

void VqSettingTableViewController::cacheSize()
{
    // Each measure takes a new number, and a reply whose number is no longer current is dropped.
    // For example, if measures 3 and 4 overlap, only 4's result is shown. AppCache gives no reply
    // once this screen is gone.
    const int generation = ++m_generation;
    AppCache::measure(this, [this, generation](qint64 bytes) {
        if (generation == m_generation)
            showCacheDetail(cacheText(bytes));
    });
}

void VqSettingTableViewController::showCacheDetail(const QString &detail)
{
    // A list too short to have a cache row ignores the size.
    if (m_listData.size() <= kCacheRow)
        return;
    m_listData[kCacheRow].insert(QStringLiteral("detail"), detail);
    // Only a row on screen is updated directly; a row off screen gets the stored detail when it is
    // next dequeued.
    if (BSCurrentSetTableViewCell *cell = cellForRow(kCacheRow))
        cell->subTitleLabel()->setText(detail);
}

void VqSettingTableViewController::reloadTableView()
{
    initData();
    if (tableView())
        tableView()->reloadData();
}

BSCurrentSetTableViewCell *VqSettingTableViewController::cellForRow(int row) const
{
    // The list has one section, so every row is looked up in section 0.
    return tableView() ? qobject_cast<BSCurrentSetTableViewCell *>(tableView()->cellForRowAtIndexPath({0, row}))
                       : nullptr;
}

void VqSettingTableViewController::cleanCache()
{
    // A measure still under way would show the size from before the clear.
    const int generation = ++m_generation;
    AppCache::clear(this, AppCache::AlsoDelete::Adverts, [this, generation](bool ok) {
        if (ok) {
            // Only the clear's own number writes "0.00MB"; the success message shows either way.
            if (generation == m_generation)
                showCacheDetail(QStringLiteral("0.00MB"));
            showHUDWith(0, QStringLiteral("清理成功"), 2);
            return;
        }
        showHUDWith(3, QStringLiteral("清理失败，请重试"), 2);
        // After a failed clear the row is measured again to show what remains; this measure also
        // makes the clear's number stale.
        cacheSize();
    });
}

void VqSettingTableViewController::checkUpdate()
{
    m_versionCheck->checkUpdate();
}

void VqSettingTableViewController::logout()
{
    BSShareHelper::shareHelper()->logout();
}

void VqSettingTableViewController::goBind(BSCurrentSetTableViewCell *cell)
{
    // Null cells and rows already bound are ignored.
    if (!cell || cell->isBind())
        return;
    // Binding is offered only to a reader who is logged out; anyone logged in is told to log out
    // first.
    if (!loggedOut()) {
        showHUDWith(1, QStringLiteral("请先注销"), 2);
        return;
    }
    const QString cellId = cell->cellId();
    // Each known id starts its platform's login; any other id does nothing.
    if (cellId == QLatin1String("bindweibo"))
        BSShareHelper::shareHelper()->weiBoLogin();
    else if (cellId == QLatin1String("bindqq"))
        BSShareHelper::shareHelper()->qqLogin();
    else if (cellId == QLatin1String("bindweixin"))
        BSShareHelper::shareHelper()->weiXinLogin();
}

void VqSettingTableViewController::reloadLoginStatus()
{
    if (m_loginStatusView)
        m_loginStatusView->reloadView();
    ensureDataCtl();
    m_dataCtl->getOldScoreAndTask();
    m_dataCtl->getTheNewestScoreAndTask();
    // Rows are rebuilt here because the logout row depends on the login state. returnToStore comes
    // last, since it may pop this screen off the stack.
    reloadTableView();
    SettingStackReturn::returnToStore(navigationController());
}

void VqSettingTableViewController::getTheNewestWith(qint64 notFinish, qint64 score)
{
    // The data controller reports the open tasks first and the score second; the header takes them
    // in the other order.
    if (m_loginStatusView)
        m_loginStatusView->refreshWith(score, notFinish);
}

int VqSettingTableViewController::numberOfRowsInSection(TableView *, int)
{
    // The section is ignored: the whole list is one section.
    return int(m_listData.size());
}

qreal VqSettingTableViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

TableViewCell *VqSettingTableViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<BSCurrentSetTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(BSCurrentSetTableViewCell::identifier()));
    if (!cell)
        cell = BSCurrentSetTableViewCell::loadFromNib();
    // Sized before setDic, which puts the divider at the row's height minus one, y 49 here.
    cell->resize(tableView->width(), kRowHeight);
    cell->setDelegate(this);
    cell->setIndexPath(indexPath);
    // value() gives an empty map for a row outside the list, so such a row shows blank.
    cell->setDic(m_listData.value(indexPath.row));
    return cell;
}

void VqSettingTableViewController::pushScene(const QString &sceneId)
{
    Scenes::push(navigationController(), sceneId);
}

void VqSettingTableViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The press is dispatched by "cellId"; an unknown id does nothing.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString cellId = m_listData.value(indexPath.row).value(QStringLiteral("cellId")).toString();
    if (cellId == QLatin1String("downloadSet"))
        pushScene(SceneName::OfflineSettingTableViewController);
    else if (cellId == QLatin1String("clearCache"))
        cleanCache();
    else if (cellId == QLatin1String("checkVersion"))
        checkUpdate();
    else if (cellId == QLatin1String("aboutUs"))
        pushScene(SceneName::AboutViewController);
    else if (cellId == QLatin1String("feedBack"))
        pushScene(SceneName::FeedbackViewController);
    else if (cellId == QLatin1String("logOut"))
        logout();
}
