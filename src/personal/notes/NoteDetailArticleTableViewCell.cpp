/*
 * An article row: a wrapping title label, a date label and a text view for the summary, all
 * children of the content view. The cell only builds and exposes them and fills none.
 */
#include "personal/notes/NoteDetailArticleTableViewCell.h"

#include "ui/Labels.h"

#include <QLabel>

NoteDetailArticleTableViewCell::NoteDetailArticleTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("NoteDetailArticleTableViewCell"));
    m_titleLabel = Labels::make(contentView(), "titleLabel", Labels::size(17).wrap());
    m_dateLabel = Labels::make(contentView(), "dateLabel", Labels::size(12));
    m_summarizeTextView = new TextView(contentView());
    m_summarizeTextView->setObjectName(QStringLiteral("summarizeTextView"));
}
