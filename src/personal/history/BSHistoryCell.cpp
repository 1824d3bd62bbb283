/*
 * Lays out one history row: a wrapping title inset by kHistorySide from each screen edge, with a
 * one-pixel divider under it. Heights come from DayList::wrappedTextHeight at the screen's width,
 * not the cell's own width. That way fittingHeight and layoutSubviews arrive at the same title
 * height for the same article. setArticle sets the text and theme colours, then lays the row out
 * at once.
 */
#include "personal/history/BSHistoryCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include <QLabel>

#include <QPalette>

namespace {

constexpr int kHistorySide = 15;
constexpr int kMargin = 14;
constexpr int kTitleSize = 16;

int titleWidth()
{
    // The width follows the main screen, not the cell: on a 375-point-wide screen the title is 375
    // - 2 * 15 = 345 wide.
    return Window::mainScreenSize().width() - 2 * kHistorySide;
}

} // namespace

BSHistoryCell::BSHistoryCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSHistoryCell"));
    m_titleLabel = Labels::make(contentView(), "titleLabel", Labels::size(kTitleSize).wrap());
    m_line = new QWidget(contentView());
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAutoFillBackground(true);
}

void BSHistoryCell::setArticle(const ArticlesPtr &article)
{
    m_article = article;
    // A null article gives an empty title instead of a dereference.
    m_titleLabel->setText(article ? article->title : QString());
    Labels::setTextColour(m_titleLabel, BSThemeManager::getColorWithColorUse(
                                            QStringLiteral("BoardSide_history_newsTitle_textColor_nor")));
    setBackgroundColor(Qt::transparent);
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::Window,
                         BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_history_div")));
    m_line->setPalette(linePalette);
    // Both insets are reset to 10 with every article, so the divider spans the screen less 20
    // points.
    m_lineStart = 10;
    m_lineEnd = 10;
    layoutSubviews();
}

int BSHistoryCell::fittingHeight(const ArticlesPtr &article)
{
    // Top margin, wrapped title, bottom margin: a title that wraps to 40 points gives 14 + 40 + 14
    // = 68.
    return kMargin + DayList::wrappedTextHeight(article ? article->title : QString(), kTitleSize, titleWidth()) +
           kMargin;
}

void BSHistoryCell::measure(const ArticlesList &articles)
{
    // Each height is thrown away; the loop runs only for the measuring itself.
    for (const ArticlesPtr &article : articles)
        fittingHeight(article);
}

void BSHistoryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int title = DayList::wrappedTextHeight(m_article ? m_article->title : QString(), kTitleSize, titleWidth());
    m_titleLabel->setGeometry(kHistorySide, kMargin, titleWidth(), title);
    const int width = Window::mainScreenSize().width();
    // The divider takes the row's last pixel: y = 14 + title + 14 - 1, which is fittingHeight
    // minus one.
    m_line->setGeometry(m_lineStart, kMargin + title + kMargin - 1, width - m_lineStart - m_lineEnd, 1);
}
