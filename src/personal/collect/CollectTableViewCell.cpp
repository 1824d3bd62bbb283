/*
 * Creates a cell with an empty reuse identifier, holding a text-view title, a date label and a
 * playing image; nothing here positions them. customInit places the divider at height() - 1, so it
 * must run once the cell has its final height.
 */
#include "personal/collect/CollectTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/ImageView.h"
#include "ui/Labels.h"

#include <QLabel>

CollectTableViewCell::CollectTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("CollectTableViewCell"));
    m_titleTextview = new TextView(contentView());
    m_titleTextview->setObjectName(QStringLiteral("titleTextview"));
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_playingImage = new ImageView(contentView());
    m_playingImage->setObjectName(QStringLiteral("playingImage"));
}

void CollectTableViewCell::customInit()
{
    setBackgroundColor(Qt::transparent);
    DayList::replaceDivider(contentView(), height() - 1, QStringLiteral("BoardSide_late_div"), true);
}
