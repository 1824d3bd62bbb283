#include "personal/notes/NoteListTableViewCell.h"

#include "personal/daylist/DayListViews.h"

#include <QLabel>

NoteListTableViewCell::NoteListTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteListTableViewCell"));
    m_titleLabel = DayList::makeRowLabel(contentView(), QStringLiteral("titleLabel"), 15, true);
    m_dateLabel = DayList::makeRowLabel(contentView(), QStringLiteral("dateLabel"), 12, false);
    m_countLabel = DayList::makeRowLabel(contentView(), QStringLiteral("countLabel"), 14, false);
}
