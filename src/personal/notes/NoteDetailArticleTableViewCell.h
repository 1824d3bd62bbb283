#pragma once

#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TextInputs.h"

#include <QPointer>

class QLabel;

// The article row of an older layout of the note detail; the screen does not make it.
class NoteDetailArticleTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoteDetailArticleTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    TextView *summarizeTextView() const { return m_summarizeTextView; }

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<TextView> m_summarizeTextView;
};
