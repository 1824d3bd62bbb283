/*
 * Runs the offline download settings page as a two-section table: section 0 holds the mode row,
 * and section 1 holds the all-channels row followed by one row per subscribed channel. The page
 * keeps copies of the subscribed channels and the settings record, and it rereads them from
 * storage after each change. It also acts as the delegate for the all-channels row and the channel
 * rows. The all-channels flag is kept in step with the channels: turning it sets every channel,
 * and switching one channel recomputes the flag from whether every channel is on. Leaving the page
 * queues a reload notification and pops the page.
 */
#include "personal/offline/OfflineSettingTableViewController.h"

#include "personal/offline/OfflineViews.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "store/ChannelsHelper.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

LANYU_REGISTER_SCENE(OfflineSettingTableViewController)

using OfflineViews::color;

namespace {
// Height of each section header, drawn as a transparent gap above each of the two sections.
constexpr int kSectionGap = 15;
} // namespace

OfflineSettingTableViewController::OfflineSettingTableViewController(QObject *parent)
    : TessioBaseViewController(parent)
{}

OfflineSettingTableViewController::~OfflineSettingTableViewController() = default;

void OfflineSettingTableViewController::viewDidLoad()
{
    // Set before the base class loads its view, since this page draws its own background picture
    // and veil below.
    setDoNotSetBackGroundImage(true);
    TessioBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("离线下载管理"));

    const QSize screen = Window::mainScreenSize();
    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, 0, screen.width(), screen.height());
    // Keeps 64 empty at the top of the list; the matching -64 offset starts it scrolled to that
    // inset, not under it.
    m_tableView->setContentInset({64, 0, 0, 0});
    m_tableView->setContentOffset(QPointF(0, -64));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);

    // The background: the themed picture under a white veil (night: no
    // picture, the veil in the list colour).
    m_backgroundImage = new ImageView(view());
    m_backgroundImage->setObjectName(QStringLiteral("backgroundImage"));
    m_backgroundImage->setGeometry(0, 0, screen.width(), screen.height());
    m_backgroundLayer = new QWidget(view());
    m_backgroundLayer->setObjectName(QStringLiteral("backgroundLayer"));
    m_backgroundLayer->setGeometry(m_backgroundImage->geometry());
    // Stacking order from the bottom is picture, veil, then table, so the veil tints the picture
    // but not the rows.
    m_backgroundImage->lower();
    m_backgroundLayer->stackUnder(m_tableView);

    // Data is read before the table gets its data source, so the first layout already has the
    // channels and the settings record.
    loadData();
    setBackGround();
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void OfflineSettingTableViewController::setBackGround()
{
    if (!m_backgroundImage)
        return;
    if (BSThemeManager::shareThemeManager()->themeId().toInt() == 1) {
        m_backgroundImage->setImage(QImage());
        OfflineViews::setBackground(m_backgroundLayer, color("HomePage_list_bg"));
    } else {
        m_backgroundImage->setImage(
            BSThemeManager::themeImageNamed(QStringLiteral("BoardSide_backGourndImage.png")).toImage());
        QColor veil(Qt::white);
        // A 70% opaque white veil.
        veil.setAlphaF(0.7f);
        OfflineViews::setBackground(m_backgroundLayer, veil);
    }
}

void OfflineSettingTableViewController::themeChanged(const Notification *notification)
{
    TessioBaseViewController::themeChanged(notification);
    // Both the background and every row pick up the new theme; the reload reruns customInit and
    // the colour setup in cellForRowAtIndexPath.
    setBackGround();
    if (m_tableView)
        m_tableView->reloadData();
}

// True for an empty list too, so with no channels listed, loadData turns the all flag on.
bool OfflineSettingTableViewController::everyChannelOn() const
{
    for (const Channels &channel : m_listData) {
        if (channel.offlineDownload == 0)
            return false;
    }
    return true;
}

void OfflineSettingTableViewController::writeAllFlag(bool on)
{
    // Read, change, write, so the record's other fields are kept; a missing record starts from
    // defaults.
    SettingValue settings = SettingValue::readSettingValue().value_or(SettingValue());
    settings.isAllOfflineDownload = on;
    SettingValue::writeSettingValue(settings);
}

void OfflineSettingTableViewController::loadData()
{
    // Reads the channels first so that everyChannelOn can judge them; the second read at the end
    // makes m_settingValue hold what was written.
    refreshData();
    // A missing record is written with defaults so that later reads find one.
    if (!SettingValue::readSettingValue())
        SettingValue::writeSettingValue(SettingValue());
    // Only ever turns the flag on here; a stored true is left as it is even when some channel is
    // off.
    if (everyChannelOn())
        writeAllFlag(true);
    refreshData();
}

void OfflineSettingTableViewController::refreshData()
{
    m_listData.clear();
    for (const Channels &channel : ChannelsHelper().listSubscribeChannels()) {
        // Channels with id -1 are left out of the page and of the everyChannelOn check.
        if (channel.id != -1)
            m_listData << channel;
    }
    // A missing record yields defaults in memory without writing them.
    m_settingValue = SettingValue::readSettingValue().value_or(SettingValue());
}

int OfflineSettingTableViewController::numberOfSectionsInTableView(TableView *)
{
    return 2;
}

int OfflineSettingTableViewController::numberOfRowsInSection(TableView *, int section)
{
    // Section 0 holds the mode row alone; section 1 has the all-channels row at row 0 and the
    // channels after it, so 4 channels give 5 rows.
    return section == 0 ? 1 : int(m_listData.size()) + 1;
}

qreal OfflineSettingTableViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The all-channels row is 60 high to fit its title and caption; every other row is 50.
    return indexPath.section == 1 && indexPath.row == 0 ? 60 : 50;
}

qreal OfflineSettingTableViewController::heightForHeaderInSection(TableView *, int)
{
    return kSectionGap;
}

QWidget *OfflineSettingTableViewController::viewForHeaderInSection(TableView *, int)
{
    // A fresh translucent widget each time, so the 15-high gap shows the background through it.
    auto *gap = new QWidget;
    gap->setAttribute(Qt::WA_TranslucentBackground);
    return gap;
}

TableViewCell *OfflineSettingTableViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    // Reuses a cell by the type's identifier or makes a new one; the null pointer argument only
    // selects the type.
    const auto dequeue = [tableView]<typename Cell>(Cell *) {
        auto *cell = static_cast<Cell *>(tableView->dequeueReusableCellWithIdentifier(Cell::identifier()));
        return cell ? cell : new Cell;
    };
    TableViewCell *result = nullptr;
    if (indexPath.section == 0) {
        auto *cell = dequeue(static_cast<OfflineDownloadModeTableViewCell *>(nullptr));
        // Reapplied on every use, since a reused cell may still carry an earlier theme's colours.
        cell->customInit();
        // Any stored mode other than 0 selects segment 1.
        cell->dowloadModeSegment()->setSelectedSegmentIndex(m_settingValue.offlineDownloadMode == 0 ? 0 : 1);
        result = cell;
    } else if (indexPath.row == 0) {
        auto *cell = dequeue(static_cast<OfflineDownloadAllTableViewCell *>(nullptr));
        cell->customInit();
        cell->allSwitch()->setOn(m_settingValue.isAllOfflineDownload, true);
        cell->setDelegate(this);
        result = cell;
    } else {
        auto *cell = dequeue(static_cast<OfflineDownloadSubscriptionTableViewCell *>(nullptr));
        // Row 1 maps to channel 0, because row 0 of this section is the all-channels row.
        const Channels &channel = m_listData.at(indexPath.row - 1);
        cell->titleLabel()->setText(channel.name);
        // This row type has no customInit, so the title colour is set here through the palette on
        // every use.
        QPalette palette = cell->titleLabel()->palette();
        palette.setColor(QPalette::WindowText, color("BoardSide_downloadSettings_column_textColor_nor"));
        cell->titleLabel()->setPalette(palette);
        OfflineSettingColors::applyToSwitch(cell->subscriptionSwitch());
        cell->setOfflineDownload(int(channel.offlineDownload));
        cell->setChannaelsId(int(channel.id));
        cell->setDelegate(this);
        result = cell;
    }
    // Sized to the table width and this row's height before the separators are placed.
    result->resize(tableView->width(), int(heightForRowAtIndexPath(tableView, indexPath)));
    const QColor line = color("BoardSide_downloadSettings_div");
    // Top line only on row 0 of each section; every row gets a bottom line, so rows within a
    // section share one line.
    OfflineViews::showSeparator(result, "topLine", true, indexPath.row == 0, line);
    OfflineViews::showSeparator(result, "bottomLine", false, true, line);
    return result;
}

void OfflineSettingTableViewController::offlineDownloadValueChange(OfflineDownloadAllTableViewCell *cell)
{
    // Sets every channel to match the switch; the cell has already saved the flag itself before
    // calling here.
    ChannelsHelper().updateOfflineDownloadAll(cell->allSwitch()->isOn() ? 1 : 0);
    refreshData();
    // A full reload, so every channel row shows its new switch state.
    m_tableView->reloadData();
}

void OfflineSettingTableViewController::subscriptionSwitchChange(OfflineDownloadSubscriptionTableViewCell *cell)
{
    ChannelsHelper().updateOfflineDownloadById(cell->channaelsId(), cell->subscriptionSwitch()->isOn() ? 1 : 0);
    refreshData();
    // Turning off one of three channels clears the flag; turning on the last one that was off sets
    // it.
    const bool allOn = everyChannelOn();
    writeAllFlag(allOn);
    // Updates the all-channels row in place when the table returns it, instead of reloading and
    // rebuilding the row just toggled.
    if (auto *all = qobject_cast<OfflineDownloadAllTableViewCell *>(
            m_tableView->cellForRowAtIndexPath(IndexPath::forRow(0, 1))))
        all->allSwitch()->setOn(allOn, true);
    // Read again so that m_settingValue holds the flag just written.
    refreshData();
}

void OfflineSettingTableViewController::clickLeftButton(QObject *sender)
{
    Q_UNUSED(sender);
    goBack();
}

void OfflineSettingTableViewController::goBack()
{
    // Goes out after the pop has begun.
    const QVariant object = QVariant::fromValue(static_cast<QObject *>(this));
    Dispatch::main(nullptr, [object] { NotificationCenter::defaultCenter().post(kOfflineDownloadReload, object); });
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
