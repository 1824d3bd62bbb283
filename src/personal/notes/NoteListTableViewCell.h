#pragma once

#include "platform/widgets/TableViewCell.h"

#include <QPointer>

class QLabel;

// A further row of the notes list with a title, a date and a count; the
// list does not make it.
class NoteListTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoteListTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *countLabel() const { return m_countLabel; }

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<QLabel> m_countLabel;
};
