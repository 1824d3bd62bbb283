/*
 * Lays out an article's head: its title and summary wrapped to the view's width less both side
 * margins, the publish time beneath them, and a one-point line at the bottom. The constructor
 * starts the view at screen width and at the height of the time row alone. setModel fills the
 * texts, colours and grounds, then stacks the labels and changes only the height.
 */
#include "personal/notes/BSNoteDetailHeadView.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/VqDateTool.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// These are margins and gaps in points; kTop, kTimeHeight and kBottom alone make the empty head 42
// high.
constexpr int kSide = 15;
constexpr int kTop = 14;
constexpr int kGap = 8;
constexpr int kTimeHeight = 14;
constexpr int kBottom = 14;
constexpr int kTitleSize = 17;
constexpr int kDetailSize = 13;

// The height of a label's text wrapped in width, in its font; none for no text.
int textHeight(const QLabel *label, int width)
{
    // A zero here lets setModel skip the gap after an empty label.
    if (label->text().isEmpty())
        return 0;
    const QFontMetrics metrics(label->font());
    // The very tall rectangle leaves the height free, so only the width makes the text wrap.
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft, label->text()).height();
}

} // namespace

BSNoteDetailHeadView::BSNoteDetailHeadView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSNoteDetailHeadView"));
    m_newsTitle = Labels::make(this, "newsTitle", Labels::size(kTitleSize).bold().wrap());
    m_newsDetail = Labels::make(this, "newsDetail", Labels::size(kDetailSize).wrap());
    m_timeLabel = Labels::make(this, "timeLabel", Labels::size(12));
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("line"));
    resize(Window::mainScreenSize().width(), kTop + kTimeHeight + kBottom);
}

void BSNoteDetailHeadView::setModel(const ArticlesPtr &model)
{
    m_model = model;
    // A null model blanks all three texts, which leaves only the time row and its margins.
    m_newsTitle->setText(model ? model->title : QString());
    m_newsDetail->setText(model ? model->summary : QString());
    m_timeLabel->setText(model ? VqDateTool::formatDate(model->publish, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : QString());
    Labels::setTextColour(
        m_timeLabel, BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_note_myNote_time_textColor_nor")));
    Labels::setTextColour(m_newsTitle, BSThemeManager::getColorWithColorUse(
                                           QStringLiteral("BoardSide_note_myNote_newsTitle_textColor_nor")));
    Labels::setTextColour(m_newsDetail, BSThemeManager::getColorWithColorUse(
                                            QStringLiteral("BoardSide_note_myNote_newsSummary_textColor_nor")));
    DayList::fillColour(this, QStringLiteral("BoardSide_note_myNote_news_bg"));
    DayList::fillColour(m_line, QStringLiteral("BoardSide_note_div"));

    // The texts stack from the top; the view takes the height they need.
    const int width = this->width();
    const int textWidth = width - 2 * kSide;
    int y = kTop;
    const int title = textHeight(m_newsTitle, textWidth);
    m_newsTitle->setGeometry(kSide, y, textWidth, title);
    // Example: on a 375-wide view with a 40-high title and no summary, y goes from 14 to 62 and
    // stays there; the time row ends at 90, the line sits at 89 and the view is 90 high.
    y += title ? title + kGap : 0;
    const int detail = textHeight(m_newsDetail, textWidth);
    m_newsDetail->setGeometry(kSide, y, textWidth, detail);
    y += detail ? detail + kGap : 0;
    m_timeLabel->setGeometry(kSide, y, textWidth, kTimeHeight);
    y += kTimeHeight + kBottom;
    // The line takes the last point of the new height, inside the view.
    m_line->setGeometry(0, y - 1, width, 1);
    resize(width, y);
}
