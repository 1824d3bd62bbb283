/*
 * Builds and switches the three layouts of a 120-point article row. The constructor lays out every
 * view once at the main screen's width and starts in the text-only layout. setArticle() then picks
 * text-only or small picture, and showBigPic() hides the text views in favour of the picture with
 * a shaded title. setRow() reads the next article in the stored list to decide the separator.
 * addGesture() wires a double tap that reaches the delegate, while single taps wait for it to
 * fail.
 */
#include "browsing/rows/HPContentTableViewCell.h"

#include "platform/core/Dispatch.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "util/TimeAgo.h"

#include <QPainter>
#include <QUrl>

namespace {

// Bottom of the big picture and top of the separator's one-point frame, one point above the row's
// 120-point height.
constexpr int kLineY = 119; // the hairline is drawn in the lower half: 119.5
const QColor kLineColour(221, 221, 221);
const QColor kDetailColour(128, 128, 128);

// A separator half a point thick, drawn in the lower half of its one-point
// frame.
class Hairline : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0.5, width(), 0.5), kLineColour);
    }
};

} // namespace

HPContentTableViewCell::HPContentTableViewCell(TableViewCellStyle style, const QString &reuseIdentifier,
                                               QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setObjectName(QLatin1String(kIdentifier));
    // Rows are sized to the main screen's width, and every x and width below is derived from w.
    const int w = Window::mainScreenSize().width();
    resize(w, int(kHeight));
    QWidget *content = contentView();

    m_bigImaegView = new ImageView(content);
    m_bigImaegView->setObjectName(QStringLiteral("bigImaegView"));
    m_bigImaegView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_bigImaegView->setGeometry(0, 0, w, kLineY);
    m_bigImageTitile = Labels::make(content, "bigImageTitile", Labels::size(15).colour(Qt::white));
    // Auto-filling the background with translucent black (alpha 110 of 255) shades the picture
    // behind the title.
    m_bigImageTitile->setAutoFillBackground(true);
    QPalette shade = m_bigImageTitile->palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 110));
    m_bigImageTitile->setPalette(shade);
    // The 30-point title band sits at the bottom of the picture; with kLineY at 119 it spans y 89
    // to 119.
    m_bigImageTitile->setGeometry(0, kLineY - 30, w, 30);

    m_titleLabel = Labels::make(content, "titleLabel", Labels::size(16).colour(Qt::black).bold());
    m_titleLabel->setGeometry(10, 8, w - 20, 22);
    m_smallPic = new ImageView(content);
    m_smallPic->setObjectName(QStringLiteral("smallPic"));
    m_smallPic->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // The small picture and the detail share y 38; showText() shifts the detail's x so it sits
    // beside the picture or takes its place.
    m_smallPic->setGeometry(10, 38, 93, 70);
    m_detailLabel = Labels::make(content, "detailLabel", Labels::size(13).colour(kDetailColour).wrap());
    m_detailLabel->setGeometry(10, 38, w - 20, 52);
    m_timeLabel = Labels::make(content, "timeLabel",
                               Labels::size(11).colour(kDetailColour).align(Qt::AlignRight | Qt::AlignVCenter));
    // Right-aligned and 120 points wide, ending 10 points from the right edge: on a 320-wide
    // screen x is 190.
    m_timeLabel->setGeometry(w - 130, 92, 120, 18);

    m_line = new Hairline(content);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setGeometry(0, kLineY, w, 1);
    // Starts text-only with no article, so every label is empty until setArticle().
    showNoPic();
}

int HPContentTableViewCell::getArticleTypeWithArticle(const Articles &article)
{
    // Only the small image address decides; the big layout is never chosen here, only by an
    // explicit showBigPic().
    return article.smallImage.length() > 0 ? SmallPic : NoPic;
}

void HPContentTableViewCell::setArticle(const ArticlesPtr &article)
{
    m_article = article;
    // A null article falls to the text-only layout, and showText() fills empty texts.
    if (article && getArticleTypeWithArticle(*article) == SmallPic)
        showSmallPic();
    else
        showNoPic();
}

void HPContentTableViewCell::showText(int detailX)
{
    const int screenWidth = Window::mainScreenSize().width();
    m_titleLabel->show();
    m_detailLabel->show();
    m_timeLabel->show();
    m_bigImaegView->hide();
    m_bigImageTitile->hide();
    m_titleLabel->setText(m_article ? m_article->title : QString());
    m_detailLabel->setText(m_article ? m_article->summary : QString());
    m_timeLabel->setText(m_article ? timeAgoSinceNow(m_article->publish) : QString());
    // Keeps y and height but stretches the detail to 10 points from the right edge. With detailX
    // 113 on a 320-wide screen the width is 197; with 10 it is 300.
    m_detailLabel->setGeometry(detailX, m_detailLabel->y(), screenWidth - detailX - 10, m_detailLabel->height());
}

void HPContentTableViewCell::showNoPic()
{
    m_layout = NoPic;
    // The detail takes the picture's place, so the empty picture view goes.
    m_smallPic->hide();
    // x 10 lines the detail up with the title's left edge.
    showText(10);
}

void HPContentTableViewCell::showSmallPic()
{
    m_layout = SmallPic;
    m_smallPic->show();
    // The placeholder shows until the address loads; a null article gives an empty address.
    m_smallPic->setImageWithURL(QUrl(m_article ? m_article->smallImage : QString()),
                                Images::imageNamed(QStringLiteral("HomePage_default_small")));
    // 113 is the small picture's x of 10, plus its width of 93, plus a 10-point gap.
    showText(113);
}

void HPContentTableViewCell::showBigPic()
{
    m_layout = BigPic;
    m_titleLabel->hide();
    m_smallPic->hide();
    m_detailLabel->hide();
    m_timeLabel->hide();
    m_bigImageTitile->show();
    m_bigImaegView->show();
    // The leading space keeps the title text off the picture's left edge.
    m_bigImageTitile->setText(QStringLiteral(" %1").arg(m_article ? m_article->title : QString()));
    m_bigImaegView->setImageWithURL(QUrl(m_article ? m_article->thumbnail : QString()),
                                    Images::imageNamed(QStringLiteral("HomePage_default_big")));
}

void HPContentTableViewCell::setRow(int row)
{
    m_row = row;
    // Resets the separator's y on each call, so a reused row gets it back at kLineY.
    m_line->setGeometry(m_line->x(), kLineY, m_line->width(), 1);
    // Negative rows and the last row skip this and keep whatever visibility an earlier use left.
    if (row >= 0 && row + 1 < m_dataArray.size()) {
        const ArticlesPtr &next = m_dataArray.at(row + 1);
        const bool nextBig = next && getArticleTypeWithArticle(*next) == BigPic;
        m_line->setHidden(m_layout == BigPic || nextBig);
    }
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void HPContentTableViewCell::setHideLine(bool hide)
{
    // A later setRow() can change this visibility again; m_hideLine only records the last request.
    m_hideLine = hide;
    m_line->setHidden(hide);
}

void HPContentTableViewCell::addGesture()
{
    m_singleTap = new TapGestureRecognizer(this, [this](GestureRecognizer *) { singleTap(); });
    m_doubleTap = new TapGestureRecognizer(this, [this](GestureRecognizer *) { doubleTap(); });
    m_doubleTap->setNumberOfTapsRequired(2);
    // Because the single tap waits for the double tap to fail, a double tap never also fires
    // singleTap().
    m_singleTap->requireGestureRecognizerToFail(m_doubleTap);
}

void HPContentTableViewCell::doubleTap()
{
    Dispatch::cancelAfter(this);
    // When get() gives null, the double tap is dropped.
    if (HPContentTableViewCellDelegate *delegate = m_delegate.get())
        delegate->doubleClickBack();
}
