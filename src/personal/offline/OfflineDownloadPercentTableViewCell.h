#pragma once

#include "platform/widgets/TableViewCell.h"

class QLabel;
class QPushButton;

// A row with a title, a percent and a stop button. It shows what its owner
// puts in its views and does nothing of its own; no screen uses it yet.
class OfflineDownloadPercentTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("OfflineDownloadPercentTableViewCell"); }

    explicit OfflineDownloadPercentTableViewCell(QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QLabel *percent() const { return m_percent; }
    QPushButton *stopButton() const { return m_stopButton; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_percent = nullptr;
    QPushButton *m_stopButton = nullptr;
};
