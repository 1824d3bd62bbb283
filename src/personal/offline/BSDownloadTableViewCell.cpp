/*
 * Builds and fills one row of the offline download list: a name label on the left, and a thin
 * progress bar and a right-aligned status label on the right. The constructor creates the three
 * views once. layoutSubviews places them against the row's current size. setDic copies one entry
 * map into them, so a reused row shows whichever entry it was last given.
 */
#include "personal/offline/BSDownloadTableViewCell.h"

#include "personal/offline/OfflineViews.h"
#include "platform/widgets/ProgressView.h"
#include "ui/Labels.h"

#include <QLabel>

using OfflineViews::color;

BSDownloadTableViewCell::BSDownloadTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_name = Labels::make(this, "name", Labels::size(16).colour(color("BoardSide_download_channel_textColor_nor")));
    m_progress = new ProgressView(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_status = Labels::make(this, "status", Labels::size(13).colour(color("BoardSide_download_percent_textColor_nor")));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void BSDownloadTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = width();
    const int h = height();
    // The views are placed from the right edge. At a width of 400, the name spans 15 to 195, the
    // bar 205 to 315 and the status 320 to 385, which leaves a 15 margin.
    m_name->setGeometry(15, 0, w - 220, h);
    m_progress->setGeometry(w - 195, h / 2 - 2, 110, 4);
    m_status->setGeometry(w - 80, 0, 65, h);
}

void BSDownloadTableViewCell::setDic(const QVariantMap &dic)
{
    m_dic = dic;
    m_name->setText(dic.value(QStringLiteral("name")).toString());
    // The colours are set again on every fill, not only in the constructor, so each call takes
    // what color() gives at that moment.
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, color("BoardSide_download_channel_textColor_nor"));
    m_name->setPalette(palette);
    palette = m_status->palette();
    palette.setColor(QPalette::WindowText, color("BoardSide_download_percent_textColor_nor"));
    m_status->setPalette(palette);
    m_progress->setProgressTintColor(color("BoardSide_download_level"));
    m_progress->setTrackTintColor(color("BoardSide_download_levelbase"));

    const int status = dic.value(QStringLiteral("status")).toInt();
    const int percent = dic.value(QStringLiteral("percent")).toInt();
    m_progress->setProgress(float(percent) / 100.0f);
    // Only status 1 shows the bar. Status 2 and status 0 get their fixed texts, and any other
    // value empties the label. A percent of 45 gives a bar at 0.45 and the text 45%.
    m_progress->setVisible(status == 1);
    if (status == 1)
        m_status->setText(QStringLiteral("%1%").arg(percent));
    else if (status == 2)
        m_status->setText(QStringLiteral("已完成"));
    else if (status == 0)
        m_status->setText(QStringLiteral("未开启"));
    else
        m_status->clear();
}
