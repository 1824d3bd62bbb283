#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QVariantMap>

class ProgressView;
class QLabel;

// A row of the offline download page: the channel's name and its state
// ("未开启", a progress bar with its percent, or "已完成").
class BSDownloadTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("BSDownloadTableViewCell"); }

    explicit BSDownloadTableViewCell(QWidget *parent = nullptr);

    QLabel *name() const { return m_name; }
    ProgressView *progress() const { return m_progress; }
    QLabel *status() const { return m_status; }
    QVariantMap dic() const { return m_dic; }
    // Stores the offline entry and shows it.
    void setDic(const QVariantMap &dic);

protected:
    void layoutSubviews() override;

private:
    QVariantMap m_dic;
    QLabel *m_name = nullptr;
    ProgressView *m_progress = nullptr;
    QLabel *m_status = nullptr;
};
