/*
 * Lays out a collection row as a wrapped title over a one-line time. fittingHeight and
 * layoutSubviews use the same arithmetic, so the height the table asks for matches what the cell
 * draws. The title width is the main screen's width less both side margins, not the cell's own
 * width. setModel fills both labels, applies the theme colours and lays the cell out at once.
 */
#include "personal/collect/BSCollectTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/VqDateTool.h"
#include <QLabel>

namespace {

constexpr int kSide = 15;
constexpr int kTop = 12;
constexpr int kGap = 6;
constexpr int kTimeHeight = 14;
constexpr int kBottom = 12;
constexpr int kTitleSize = 16;
constexpr int kTimeSize = 12;

// Read from the screen on each call, so it follows the current screen size.
int titleWidth()
{
    return Window::mainScreenSize().width() - 2 * kSide;
}

} // namespace

BSCollectTableViewCell::BSCollectTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSCollectTableViewCell"));
    m_titileLabel = Labels::make(contentView(), "titileLabel", Labels::size(kTitleSize).wrap());
    m_timeLabel = Labels::make(contentView(), "timeLabel", Labels::size(kTimeSize));
}

void BSCollectTableViewCell::setModel(const ArticlesPtr &model)
{
    m_model = model;
    m_titileLabel->setText(model ? model->title : QString());
    // The iscollect value is formatted as the collection time; a null model leaves both labels
    // empty.
    m_timeLabel->setText(model ? VqDateTool::formatDate(model->iscollect, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : QString());
    setBackgroundColor(Qt::transparent);
    Labels::setTextColour(m_titileLabel, BSThemeManager::getColorWithColorUse(
                                             QStringLiteral("BoardSide_collection_newsTitle_textColor_nor")));
    Labels::setTextColour(
        m_timeLabel, BSThemeManager::getColorWithColorUse(QStringLiteral("BoardSide_collection_time_textColor_nor")));
    // Laid out at once, because the title's height depends on the new text.
    layoutSubviews();
}

int BSCollectTableViewCell::fittingHeight(const ArticlesPtr &article)
{
    const int title = DayList::wrappedTextHeight(article ? article->title : QString(), kTitleSize, titleWidth());
    // A title that wraps to 40 pixels gives 12 + 40 + 6 + 14 + 12 = 84.
    return kTop + title + kGap + kTimeHeight + kBottom;
}

void BSCollectTableViewCell::measure(const ArticlesList &articles)
{
    // The heights are thrown away here; the call is made for the wrapping it works out for each
    // title.
    for (const ArticlesPtr &article : articles)
        fittingHeight(article);
}

void BSCollectTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int title = DayList::wrappedTextHeight(m_model ? m_model->title : QString(), kTitleSize, titleWidth());
    m_titileLabel->setGeometry(kSide, kTop, titleWidth(), title);
    // The time goes kGap below the title, however many lines the title wrapped to.
    m_timeLabel->setGeometry(kSide, kTop + title + kGap, titleWidth(), kTimeHeight);
}
