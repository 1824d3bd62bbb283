#pragma once

#include "platform/widgets/IndexPath.h"
#include "platform/widgets/TableViewCell.h"
#include "store/Note.h"

#include <QPointer>

class QLabel;

// A row of the notes list, 60 points high: the article's title and, at the
// right, the number of its notes. The screen sets indexPath, sectionCount
// and sectionRows first and note last: setting note fills the row and gives
// it its divider, which every row has but the last of a day that is not the
// last day.
class BSNoteListTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BSNoteListTableViewCell");
    static constexpr int kHeight = 60;

    explicit BSNoteListTableViewCell(QWidget *parent = nullptr);
    // The cell as its nib lays it out.
    static BSNoteListTableViewCell *loadFromNib() { return new BSNoteListTableViewCell; }

    IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const IndexPath &indexPath) { m_indexPath = indexPath; }
    int sectionCount() const { return m_sectionCount; }
    void setSectionCount(int count) { m_sectionCount = count; }
    int sectionRows() const { return m_sectionRows; }
    void setSectionRows(int rows) { m_sectionRows = rows; }
    const Note &note() const { return m_note; }
    void setNote(const Note &note);

    QLabel *noteNewsTitle() const { return m_noteNewsTitle; }
    QLabel *noteCount() const { return m_noteCount; }

    // Shows or hides the divider along the bottom (one at most).
    void showDivider(bool show);

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_noteNewsTitle;
    QPointer<QLabel> m_noteCount;
    IndexPath m_indexPath;
    int m_sectionCount = 0;
    int m_sectionRows = 0;
    Note m_note;
};
