/*
 * Builds the rows of the topic page and the book store in code, re-skinning each from the theme
 * manager whenever it is filled. Cells keep their child widgets across reuse. The head and guide
 * cells create theirs on first fill and only reposition them afterwards; the others create theirs
 * in the constructor and lay them out in resizeEvent. The static heightFor functions use the same
 * arithmetic as the fill methods, so row heights match what is drawn. At night a translucent black
 * veil covers pictures, while text colours come from theme keys.
 */
#include "browsing/topics/TopicCells.h"

#include "platform/widgets/Images.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"
#include "util/TimeAgo.h"

#include <QFontMetricsF>
#include <QUrl>

namespace {

// Only pixel size and weight are set; the family stays that of the default font.
QFont systemFont(int size, bool bold = false)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

// A hidden overlay that lets clicks through, black at alpha 51 of 255 (about 20% opacity); callers
// size it over a picture and show it at night.
QWidget *veil(QWidget *parent, const QString &name)
{
    auto *v = new QWidget(parent);
    v->setObjectName(name);
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 0, 51));
    v->setPalette(p);
    v->hide();
    return v;
}

} // namespace

bool topicsNightTheme()
{
    // Night is the theme whose id, read as an integer, is 1; an id that does not parse reads as 0
    // and counts as day.
    return BSThemeManager::shareThemeManager()->themeId().toInt() == 1;
}

QColor topicsThemeRgb(const QString &key)
{
    // A QColor built from a QRgb ignores alpha, so the result is always opaque.
    return QColor(QRgb(BSThemeManager::getThemeColor(key)));
}

void skinTopicsRow(TableViewCell *cell)
{
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(topicsNightTheme() ? QColor(Qt::transparent) : QColor(Qt::white));
}

// --- TopicsHeadCell

TopicsHeadCell::TopicsHeadCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setObjectName(QStringLiteral("topicsHead"));
}

qreal TopicsHeadCell::heightFor(const QString &text, qreal screenWidth)
{
    // Measured at the summary label's width (screen less 12 each side) in a box tall enough never
    // to clip, so the full wrapped height comes back.
    const QFontMetricsF metrics(systemFont(kTextFont));
    const QRectF box = metrics.boundingRect(QRectF(0, 0, screenWidth - 24, 100000), Qt::TextWordWrap, text);
    // Picture height (width / 1.6), plus the text, plus 10 above and 10 below it; at 320 wide with
    // 40 points of text that is 200 + 40 + 20 = 260.
    return box.height() + screenWidth / 1.6 + 20;
}

void TopicsHeadCell::initTopicsHeadViewWith(const QString &imageUrl, const QString &text, qreal screenWidth)
{
    const qreal pictureHeight = screenWidth / 1.6;
    // The first fill creates the picture and its veil together, so later fills can use m_veil
    // without a check.
    if (!m_topImgView) {
        m_topImgView = new ImageView(contentView());
        m_topImgView->setObjectName(QStringLiteral("topImgView"));
        m_topImgView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        m_veil = veil(contentView(), QStringLiteral("topicsHeadVeil"));
    }
    m_topImgView->setGeometry(QRectF(0, 0, screenWidth, pictureHeight).toRect());
    // The default big picture is passed alongside the URL as the placeholder.
    m_topImgView->setImageWithURL(QUrl(imageUrl), Images::named(QStringLiteral("HomePage_default_big")).toImage());
    skinTopicsRow(this);
    m_veil->setGeometry(m_topImgView->geometry());
    // The veil covers exactly the picture and is shown only at night.
    m_veil->setVisible(topicsNightTheme());
    if (!m_summaryLabel) {
        m_summaryLabel = Labels::make(contentView(), "summaryLabel", Labels::size(kTextFont));
        m_summaryLabel->setWordWrap(true);
        m_summaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (!m_backBtn) {
        // Built as a ready alternative to the bar's back button, never added.
        m_backBtn = new QPushButton;
        m_backBtn->setObjectName(QStringLiteral("backBtn"));
        m_backBtn->setParent(this);
        m_backBtn->hide();
    }
    const QFontMetricsF metrics(m_summaryLabel->font());
    const QRectF box = metrics.boundingRect(QRectF(0, 0, screenWidth - 24, 100000), Qt::TextWordWrap, text);
    // Placed 10 below the picture at the measured height, rounded outward by toAlignedRect so that
    // no wrapped line is clipped.
    m_summaryLabel->setGeometry(QRectF(12, pictureHeight + 10, screenWidth - 24, box.height()).toAlignedRect());
    m_summaryLabel->setText(text);
    Labels::setTextColour(m_summaryLabel, topicsThemeRgb(QStringLiteral("tqbook_content_summary_textColor")));
}

// --- TopicsGuideCell

TopicsGuideCell::TopicsGuideCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("guideCell"), parent)
{
    setObjectName(QStringLiteral("guideCell"));
}

qreal TopicsGuideCell::heightFor(qsizetype names)
{
    // Lines past the second each take another 35 points, so no button is cut.
    const qsizetype lines = qMax<qsizetype>(1, (names + 3) / 4);
    // At 3 lines this is 81 + 35 = 116.
    return lines <= 1 ? 46 : 81 + (lines - 2) * 35;
}

void TopicsGuideCell::initTopicsGuideCellWith(const QStringList &names, qreal screenWidth, SelectedBlock selectedBlock)
{
    skinTopicsRow(this);
    m_selectedBlock = std::move(selectedBlock);
    const qreal w = screenWidth;
    const QColor text = topicsThemeRgb(QStringLiteral("tqbook_content_tab_class_textColor"));
    const QColor border = topicsThemeRgb(QStringLiteral("BoardSide_tqbook_div"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Buttons are made only when more names come in than buttons exist; a reused cell keeps
        // its buttons and their click connections, and only the callback above is replaced.
        if (i >= m_btnArray.size()) {
            auto *button = new QPushButton(contentView());
            button->setFlat(true);
            button->setFont(systemFont(13, true));
            connect(button, &QPushButton::clicked, this, [this, button] { topicsClick(button); });
            m_btnArray << button;
        }
        QPushButton *button = m_btnArray.at(i);
        const qsizetype line = i / 4;
        const qsizetype column = i % 4;
        // Each slot is a quarter of the width, holding a button 3/16 of the width wide and
        // starting 1/32 in. At 320 wide the buttons are 60 wide at x 10, 90, 170 and 250. Lines
        // sit 35 apart from y 8, matching heightFor.
        button->setGeometry(QRectF(w / 32 + column * w / 4, line * 35 + 8, 3 * w / 16, 30).toRect());
        // The tag is 100 plus the index; topicsClick subtracts 100 to report the section.
        button->setProperty("tag", int(100 + i));
        button->setObjectName(QStringLiteral("guideButton%1").arg(i));
        button->setText(names.at(i));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 5px; "
                                             "background: transparent; }")
                                  .arg(text.name(), border.name()));
        button->show();
    }
    // Buttons left over from a longer list are hidden, not deleted.
    for (qsizetype i = names.size(); i < m_btnArray.size(); ++i)
        m_btnArray.at(i)->hide();
}

void TopicsGuideCell::topicsClick(QPushButton *button)
{
    // With no callback set, a click does nothing.
    if (m_selectedBlock)
        m_selectedBlock(button->property("tag").toInt() - 100);
}

// --- ChannelHeadCell

ChannelHeadCell::ChannelHeadCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setObjectName(reuseIdentifier);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_headTitle = Labels::make(contentView(), "headTitle", Labels::size(15).bold());
    m_arrowState = new ImageView(contentView());
    m_arrowState->setObjectName(QStringLiteral("arrowState"));
    m_arrowState->setContentMode(ImageView::ContentMode::Center);
    m_indicatorLine = new QWidget(contentView());
    m_indicatorLine->setObjectName(QStringLiteral("indicatorLine"));
    m_indicatorLine->setAutoFillBackground(true);
}

void ChannelHeadCell::setOpen(bool open)
{
    m_open = open;
    // Open shows the shrink image and folded shows the spread image, both looked up through the
    // theme.
    m_arrowState->setImage(
        BSThemeManager::themeImageNamed(open ? QStringLiteral("theme_btn_shrink") : QStringLiteral("theme_btn_spread"))
            .toImage());
}

void ChannelHeadCell::showSection(const QString &text, bool open, const QColor &titleColour)
{
    setOpen(open);
    setBackgroundColor(BSThemeManager::getColorWithColorUse(QStringLiteral("tqbook_content_class_bg")));
    Labels::setTextColour(m_headTitle, titleColour);
    m_headTitle->setText(text);
    // The bottom line is hidden on every fill.
    m_indicatorLine->hide();
}

void ChannelHeadCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // The title starts at x 15 and leaves 45 on the right for the 24-point arrow, which sits 16
    // from the right edge and is centred vertically; the 1-point line runs along the bottom.
    m_headTitle->setGeometry(15, 0, width() - 60, height());
    m_arrowState->setGeometry(width() - 40, (height() - 24) / 2, 24, 24);
    m_indicatorLine->setGeometry(0, height() - 1, width(), 1);
}

// --- ChannelArticleViewCell

ChannelArticleViewCell::ChannelArticleViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("topicsArticle"), parent)
{
    setObjectName(QStringLiteral("topicsArticle"));
    m_thumbImg = new ImageView(contentView());
    m_thumbImg->setObjectName(QStringLiteral("thumbImg"));
    m_thumbImg->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_articleTitle = Labels::make(contentView(), "articleTitle", Labels::size(17).bold());
    m_articleTitle->setWordWrap(true);
    m_articleTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_articleSource = Labels::make(contentView(), "articleSource", Labels::size(12));
    m_publishTime = Labels::make(contentView(), "publishTime", Labels::size(12));
    m_publishTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_maskView = veil(contentView(), QStringLiteral("maskView"));
}

void ChannelArticleViewCell::initArticleViewCellWith(const ArticlesPtr &article, qreal screenWidth)
{
    skinTopicsRow(this);
    // Veil visibility follows the theme on each fill, so a reused cell does not keep a stale veil.
    m_maskView->setVisible(topicsNightTheme());
    m_thumbImg->setImageWithURL(QUrl(article->smallImage),
                                Images::named(QStringLiteral("HomePage_default_small")).toImage());
    // A fixed 132 by 90 thumbnail at (12, 12); the title starts at 156, 12 past its right edge.
    m_thumbImg->setGeometry(12, 12, 132, 90);
    // The night veil dims the picture; the texts have night colours of their own.
    m_maskView->setGeometry(m_thumbImg->geometry());
    const QFontMetricsF metrics(m_articleTitle->font());
    // The title width leaves 15 on the right: at 375 wide that is 204.
    const qreal width = screenWidth - 156 - 15;
    QRectF box = metrics.boundingRect(QRectF(0, 0, width, 60), Qt::TextWordWrap, article->title);
    // Measured inside a 60-point box and then capped at 60, so the title label is never taller
    // than 60.
    box.setHeight(qMin<qreal>(box.height(), 60));
    // A longer title ends in "…" on the last line that fits.
    m_articleTitle->setGeometry(QRectF(156, m_thumbImg->y(), width, box.height()).toAlignedRect());
    m_articleTitle->setText(article->title);
    Labels::setTextColour(m_articleTitle, topicsThemeRgb(QStringLiteral("tqbook_content_title_textColor")));
    m_articleSource->setText(article->sourceName);
    m_publishTime->setText(timeAgoSinceNow(article->publish));
    // Source and age as the news rows show them, in the theme's grey.
    const QColor grey = topicsThemeRgb(HomePage_news_time_textColor_nor);
    Labels::setTextColour(m_articleSource, grey);
    Labels::setTextColour(m_publishTime, grey);
}

void ChannelArticleViewCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    m_articleSource->setGeometry(156, height() - 30, 120, 18);
    m_publishTime->setGeometry(width() - 115, height() - 30, 100, 18);
}

// --- NoImgTopicsCell

NoImgTopicsCell::NoImgTopicsCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("NoImgTopics"), parent)
{
    setObjectName(QStringLiteral("NoImgTopics"));
    m_chapterName = Labels::make(contentView(), "chapterName", Labels::size(16));
    m_chapterName->setWordWrap(true);
}

void NoImgTopicsCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // The wrapped name fills the row, less 15 at each side and 5 at top and bottom.
    m_chapterName->setGeometry(15, 5, width() - 30, height() - 10);
}

// --- BooksListShowCell

BooksListShowCell::BooksListShowCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("BooksShowCell"), parent)
{
    setObjectName(QStringLiteral("BooksShowCell"));
    m_bookImg = new ImageView(contentView());
    m_bookImg->setObjectName(QStringLiteral("bookImg"));
    m_bookImg->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_bookName = Labels::make(contentView(), "bookName", Labels::size(16).bold());
    m_bookAuthor = Labels::make(contentView(), "bookAuthor", Labels::size(13));
    m_bookCategory = Labels::make(contentView(), "bookCategory", Labels::size(13));
    m_recommendFlag = Labels::make(contentView(), "recommendFlag", Labels::size(11).bold());
    // The flag text is fixed; showBook only shows or hides it and restyles it.
    m_recommendFlag->setText(QStringLiteral("推荐"));
    m_recommendFlag->setAlignment(Qt::AlignCenter);
    m_indicatorLine = new QWidget(contentView());
    m_indicatorLine->setObjectName(QStringLiteral("indicatorLine"));
    m_indicatorLine->setAutoFillBackground(true);
    QPalette p = m_indicatorLine->palette();
    // The accent bar has a fixed colour that does not follow the theme.
    p.setColor(QPalette::Window, QColor(0xd9, 0x44, 0x3c));
    m_indicatorLine->setPalette(p);
    m_maskView = veil(contentView(), QStringLiteral("maskView"));
}

void BooksListShowCell::showBook(const ArticlesPtr &book, const QString &category)
{
    skinTopicsRow(this);
    m_maskView->setVisible(topicsNightTheme());
    m_bookImg->setImageWithURL(QUrl(book->smallImage),
                               Images::named(QStringLiteral("HomePage_default_small")).toImage());
    m_bookName->setText(book->title);
    Labels::setTextColour(m_bookName, topicsThemeRgb(QStringLiteral("BoardSide_tqbook__title_textColor_nor")));
    m_bookAuthor->setText(QStringLiteral("%1/著").arg(book->author));
    Labels::setTextColour(m_bookAuthor, topicsThemeRgb(QStringLiteral("BoardSide_tqbook__author_textColor_nor")));
    m_bookCategory->setText(category);
    Labels::setTextColour(m_bookCategory, topicsThemeRgb(QStringLiteral("BoardSide_tqbook__type_textColor_nor")));
    // The news rows' recommended mark, in the theme's colours.
    const QString flagStyle =
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
            .arg(BSThemeManager::getColorWithColorUse(HomePage_news_recommend_textColor_nor).name(),
                 BSThemeManager::getColorWithColorUse(HomePage_news_recommend_bg).name());
    // Setting a style sheet re-polishes the widget, so it is set only when the theme colours have
    // changed it.
    if (m_recommendFlag->styleSheet() != flagStyle)
        m_recommendFlag->setStyleSheet(flagStyle);
    // Any non-zero isRecommended shows the flag.
    m_recommendFlag->setVisible(book->isRecommended != 0);
}

void BooksListShowCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    m_bookImg->setGeometry(15, 10, 52, 70);
    m_bookName->setGeometry(80, 12, width() - 140, 22);
    m_recommendFlag->setGeometry(width() - 52, 14, 36, 18);
    m_bookAuthor->setGeometry(80, 38, width() - 95, 18);
    m_bookCategory->setGeometry(80, 60, width() - 95, 18);
    // A 3-point bar along the left edge, the full height of the row.
    m_indicatorLine->setGeometry(0, 0, 3, height());
    // The night veil dims the cover; the texts have night colours of their own.
    m_maskView->setGeometry(m_bookImg->geometry());
}
