/*
 * Builds a row with a title label, a right-aligned percent label and a small outlined stop button,
 * and places them against the row's size. The views are created once and are filled by whoever
 * holds the row.
 */
#include "personal/offline/OfflineDownloadPercentTableViewCell.h"

#include "personal/offline/OfflineViews.h"
#include "ui/Labels.h"

#include <QLabel>
#include <QPushButton>

using OfflineViews::color;

OfflineDownloadPercentTableViewCell::OfflineDownloadPercentTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_title = Labels::make(this, "title", Labels::size(16).colour(color("BoardSide_download_channel_textColor_nor")));
    m_percent =
        Labels::make(this, "percent", Labels::size(13).colour(color("BoardSide_download_percent_textColor_nor")));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stopButton = new QPushButton(this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->resize(45, 25);
    OfflineViews::styleOutlinedButton(m_stopButton, color("BoardSide_download_start_textColor_nor"),
                                      color("BoardSide_download_start_btn_outline"));
}

void OfflineDownloadPercentTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = width();
    const int h = height();
    // At a width of 400 the title spans 15 to 265, the percent 270 to 330 and the button 340 to
    // 385. At a height of 50, the 25-high button sits at 12.
    m_title->setGeometry(15, 0, w - 150, h);
    m_percent->setGeometry(w - 130, 0, 60, h);
    m_stopButton->setGeometry(w - 60, (h - 25) / 2, 45, 25);
}
