#include "personal/notes/NoteDetailArticleTableViewCell.h"

#include "personal/daylist/DayListViews.h"

#include <QLabel>

NoteDetailArticleTableViewCell::NoteDetailArticleTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteDetailArticleTableViewCell"));
    m_titleLabel = DayList::makeRowLabel(contentView(), QStringLiteral("titleLabel"), 17, true);
    m_dateLabel = DayList::makeRowLabel(contentView(), QStringLiteral("dateLabel"), 12, false);
    m_summarizeTextView = new TextView(contentView());
    m_summarizeTextView->setObjectName(QStringLiteral("summarizeTextView"));
}
