/*
 * A text-note row: a date label and a text view for the note's text, made in the content view and
 * left empty for the caller to fill.
 */
#include "personal/notes/NoteDetailContentTableViewCell.h"

#include "ui/Labels.h"

#include <QLabel>

NoteDetailContentTableViewCell::NoteDetailContentTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteDetailContentTableViewCell"));
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_contentTextView = new TextView(contentView());
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
}
