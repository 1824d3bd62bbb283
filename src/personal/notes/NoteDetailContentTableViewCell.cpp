#include "personal/notes/NoteDetailContentTableViewCell.h"

#include "personal/daylist/DayListViews.h"

#include <QLabel>

NoteDetailContentTableViewCell::NoteDetailContentTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteDetailContentTableViewCell"));
    m_dateLabel = DayList::makeRowLabel(contentView(), QStringLiteral("dateLabel"), 12, false);
    m_contentTextView = new TextView(contentView());
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
}
