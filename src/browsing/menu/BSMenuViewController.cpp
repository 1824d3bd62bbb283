/*
 * Drives the side menu. viewDidLoad reads the built-in entries from a JSON resource and appends
 * any items BSMenuItem::getMenuItems returns. It then places the bottom bar and the table with its
 * login header, and subscribes to theme and login notifications. Each viewWillAppear asks a lazily
 * made BSMenuDataController for points, tasks and the server menu. The controller answers through
 * getTheNewestWith and getMenuItems, which update the header and rebuild m_listData as built-ins
 * followed by server entries. Selecting a row opens a scene, pushed through goToViewController;
 * viewDidAppear schedules the newcomer guide.
 */
#include "browsing/menu/BSMenuViewController.h"

#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "common/LoginKinds.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/UserInfo.h"
#include "ui/NotificationNames.h"
#include "ui/SceneNames.h"
#include "ui/guide/NGNewcomerGuide.h"
#include "ui/theme/BSThemeManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QRegion>
#include <QUrl>

LANYU_REGISTER_SCENE(BSMenuViewController)

namespace {

Q_LOGGING_CATEGORY(lcMenu, "lanyu.browsing.menu")

const QString kItemList = QStringLiteral(":/slidingMenuItem.json");
constexpr int kRowHeight = 44;

// A rectangle of a view in its window's coordinates.
QRectF inWindow(const QWidget *view, const QRectF &rect)
{
    if (!view)
        return {};
    const QWidget *window = Window::keyWindow();
    if (!window)
        return rect;
    const QPointF shift = window->mapFromGlobal(view->mapToGlobal(QPointF(0, 0)));
    return rect.translated(shift);
}

// Row 0 or 3 of the guide: icon and title of the cell together.
QRectF rowRect(BSMenuTableViewCell *cell)
{
    if (!cell)
        return {};
    const QRectF icon = inWindow(cell->headImage()->parentWidget(), cell->headImage()->geometry());
    const QRectF title = inWindow(cell->titleLabel()->parentWidget(), cell->titleLabel()->geometry());
    // Spans from 3 points left of and above the icon to 10 points past the title's right edge.
    // Icon (24,111,22,22) and title (60,100,180,44) give (21,108,226,32), where the width is
    // 60+180-24+10.
    return QRectF(icon.x() - 3, icon.y() - 3, title.x() + title.width() - icon.x() + 10, icon.height() + 10);
}

void addPicture(QWidget *guide, const char *name, const QRectF &frame)
{
    auto *picture = new ImageView(Images::named(QLatin1String(name)).toImage(), guide);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(frame.toRect());
    // Each picture lets mouse events through to the guide underneath it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->show();
}

} // namespace

BSMenuViewController::BSMenuViewController(QObject *parent)
    : TQSideMenuBaseViewController(parent)
{}

BSMenuViewController::~BSMenuViewController()
{
    // The observers' lambdas hold this, so they are removed here. The data controller's delegate
    // is cleared so no later callback reaches this object.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_dataCtl)
        m_dataCtl->setDelegate(nullptr);
}

void BSMenuViewController::viewDidLoad()
{
    // Set before the base class's viewDidLoad runs, so that call sees the flag.
    setDoNotSetNavi(true);
    TQSideMenuBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("BSMenuViewControllerView"));
    NotificationCenter::defaultCenter().addObserver(this, TQOperationAfterThemeChanged, QVariant(),
                                                    [this](const Notification &) { loadBackGround(); });
    // getData resets m_listData to the built-ins. Entries from BSMenuItem::getMenuItems, when it
    // returns a list, are added after them.
    getData();
    if (const std::optional<QList<BSMenuItem>> served = BSMenuItem::getMenuItems())
        m_listData << *served;

    const QSize screen = Window::mainScreenSize();
    // Scales 250 of 320 points to the screen with integer division: a 375-wide screen gives
    // 375*250/320 = 292.
    const int width = screen.width() * 250 / 320;
    m_bottomView = BSMenuBottomView::loadFromNib();
    m_bottomView->setParent(view());
    const QSize barSize = m_bottomView->size();
    // The bar sits flush with the screen's bottom at the size its constructor set (250 x 50), and
    // the table below ends where the bar begins.
    m_bottomView->setGeometry(0, screen.height() - barSize.height(), barSize.width(), barSize.height());
    m_bottomView->customInit();
    m_bottomView->show();

    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("menuTableView"));
    m_tableView->setGeometry(0, 0, width, screen.height() - barSize.height());
    // The list scrolls up as far as the status bar's lower edge and no
    // further: past it the clock would print over the header's counts. At
    // rest the header leaves that band empty.
    m_tableView->setMask(QRegion(0, Window::StatusBarHeight, width, m_tableView->height() - Window::StatusBarHeight));
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_loginStatusView = BSMenuUserLoginStatusView::loadFromNib();
    // The header is initialised before it is installed in the table.
    m_loginStatusView->customInit();
    m_tableView->setTableHeaderView(m_loginStatusView);
    m_tableView->show();

    NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, QVariant(),
                                                    [this](const Notification &) { reloadLoginStatus(); });
    // Applies the cover colour once for the theme at load time; the theme observer above repeats
    // this after each change.
    loadBackGround();
}

void BSMenuViewController::viewWillAppear(bool animated)
{
    TQSideMenuBaseViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    ensureDataCtl();
    // Runs on every appearance; the results arrive later through getTheNewestWith and
    // getMenuItems.
    m_dataCtl->getOldScoreAndTask();
    m_dataCtl->getTheNewestScoreAndTask();
    m_dataCtl->getNewsMenuList();
}

void BSMenuViewController::viewDidAppear(bool animated)
{
    TQSideMenuBaseViewController::viewDidAppear(animated);
    // showMask is queued 0.25 s later on every appearance; the version check inside limits how
    // often the guide is actually shown.
    Dispatch::after(0.25, this, [this] { showMask(); });
}

void BSMenuViewController::ensureDataCtl()
{
    // A QPointer turns null when its object is destroyed, so a new controller is also made in that
    // case.
    if (!m_dataCtl) {
        m_dataCtl = new BSMenuDataController(this);
        m_dataCtl->setDelegate(this);
    }
}

void BSMenuViewController::getData()
{
    // Both lists are cleared before the file is opened, so an unreadable resource leaves the menu
    // with no built-in entries.
    m_listData.clear();
    m_bottomArray.clear();
    QFile file(kItemList);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMenu) << "the side-menu item list is missing";
        return;
    }
    const QJsonArray lists = QJsonDocument::fromJson(file.readAll()).array();
    // Only the first array element holds rows, and each becomes a BuiltIn item whose id later
    // drives openBuiltIn. A missing or non-array first element yields no rows.
    for (const QJsonValue &entry : lists.at(0).toArray()) {
        const QJsonObject dic = entry.toObject();
        BSMenuItem item;
        item.identifiter = dic.value(QLatin1String("id")).toString();
        item.imgUrl = dic.value(QLatin1String("image")).toString();
        item.menuName = dic.value(QLatin1String("name")).toString();
        item.type = BSMenuItem::BuiltIn;
        m_listData << item;
    }
    if (lists.size() > 1)
        m_bottomArray = lists.at(1).toArray().toVariantList();
}

void BSMenuViewController::getTheNewestWith(qint64 notFinish, qint64 score)
{
    if (m_loginStatusView)
        m_loginStatusView->refreshWith(score, notFinish);
}

void BSMenuViewController::getMenuItems(const std::optional<QList<BSMenuItem>> &items)
{
    // A null answer keeps the current list and skips the reload.
    if (!items)
        return;
    // The list is rebuilt from the built-ins before the server entries are added, so repeated
    // answers don't pile up copies of the server entries.
    getData();
    m_listData << *items;
    if (m_tableView)
        m_tableView->reloadData();
}

void BSMenuViewController::reloadLoginStatus()
{
    if (m_loginStatusView)
        m_loginStatusView->reloadView();
    // After a login change the header is redrawn, and the counts are fetched again for whoever is
    // now logged in.
    ensureDataCtl();
    m_dataCtl->getOldScoreAndTask();
    m_dataCtl->getTheNewestScoreAndTask();
}

void BSMenuViewController::loadBackGround()
{
    // Only a theme id that reads as integer 0, and only when the base class has a cover, gets
    // black at alpha int(178.5) = 178. Other themes keep the cover's current colour.
    if (BSThemeManager::shareThemeManager()->themeId().toInt() == 0 && baseBackGroundCover())
        setBaseBackGroundCoverColor(QColor(0, 0, 0, int(255 * 0.7)));
}

int BSMenuViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_listData.size());
}

TableViewCell *BSMenuViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The cast relies on this reuse identifier only ever holding BSMenuTableViewCell instances.
    auto *cell = static_cast<BSMenuTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QLatin1String(BSMenuTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = BSMenuTableViewCell::loadFromNib();
    // QList::value returns a default BSMenuItem for a row past the end instead of failing.
    cell->setItem(m_listData.value(indexPath.row));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

qreal BSMenuViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void BSMenuViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto *cell = static_cast<BSMenuTableViewCell *>(tableView->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    // The item is read from the cell, not from m_listData, so it always matches what the row
    // shows.
    const BSMenuItem item = cell->item();
    if (item.type == BSMenuItem::BuiltIn) {
        // Items of any type other than BuiltIn or Link open nothing.
        openBuiltIn(cell->cellID());
    } else if (item.type == BSMenuItem::Link) {
        // An entry without an address opens nothing.
        if (item.url.isEmpty())
            return;
        // LoginKinds::withIdentity adds the current login identity to the entry's address.
        openScene(SceneName::MRScanWebViewController,
                  {{QStringLiteral("url"), QVariant(LoginKinds::withIdentity(item.url, getUserInfoIdentifier()))}});
    }
}

void BSMenuViewController::openBuiltIn(const QString &identifier)
{
    // An identifier that matches none of these opens nothing.
    if (identifier == QLatin1String("setting"))
        openScene(SceneName::VqSettingTableViewController);
    else if (identifier == QLatin1String("integral"))
        openScoreGoodsCity();
    else if (identifier == QLatin1String("personalCenter"))
        openScene(SceneName::BSPersonalCenterViewController);
    else if (identifier == QLatin1String("bookCenter"))
        openScene(SceneName::BooksCityViewCtr);
}

void BSMenuViewController::openScene(const QString &sceneId, const QVariantMap &values)
{
    // When Scenes::make returns null for the id, nothing is pushed.
    if (ViewController *screen = Scenes::make(sceneId, values))
        goToViewController(screen);
}

QString BSMenuViewController::getUserInfoIdentifier()
{
    return LoginKinds::storeIdentity(UserInfo::readUserInfo().value_or(UserInfo()));
}

QString BSMenuViewController::scoreGoodsCityAddress()
{
    return LoginKinds::storeAddress(UserInfo::readUserInfo().value_or(UserInfo()));
}

void BSMenuViewController::openScoreGoodsCity()
{
    openScene(SceneName::MRScanWebViewController,
              {{QStringLiteral("isIntegralStore"), QVariant(true)}, {QStringLiteral("url"), scoreGoodsCityAddress()}});
}

void BSMenuViewController::goToViewController(ViewController *controller)
{
    // The container's stack; a menu shown on its own uses its own.
    ViewController *container = parentViewController();
    // The parent's stack is preferred; the menu's own stack is used only when there is no parent
    // or the parent has no stack.
    NavigationController *nav = container ? container->navigationController() : nullptr;
    if (!nav)
        nav = navigationController();
    if (!nav) {
        qCWarning(lcMenu) << "the side menu has no navigation stack";
        // With no stack to take it, the new controller is deleted here.
        delete controller;
        return;
    }
    nav->pushViewController(controller, true);
}

void BSMenuViewController::showMask()
{
    // Returns without a guide whenever CheckVersionHelper::takeOncePerVersion refuses the guide
    // key.
    if (!CheckVersionHelper::takeOncePerVersion(QLatin1String(kGuideVersionKey)))
        return;
    Window *window = Window::keyWindow();
    // Every hole and picture is measured from the header and the table in window coordinates, so
    // all three are required.
    if (!window || !m_loginStatusView || !m_tableView)
        return;
    // The guide is a child of the key window; the four rects set below become its clear bounds.
    auto *guide = new NGNewcomerGuide(QRect(), window);
    guide->setObjectName(QStringLiteral("menuGuide"));

    BSMenuUserLoginStatusView *header = m_loginStatusView;
    const QRectF prompt = inWindow(header, header->noLoginStatus2()->geometry());
    // The login hole is the prompt widened 7.5 on each side, raised 5, and extended down over the
    // login container's height plus 15.
    const QRectF login(prompt.x() - 7.5, prompt.y() - 5, prompt.width() + 15,
                       prompt.height() + header->loginContainView()->height() + 15);
    // The task hole is the task container inset by 5 horizontally and 3 vertically.
    const QRectF capsule = inWindow(header, header->taskContainView()->geometry()).adjusted(5, 3, -5, -3);
    // If row 0 or row 3 has no cell, rowRect returns an empty rect for it.
    const QRectF row0 = rowRect(static_cast<BSMenuTableViewCell *>(m_tableView->cellForRowAtIndexPath({0, 0})));
    const QRectF row3 = rowRect(static_cast<BSMenuTableViewCell *>(m_tableView->cellForRowAtIndexPath({0, 3})));
    guide->setClearBoundsArray({NGNewcomerGuide::stringFromRect(login), NGNewcomerGuide::stringFromRect(capsule),
                                NGNewcomerGuide::stringFromRect(row0), NGNewcomerGuide::stringFromRect(row3)});

    // Each arrow is placed against its hole, and each caption picture is placed from its arrow.
    const QRectF loginArrow(login.x() + 20, login.y() - 39, 28, 39);
    addPicture(guide, "guide_login_arrow", loginArrow);
    addPicture(guide, "guide_login", QRectF(login.x(), loginArrow.y() - 20, 154, 19));
    const QRectF taskArrow(capsule.right() + 5, capsule.center().y() - 28, 40, 28);
    addPicture(guide, "guide_sidetask_arrow", taskArrow);
    addPicture(guide, "guide_sidetask", QRectF(capsule.right() - 23, taskArrow.y() - 33, 121, 33));
    QRectF moneyArrow(row0.right() + 3, row0.center().y() - 3, 29, 11);
    QRectF money(moneyArrow.right(), row0.center().y() - 12.5, 93, 25);
    // On a narrow phone the hint would run past the screen's right edge: it
    // moves left with its arrow until it ends there.
    const qreal past = qMax<qreal>(0, money.right() - window->width());
    // If money ends at 380 on a 375-wide window, past is 5, so both pictures move 5 to the left.
    moneyArrow.translate(-past, 0);
    money.translate(-past, 0);
    addPicture(guide, "guide_monry_arrow", moneyArrow);
    addPicture(guide, "guide_money", money);
    // The arrow hangs 3 below row 3 at its horizontal centre, and the 82-wide caption is centred
    // under the arrow's foot.
    const QRectF bookArrow(row3.center().x(), row3.bottom() + 3, 9, 44);
    addPicture(guide, "guide_tqbook_arrow", bookArrow);
    addPicture(guide, "guide_tqbook", QRectF(bookArrow.center().x() - 41, bookArrow.bottom(), 82, 17));
    guide->show();
    // Raised so it stays on top of any siblings in the window.
    guide->raise();
}
