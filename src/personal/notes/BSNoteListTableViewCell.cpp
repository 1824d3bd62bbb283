/*
 * Fills a notes-list row with an article's title and its note count, and places the row's bottom
 * divider according to the row's position in its day. setNote reads indexPath, sectionRows and
 * sectionCount, so the screen must set those first.
 */
#include "personal/notes/BSNoteListTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QLabel>

namespace {

constexpr int kNoteListSide = 15;
constexpr int kCountWidth = 50;

} // namespace

BSNoteListTableViewCell::BSNoteListTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSNoteListTableViewCell"));
    m_noteNewsTitle =
        Labels::make(contentView(), "noteNewsTitle", Labels::size(15).align(Qt::AlignLeft | Qt::AlignVCenter).wrap());
    m_noteCount = Labels::make(contentView(), "noteCount", Labels::size(14).align(Qt::AlignRight | Qt::AlignVCenter));
}

void BSNoteListTableViewCell::setNote(const Note &note)
{
    m_note = note;
    m_noteNewsTitle->setText(note.articlesTitle);
    m_noteCount->setText(QString::number(note.count));
    setBackgroundColor(Qt::transparent);
    Labels::setTextColour(m_noteNewsTitle, BSThemeManager::getColorWithColorUse(
                                               QStringLiteral("BoardSide_note_newsTitle_textColor_nor")));
    Labels::setTextColour(m_noteCount,
                          BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_note_count_textColor_nor")));
    // Example: with 3 days of 4 rows each, row 3 of day 0 gets no divider, while row 3 of day 2
    // keeps one.
    const bool endsEarlierDay = m_indexPath.row == m_sectionRows - 1 && m_indexPath.section != m_sectionCount - 1;
    showDivider(!endsEarlierDay);
    layoutSubviews();
}

void BSNoteListTableViewCell::showDivider(bool show)
{
    // The divider sits on the row's last point, at y 59.
    DayList::replaceDivider(contentView(), kHeight - 1, QStringLiteral("BoardSide_note_div"), show);
}

void BSNoteListTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int width = Window::mainScreenSize().width();
    // The title gets the width less both margins, the 50-point count and a 10-point gap; on a
    // 375-point screen that is 375 - 30 - 50 - 10 = 285.
    m_noteNewsTitle->setGeometry(kNoteListSide, 0, width - 2 * kNoteListSide - kCountWidth - 10, kHeight);
    // The count is right-aligned in the last 50 points before the right margin, from x 310 on a
    // 375-point screen.
    m_noteCount->setGeometry(width - kNoteListSide - kCountWidth, 0, kCountWidth, kHeight);
}
