#include "personal/collect/BSCollectTableViewCell.h"

#include "personal/daylist/DayListViews.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"
#include "util/VqDateTool.h"

#include <QPalette>

namespace {

constexpr int kSide = 15;
constexpr int kTop = 12;
constexpr int kGap = 6;
constexpr int kTimeHeight = 14;
constexpr int kBottom = 12;
constexpr int kTitleSize = 16;
constexpr int kTimeSize = 12;

int titleWidth()
{
    return Window::mainScreenSize().width() - 2 * kSide;
}

void setTextColour(QLabel *label, const QString &colourUse)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, BSThemeManager::getColorWithColorUse(colourUse));
    label->setPalette(p);
}

} // namespace

BSCollectTableViewCell::BSCollectTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("BSCollectTableViewCell"));
    m_titileLabel = new Label(contentView());
    m_titileLabel->setObjectName(QStringLiteral("titileLabel"));
    m_titileLabel->setWordWrap(true);
    m_titileLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont titleFont = m_titileLabel->font();
    titleFont.setPixelSize(kTitleSize);
    m_titileLabel->setFont(titleFont);
    m_timeLabel = new Label(contentView());
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    QFont timeFont = m_timeLabel->font();
    timeFont.setPixelSize(kTimeSize);
    m_timeLabel->setFont(timeFont);
}

void BSCollectTableViewCell::setModel(const ArticlesPtr &model)
{
    m_model = model;
    m_titileLabel->setText(model ? model->title : QString());
    m_timeLabel->setText(model ? VqDateTool::formatDate(model->iscollect, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : QString());
    setBackgroundColor(Qt::transparent);
    setTextColour(m_titileLabel, QStringLiteral("BoardSide_collection_newsTitle_textColor_nor"));
    setTextColour(m_timeLabel, QStringLiteral("BoardSide_collection_time_textColor_nor"));
    layoutSubviews();
}

int BSCollectTableViewCell::fittingHeight(const ArticlesPtr &article)
{
    const int title = DayList::wrappedTextHeight(article ? article->title : QString(), kTitleSize, titleWidth());
    return kTop + title + kGap + kTimeHeight + kBottom;
}

void BSCollectTableViewCell::measure(const ArticlesList &articles)
{
    for (const ArticlesPtr &article : articles)
        fittingHeight(article);
}

void BSCollectTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int title = DayList::wrappedTextHeight(m_model ? m_model->title : QString(), kTitleSize, titleWidth());
    m_titileLabel->setGeometry(kSide, kTop, titleWidth(), title);
    m_timeLabel->setGeometry(kSide, kTop + title + kGap, titleWidth(), kTimeHeight);
}
