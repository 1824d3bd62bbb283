/*
 * Builds the three kinds of row on the offline settings page: the mode row with a two-segment
 * control, the all-channels row with a switch and a caption, and one row per channel with a
 * switch. The mode and all-channels rows write their choice straight into the settings record.
 * Each write reads the stored record first and starts from a default record when none is stored.
 * The all-channels and channel rows then pass the change to a delegate, which the owning page
 * sets. Colours come from the theme by name, and customInit or applyToSwitch reapplies them to a
 * reused cell.
 */
#include "personal/offline/OfflineSettingCells.h"

#include "personal/offline/OfflineViews.h"
#include "platform/widgets/Controls.h"
#include "store/SettingValue.h"
#include "ui/Labels.h"

#include <QLabel>

using OfflineViews::color;

namespace {

// Title label used by all three rows: size 16 text in the theme's normal column colour, parented
// to the cell.
QLabel *rowTitle(QWidget *cell)
{
    return Labels::make(cell, "titleLabel",
                        Labels::size(16).colour(color("BoardSide_downloadSettings_column_textColor_nor")));
}

// A switch parented to the cell, with the given object name and the theme's on and off tints from
// the start.
Switch *rowSwitch(QWidget *cell, const char *name)
{
    auto *control = new Switch(cell);
    control->setObjectName(QLatin1String(name));
    OfflineSettingColors::applyToSwitch(control);
    return control;
}

} // namespace

namespace OfflineSettingColors {
// Called when a switch is created, from customInit, and from the page's channel-row setup, so a
// reused switch gets the current theme's tints.
void applyToSwitch(Switch *control)
{
    control->setOnTintColor(color("BoardSide_downloadSettings_switch_on"));
    control->setTintColor(color("BoardSide_downloadSettings_switch_off"));
}
} // namespace OfflineSettingColors

// ---- Mode ------------------------------------------------------------------

OfflineDownloadModeTableViewCell::OfflineDownloadModeTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_titleLabel = rowTitle(this);
    m_titleLabel->setText(QStringLiteral("下载模式"));
    m_segment = new SegmentedControl({QStringLiteral("图文"), QStringLiteral("纯文字")}, this);
    m_segment->setObjectName(QStringLiteral("dowloadModeSegment"));
    // Each change of segment is saved at once through dowloadModeValueChange; unlike the other
    // rows, no delegate is told.
    connect(m_segment, &SegmentedControl::valueChanged, this, [this] { dowloadModeValueChange(); });
}

void OfflineDownloadModeTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The title gets the width minus 180, leaving room for the 140-wide segment and its 15 right
    // margin; a 375-wide cell gives a 195-wide title and puts the segment at x 220.
    m_titleLabel->setGeometry(15, 0, width() - 180, height());
    // Vertically centred at a fixed height of 29; in a 50-high row the segment sits at y 10.
    m_segment->setGeometry(width() - 15 - 140, (height() - 29) / 2, 140, 29);
}

void OfflineDownloadModeTableViewCell::customInit()
{
    Labels::setTextColour(m_titleLabel, color("BoardSide_downloadSettings_column_textColor_nor"));
    m_segment->setTintColor(color("BoardSide_downloadSettings_btn_off_outline"));
    const QColor text = color("BoardSide_downloadSettings_mode_all_textColor");
    // The selected and unselected titles get the same colour and font, so only the tint marks the
    // chosen segment.
    m_segment->setTitleTextAttributes(text, m_segment->font(), false);
    m_segment->setTitleTextAttributes(text, m_segment->font(), true);
}

void OfflineDownloadModeTableViewCell::dowloadModeValueChange()
{
    // Reads the stored record first so that only the mode changes; a missing record starts from
    // defaults and is written in full.
    SettingValue settings = SettingValue::readSettingValue().value_or(SettingValue());
    // Segment 0 stores 0; any other index, including one that is not 0 because nothing is
    // selected, stores 1.
    settings.offlineDownloadMode = m_segment->selectedSegmentIndex() == 0 ? 0 : 1;
    SettingValue::writeSettingValue(settings);
}

// ---- All channels ----------------------------------------------------------

OfflineDownloadAllTableViewCell::OfflineDownloadAllTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_titleLabel = rowTitle(this);
    m_titleLabel->setText(QStringLiteral("全部频道"));
    m_subTitleLabel = Labels::make(this, "subTitleLabel",
                                   Labels::size(12).colour(color("BoardSide_downloadSettings_tip_textColor_nor")));
    m_subTitleLabel->setText(QStringLiteral("离线下载所有订阅频道"));
    m_allSwitch = rowSwitch(this, "allSwitch");
    connect(m_allSwitch, &Switch::valueChanged, this, [this] { valueChange(); });
}

void OfflineDownloadAllTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Title on top at y 8 (24 high) and caption below at y 32 (18 high), both leaving 100 on the
    // right for the switch; in the page's 60-high row they fill y 8 to 50.
    m_titleLabel->setGeometry(15, 8, width() - 100, 24);
    m_subTitleLabel->setGeometry(15, 32, width() - 100, 18);
    // Right-aligned with a 15 margin and centred vertically from the switch's own size, so no
    // fixed switch size is assumed.
    m_allSwitch->move(width() - 15 - m_allSwitch->width(), (height() - m_allSwitch->height()) / 2);
}

void OfflineDownloadAllTableViewCell::customInit()
{
    Labels::setTextColour(m_titleLabel, color("BoardSide_downloadSettings_column_textColor_nor"));
    Labels::setTextColour(m_subTitleLabel, color("BoardSide_downloadSettings_tip_textColor_nor"));
    OfflineSettingColors::applyToSwitch(m_allSwitch);
}

void OfflineDownloadAllTableViewCell::valueChange()
{
    SettingValue settings = SettingValue::readSettingValue().value_or(SettingValue());
    // The flag is saved before the delegate is told, so a delegate that rereads the record sees
    // the new value.
    settings.isAllOfflineDownload = m_allSwitch->isOn();
    SettingValue::writeSettingValue(settings);
    if (m_delegate)
        m_delegate->offlineDownloadValueChange(this);
}

// ---- One channel -----------------------------------------------------------

OfflineDownloadSubscriptionTableViewCell::OfflineDownloadSubscriptionTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_titleLabel = rowTitle(this);
    m_subscriptionSwitch = rowSwitch(this, "subscriptionSwitch");
    connect(m_subscriptionSwitch, &Switch::valueChanged, this, [this] { valueChange(); });
}

void OfflineDownloadSubscriptionTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The title spans the full row height, so its text is vertically centred by the label, with
    // 100 kept free on the right for the switch.
    m_titleLabel->setGeometry(15, 0, width() - 100, height());
    m_subscriptionSwitch->move(width() - 15 - m_subscriptionSwitch->width(),
                               (height() - m_subscriptionSwitch->height()) / 2);
}

void OfflineDownloadSubscriptionTableViewCell::setOfflineDownload(int offlineDownload)
{
    // The raw value is stored as given; only the switch reduces it to on or off, so setting 2
    // keeps 2 here.
    m_offlineDownload = offlineDownload;
    m_subscriptionSwitch->setOn(offlineDownload != 0, true);
}

void OfflineDownloadSubscriptionTableViewCell::valueChange()
{
    // Recomputed from the switch, so after a toggle it is 0 or 1 whatever was set before; the
    // page's handler reads the switch itself, not this value.
    m_offlineDownload = m_subscriptionSwitch->isOn() ? 1 : 0;
    if (m_delegate)
        m_delegate->subscriptionSwitchChange(this);
}
