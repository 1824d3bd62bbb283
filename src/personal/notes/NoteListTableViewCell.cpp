/*
 * A notes-list row holding a wrapping title label, a date label and a count label in its content
 * view; it only builds them, and the caller fills them.
 */
#include "personal/notes/NoteListTableViewCell.h"

#include "ui/Labels.h"

#include <QLabel>

NoteListTableViewCell::NoteListTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteListTableViewCell"));
    m_titleLabel = Labels::make(contentView(), "titleLabel", Labels::size(15).wrap());
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_countLabel = Labels::make(contentView(), "countLabel", Labels::size(14));
}
