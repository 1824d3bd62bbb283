#pragma once

#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TextInputs.h"

#include <QPointer>

class QLabel;

// The text-note row of an older layout of the note detail; the screen does not make it.
class NoteDetailContentTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit NoteDetailContentTableViewCell(QWidget *parent = nullptr);

    QLabel *dateLabel() const { return m_dateLabel; }
    TextView *contentTextView() const { return m_contentTextView; }

private:
    QPointer<QLabel> m_dateLabel;
    QPointer<TextView> m_contentTextView;
};
