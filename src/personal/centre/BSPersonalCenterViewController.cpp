/*
 * Shows the personal centre as a fixed table built from kRows. viewDidLoad first turns the static
 * rows into the maps the cells read (loadCustomData). It then sets up the table with its cell
 * type, this controller as data source and delegate, and a fixed row height (loadCustomView). A
 * tap looks the row's identifier up in kRows again, makes that scene's screen and pushes it on the
 * navigation stack. A theme change reloads the table, so every visible cell runs setDic again and
 * picks up the new colours.
 */
#include "personal/centre/BSPersonalCenterViewController.h"

#include "personal/centre/BSPersonalCenterTableViewCell.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "ui/SceneNames.h"

LANYU_REGISTER_SCENE(BSPersonalCenterViewController)

namespace {

// One entry per row: the shown name, the identifier copied into the row map, the image name, and
// the scene a tap on the row opens.
struct Row
{
    const char *name;
    const char *identifier;
    const char *image;
    QLatin1String scene;
};

const Row kRows[] = {
    {"我的收藏", "collection", "BoardSide_person_icon_colloection", SceneName::CollectTableViewController},
    {"历史记录", "history", "BoardSide_person_icon_history", SceneName::HistoryViewController},
    {"稍后阅读", "readLater", "BoardSide_person_icon_late", SceneName::ReadLaterTableViewController},
    {"我的笔记", "note", "BoardSide_person_icon_note", SceneName::NoteListTableViewController},
    {"离线下载", "download", "BoardSide_person_icon_download", SceneName::OfflineDownloadTableViewController},
};

constexpr qreal kRowHeight = 50;

} // namespace

BSPersonalCenterViewController::BSPersonalCenterViewController(QObject *parent)
    : TessioRefreshAndLoadMoreBaseViewController(parent)
{}

BSPersonalCenterViewController::~BSPersonalCenterViewController() = default;

void BSPersonalCenterViewController::viewDidLoad()
{
    TessioRefreshAndLoadMoreBaseViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("BSPersonalCenterViewController"));
    loadCustomData();
    loadCustomView();
}

void BSPersonalCenterViewController::loadCustomData()
{
    // Clearing first means a second call rebuilds the five rows rather than appending another
    // five.
    m_dataArray.clear();
    for (const Row &row : kRows) {
        // The name holds Chinese text, so it is read as UTF-8; identifier and image names are
        // plain ASCII, so Latin-1 is enough for them.
        m_dataArray.append({{QStringLiteral("name"), QString::fromUtf8(row.name)},
                            {QStringLiteral("identifier"), QLatin1String(row.identifier)},
                            {QStringLiteral("image"), QLatin1String(row.image)}});
    }
}

void BSPersonalCenterViewController::loadCustomView()
{
    // The base class's pull-to-refresh and load-more are switched off, since the rows come from a
    // fixed table and never change.
    disabledHeaderRefresh();
    disabledLoadMore();
    setTitle(QStringLiteral("个人中心"));
    TableView *table = tableView();
    table->setObjectName(QStringLiteral("personalCenterTable"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->registerCell(BSPersonalCenterTableViewCell::kReuseIdentifier,
                        [] { return new BSPersonalCenterTableViewCell; });
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRowHeight(kRowHeight);
    table->reloadData();
}

// A linear search over the five entries; an unknown or empty identifier falls through to the empty
// string.
QString BSPersonalCenterViewController::sceneForIdentifier(const QString &identifier)
{
    for (const Row &row : kRows) {
        if (identifier == QLatin1String(row.identifier))
            return row.scene;
    }
    return {};
}

void BSPersonalCenterViewController::goToViewController(ViewController *screen)
{
    if (!screen)
        return;
    // Without a navigation stack nothing would take ownership of the new screen, so it is deleted
    // here.
    if (NavigationController *stack = navigationController())
        stack->pushViewController(screen, true);
    else
        delete screen;
}

int BSPersonalCenterViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_dataArray.size());
}

TableViewCell *BSPersonalCenterViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = static_cast<BSPersonalCenterTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(BSPersonalCenterTableViewCell::kReuseIdentifier));
    // When the table hands back no reusable cell, a fresh one is made.
    if (!cell)
        cell = BSPersonalCenterTableViewCell::loadFromNib();
    // QList::value returns an empty map for a row out of range, and the cell then shows no image
    // or title.
    cell->setDic(m_dataArray.value(indexPath.row));
    return cell;
}

void BSPersonalCenterViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString scene =
        sceneForIdentifier(m_dataArray.value(indexPath.row).value(QStringLiteral("identifier")).toString());
    // An empty scene, from an identifier that kRows does not list, leaves the tap doing nothing
    // beyond the deselection.
    if (!scene.isEmpty())
        goToViewController(Scenes::make(scene));
}

void BSPersonalCenterViewController::themeChanged(const Notification *notification)
{
    TessioRefreshAndLoadMoreBaseViewController::themeChanged(notification);
    // Reloading re-runs cellForRowAtIndexPath and so setDic, which reads the theme colours anew.
    if (tableView())
        tableView()->reloadData();
}
