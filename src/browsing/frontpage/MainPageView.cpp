/*
 * Builds one front-page cell of six article tiles. kDesigns holds each design's tile rectangles as
 * fractions of the content view, and layoutTiles turns them into pixels on every resize. The
 * constructor makes the tiles once and routes each tile's click to clickArticle, which passes the
 * tile on to the delegate. setArticlesArray hands out the articles, the first pictured one to the
 * picture tile, and each tile's setArticles fills its own labels. The tiles draw only a thin
 * border; their children draw text and picture.
 */
#include "browsing/frontpage/MainPageView.h"

#include "platform/widgets/Images.h"
#include "ui/Labels.h"
#include "util/TimeAgo.h"

#include <QPainter>
#include <QUrl>

#include <array>

namespace {

// The tiles of a design in units of the page: four small, the large one,
// then the picture tile.
using Design = std::array<QRectF, 6>;
// In every design the six rectangles together cover the unit square without overlap. In the first
// design, for example, the large tile spans the full width over the top 28 percent.
const std::array<Design, MainPageView::kDesignCount> kDesigns = {{
    {QRectF(0.5, 0.28, 0.5, 0.18), QRectF(0.5, 0.46, 0.5, 0.18), QRectF(0, 0.64, 0.5, 0.36),
     QRectF(0.5, 0.64, 0.5, 0.36), QRectF(0, 0, 1, 0.28), QRectF(0, 0.28, 0.5, 0.36)},
    {QRectF(0, 0.36, 0.5, 0.2), QRectF(0.5, 0.36, 0.5, 0.2), QRectF(0, 0.8, 0.5, 0.2), QRectF(0.5, 0.8, 0.5, 0.2),
     QRectF(0, 0.56, 1, 0.24), QRectF(0, 0, 1, 0.36)},
    {QRectF(0, 0, 0.5, 0.22), QRectF(0.5, 0, 0.5, 0.22), QRectF(0, 0.64, 0.5, 0.36), QRectF(0.5, 0.64, 0.5, 0.36),
     QRectF(0, 0.22, 0.5, 0.42), QRectF(0.5, 0.22, 0.5, 0.42)},
}};

const QColor kSecondaryText(153, 153, 153);

void setTextColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    // Sets the colour on a copy of the palette, since palette() returns it by value.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QRect scaled(const QRectF &unit, const QSize &size)
{
    // Rounds both edges from their fractions and ends one pixel before the far edge, so neighbours
    // meet without gap or overlap. At width 320, a tile from 0 to 0.5 covers 0 to 159 and the next
    // one starts at 160.
    const int left = qRound(unit.left() * size.width());
    const int top = qRound(unit.top() * size.height());
    return QRect(QPoint(left, top),
                 QPoint(qRound(unit.right() * size.width()) - 1, qRound(unit.bottom() * size.height()) - 1));
}

} // namespace

// ---- Tiles -----------------------------------------------------------------

MainPageTile::MainPageTile(QWidget *parent)
    : QAbstractButton(parent)
{
    // Only taps drive the tiles; they never take keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void MainPageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(borderColor(), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // Insets the stroke by half its width so the whole 0.5 line falls inside the widget.
    const qreal half = kBorderWidth / 2;
    painter.drawRect(QRectF(half, half, width() - kBorderWidth, height() - kBorderWidth));
}

MainPageItem::MainPageItem(bool large, QWidget *parent)
    : MainPageTile(parent)
{
    m_titleTextView = new TextView(this);
    m_titleTextView->setObjectName(QStringLiteral("titleTextView"));
    m_titleTextView->setReadOnly(true);
    m_titleTextView->setFrameShape(QFrame::NoFrame);
    m_titleTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_titleTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tile takes the tap, not the text.
    m_titleTextView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleTextView->viewport()->setAutoFillBackground(false);
    QFont font = m_titleTextView->font();
    // Large tiles show 19 px bold titles, small ones 15 px regular.
    font.setPixelSize(large ? 19 : 15);
    font.setBold(large);
    m_titleTextView->setFont(font);
    // Starts in the unread colour, before any article is set.
    setTitleColor(titleColor());
    m_sourceLabel = Labels::make(this, "sourceLabel", Labels::size(11).colour(kSecondaryText));
    m_timeLabel = Labels::make(this, "timeLabel",
                               Labels::size(11).colour(kSecondaryText).align(Qt::AlignRight | Qt::AlignVCenter));
}

void MainPageItem::resizeEvent(QResizeEvent *event)
{
    MainPageTile::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The title has a 4 px margin and leaves the bottom 28 px free. There the source takes the
    // left half and the age the right half of a 16 px row.
    m_titleTextView->setGeometry(4, 4, w - 8, h - 28);
    m_sourceLabel->setGeometry(8, h - 22, w / 2 - 8, 16);
    m_timeLabel->setGeometry(w / 2, h - 22, w / 2 - 8, 16);
}

void MainPageItem::setTitleColor(const QColor &color)
{
    setTextColor(m_titleTextView, QPalette::Text, color);
}

void MainPageItem::setArticles(const ArticlesPtr &articles)
{
    // A null article is stored but leaves the labels showing what they had.
    m_articles = articles;
    if (!articles)
        return;
    // A reused tile must not keep the grey of an earlier article.
    setTitleColor(articles->hasRead.isValid() ? readTitleColor() : titleColor());
    m_titleTextView->setText(articles->title);
    m_sourceLabel->setText(articles->sourceName);
    m_timeLabel->setText(timeAgoSinceNow(articles->publish));
}

void MainPageItem::markTitleRead()
{
    setTitleColor(readTitleColor());
}

MainPageImageItem::MainPageImageItem(QWidget *parent)
    : MainPageTile(parent)
{
    m_imageView = new ImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_titleLabel = Labels::make(this, "titleLabel", Labels::size(14).colour(QColor(51, 51, 51)));
}

void MainPageImageItem::resizeEvent(QResizeEvent *event)
{
    MainPageTile::resizeEvent(event);
    // The picture leaves the bottom 34 px to the title row, which is 24 high.
    m_imageView->setGeometry(4, 4, width() - 8, height() - 34);
    m_titleLabel->setGeometry(8, height() - 28, width() - 16, 24);
}

void MainPageImageItem::setArticles(const ArticlesPtr &articles)
{
    m_articles = articles;
    if (!articles)
        return;
    m_titleLabel->setText(articles->title);
    // This tile can also receive an article without a thumbnail when setArticlesArray found none,
    // so the URL can be empty.
    m_imageView->setImageWithURL(QUrl(articles->thumbnail), Images::imageNamed(QStringLiteral("main_loading")));
}

// ---- The page --------------------------------------------------------------

MainPageView *MainPageView::loadFromNib(int design, QWidget *parent)
{
    // The constructor is private, so this clamp keeps m_design within 1 to 3 for layoutTiles:
    // design 0 gives 1 and design 7 gives 3.
    return new MainPageView(qBound(1, design, kDesignCount), parent);
}

MainPageView::MainPageView(int design, QWidget *parent)
    : CollectionViewCell(nibName(design), parent)
    , m_design(design)
{
    setObjectName(nibName(design));
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    // The tiles are children of the content view, whose size layoutTiles reads.
    for (int i = 0; i < 4; ++i) {
        m_small[i] = new MainPageItem(false, content);
        m_small[i]->setObjectName(QStringLiteral("smallItem%1").arg(i + 1));
    }
    m_largeItem = new MainPageItem(true, content);
    m_largeItem->setObjectName(QStringLiteral("largeItem"));
    m_imageItem = new MainPageImageItem(content);
    m_imageItem->setObjectName(QStringLiteral("imageItem"));
    const QList<MainPageTile *> tiles = {m_small[0], m_small[1], m_small[2], m_small[3], m_largeItem, m_imageItem};
    for (MainPageTile *tile : tiles)
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { clickArticle(tile); });
}

void MainPageView::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    layoutTiles();
}

void MainPageView::layoutTiles()
{
    // Designs 1 to 3 map onto table entries 0 to 2.
    const Design &design = kDesigns.at(m_design - 1);
    const QSize size = contentView()->size();
    for (int i = 0; i < 4; ++i)
        m_small[i]->setGeometry(scaled(design[i], size));
    m_largeItem->setGeometry(scaled(design[4], size));
    m_imageItem->setGeometry(scaled(design[5], size));
}

void MainPageView::setArticlesArray(const ArticlesList &articles)
{
    m_articlesArray = articles;
    // m_articlesArray is replaced even here, so it can differ from what the tiles show.
    if (articles.size() < kArticlesPerPage)
        return;
    ArticlesList rest = articles;
    bool pictured = false;
    // The pictured article is taken out of the copy and the later ones move forward. With the
    // picture at index 2, the small tiles get 0, 1, 3 and 4 and the large tile gets 5. Null
    // entries are skipped in this search but passed on below.
    for (int i = 0; i < rest.size(); ++i) {
        if (rest.at(i) && !rest.at(i)->thumbnail.isEmpty()) {
            m_imageItem->setArticles(rest.takeAt(i));
            pictured = true;
            break;
        }
    }
    // At least five entries remain after the removal because the list had six or more; entries
    // beyond those used are not shown.
    for (int i = 0; i < 4; ++i)
        m_small[i]->setArticles(rest.at(i));
    m_largeItem->setArticles(rest.at(4));
    if (!pictured)
        m_imageItem->setArticles(rest.at(5));
}

void MainPageView::clickArticle(MainPageTile *tile)
{
    // Without a delegate the click has no effect, and the title colour is not changed here.
    if (MainPageViewDelegate *delegate = m_delegate.get())
        delegate->clickArticle(tile);
}
