#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class QLabel;
class SegmentedControl;
class Switch;
class OfflineDownloadAllTableViewCell;
class OfflineDownloadSubscriptionTableViewCell;

class OfflineDownloadAllTableViewCellDelegate
{
public:
    virtual ~OfflineDownloadAllTableViewCellDelegate() = default;
    virtual void offlineDownloadValueChange(OfflineDownloadAllTableViewCell *cell) = 0;
};

class OfflineDownloadSubscriptionTableViewCellDelegate
{
public:
    virtual ~OfflineDownloadSubscriptionTableViewCellDelegate() = default;
    virtual void subscriptionSwitchChange(OfflineDownloadSubscriptionTableViewCell *cell) = 0;
};

// The mode row: text and images (segment 0) or text only (segment 1),
// saved in the settings record at once.
class OfflineDownloadModeTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("OfflineDownloadModeTableViewCellId"); }
    explicit OfflineDownloadModeTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    SegmentedControl *dowloadModeSegment() const { return m_segment; }
    // The theme's colours.
    void customInit();
    // Writes the chosen mode into the settings record.
    void dowloadModeValueChange();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel = nullptr;
    SegmentedControl *m_segment = nullptr;
};

// The all-channels row: its switch is the settings record's all-channels flag.
class OfflineDownloadAllTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("OfflineDownloadAllTableViewCellId"); }
    explicit OfflineDownloadAllTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subTitleLabel() const { return m_subTitleLabel; }
    Switch *allSwitch() const { return m_allSwitch; }
    void setDelegate(OfflineDownloadAllTableViewCellDelegate *delegate) { m_delegate = delegate; }
    void customInit();
    // Saves the flag, then tells the delegate.
    void valueChange();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subTitleLabel = nullptr;
    Switch *m_allSwitch = nullptr;
    OfflineDownloadAllTableViewCellDelegate *m_delegate = nullptr; // not owned
};

// A channel's row with its offline switch.
class OfflineDownloadSubscriptionTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("OfflineDownloadSubscriptionTableViewCellId"); }
    explicit OfflineDownloadSubscriptionTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    Switch *subscriptionSwitch() const { return m_subscriptionSwitch; }
    int channaelsId() const { return m_channaelsId; }
    void setChannaelsId(int id) { m_channaelsId = id; }
    int offlineDownload() const { return m_offlineDownload; }
    // Sets the switch, on for any value but 0, animated.
    void setOfflineDownload(int offlineDownload);
    void setDelegate(OfflineDownloadSubscriptionTableViewCellDelegate *delegate) { m_delegate = delegate; }
    // Tells the delegate.
    void valueChange();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel = nullptr;
    Switch *m_subscriptionSwitch = nullptr;
    int m_channaelsId = 0;
    int m_offlineDownload = 0;
    OfflineDownloadSubscriptionTableViewCellDelegate *m_delegate = nullptr; // not owned
};

namespace OfflineSettingColors {
// The switches' colours of the theme.
void applyToSwitch(Switch *control);
} // namespace OfflineSettingColors
