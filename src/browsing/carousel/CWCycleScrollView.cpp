/*
 * Shows an endless carousel with only three image views side by side in a scroll view three widths
 * wide. The centre view, at offset w, holds the current picture and the side views hold its
 * wrapped neighbours. When a scroll reaches either edge, the current page moves by one, all three
 * views are rebuilt and the offset returns to the centre. A tap on the scroll view reports the
 * current picture to the delegate as a 0-based index. The caption and the page indicator follow
 * the current page.
 */
#include "browsing/carousel/CWCycleScrollView.h"

#include "browsing/carousel/TessioCustomPageControl.h"
#include "platform/widgets/Gestures.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"

#include <QUrl>

namespace {

constexpr int kCaptionHeight = 34;

// Inverts the flag: takes false makes the widget let mouse events pass through.
void setTakesTouches(QWidget *widget, bool takes)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

} // namespace

// The caption bar and its label span the screen width along the carousel's bottom, hidden until
// there are captions. The page indicator's last move puts it at x w/2 - 50 (137 for 375) and y h -
// 12. The scroll view ignores taps until pictures arrive.
CWCycleScrollView::CWCycleScrollView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWCycleScrollView"));
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    const int screenWidth = Window::mainScreenSize().width();

    m_backGroundScrollView = new ScrollView(this);
    m_backGroundScrollView->setObjectName(QStringLiteral("cycleScrollView"));
    m_backGroundScrollView->setGeometry(0, 0, w, h);
    m_backGroundScrollView->setShowsHorizontalScrollIndicator(false);
    m_backGroundScrollView->setShowsVerticalScrollIndicator(false);
    m_backGroundScrollView->setContentSize(QSizeF(3.0 * w, h));
    m_backGroundScrollView->setPagingEnabled(true);
    m_backGroundScrollView->setDelegate(this);
    m_backGroundScrollView->setBackgroundColor(Qt::transparent);

    m_backgroundView = new QWidget(this);
    m_backgroundView->setObjectName(QStringLiteral("cycleCaptionBackground"));
    m_backgroundView->setGeometry(0, h - kCaptionHeight, screenWidth, kCaptionHeight);
    m_backgroundView->hide();

    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("cycleCaption"));
    m_titleLabel->setGeometry(0, h - kCaptionHeight, screenWidth, kCaptionHeight);
    m_titleLabel->setAutoFillBackground(false);
    m_titleLabel->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 204); color: white;"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(16);
    m_titleLabel->setFont(font);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->hide();

    m_pageControl = new TessioCustomPageControl(this);
    m_pageControl->setGeometry(screenWidth - 100, h - 60, 100, 20);
    setTakesTouches(m_pageControl, false);
    m_pageControl->move(w / 2 - 50, h / 2 - 10); // centred on the carousel
    m_pageControl->setNumberOfPages(1);
    m_pageControl->setCurrentPage(0);
    m_pageControl->move(m_pageControl->x(), h - 12);

    new TapGestureRecognizer(m_backGroundScrollView, [this](GestureRecognizer *) { clickImageView(); });
    setTakesTouches(m_backGroundScrollView, false);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Other types only store the value. The static type also hides the indicator and caption and turns
// off scrolling and paging.
void CWCycleScrollView::setType(int type)
{
    m_type = type;
    if (type != StaticImage)
        return;
    m_pageControl->hide();
    m_titleLabel->hide();
    m_backgroundView->hide();
    setTakesTouches(m_backGroundScrollView, true);
    m_backGroundScrollView->setScrollEnabled(false);
    m_backGroundScrollView->setPagingEnabled(false);
    m_backGroundScrollView->setBackgroundColor(Qt::transparent);
}

// Always restarts at the first picture. For a static image the scroll view takes the first image's
// width.
void CWCycleScrollView::setCycleWithImageSArray(const QVariantList &images, const QStringList &titles)
{
    m_currentPage = 1;
    setTakesTouches(m_backGroundScrollView, true);
    if (m_type == StaticImage && !images.isEmpty()) {
        const int w0 = images.first().value<QImage>().width();
        m_backGroundScrollView->setGeometry(0, 0, w0, height());
        m_backGroundScrollView->setContentSize(QSizeF(3.0 * w0, height()));
    }
    m_titlesArray = titles;
    m_totalImagesArray = images;
    if (!titles.isEmpty()) {
        m_backgroundView->show();
        m_titleLabel->show();
        m_titleLabel->setText(titles.first());
    }
    m_pageControl->setNumberOfPages(int(images.size()));
    resetScrollView();
}

// Wraps by one step only: with 5 pictures, 0 gives 5, 6 gives 1, and 3 stays 3.
int CWCycleScrollView::getPageWithNumber(int number) const
{
    const int count = int(m_totalImagesArray.size());
    if (number == 0)
        return count;
    if (number == count + 1)
        return 1;
    return number;
}

// Converts to 0-based indices: page 1 of 5 gives {4, 0, 1}, and with a single picture all three
// are 0.
void CWCycleScrollView::getCurrentImagesIndexArray()
{
    m_currentImgesIndexArray = {getPageWithNumber(m_currentPage - 1) - 1, m_currentPage - 1,
                                getPageWithNumber(m_currentPage + 1) - 1};
}

// Sorted by x, so the list is always left, centre, right whatever order the children have.
QList<ImageView *> CWCycleScrollView::imageViews() const
{
    QList<ImageView *> views =
        m_backGroundScrollView->contentView()->findChildren<ImageView *>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(views.begin(), views.end(), [](ImageView *a, ImageView *b) { return a->x() < b->x(); });
    return views;
}

// With no pictures the old views stay. Each view shows a placeholder while its address loads.
void CWCycleScrollView::resetScrollView()
{
    if (m_totalImagesArray.isEmpty())
        return;
    // Views are replaced, never reused: a picture still loading for an old
    // view can never show in a new one.
    for (ImageView *view : imageViews())
        delete view;
    getCurrentImagesIndexArray();
    const int w = m_backGroundScrollView->width();
    const int h = m_backGroundScrollView->height();
    const QImage placeholder = ::Images::imageNamed(QStringLiteral("HomePage_default_big"));
    for (int i = 0; i < 3; ++i) {
        auto *view = new ImageView(m_backGroundScrollView->contentView());
        view->setObjectName(QStringLiteral("cycleImage%1").arg(i));
        view->setGeometry(i * w, 0, w, h);
        view->setContentMode(ImageView::ContentMode::ScaleToFill);
        const QVariant picture = m_totalImagesArray.value(m_currentImgesIndexArray.at(i));
        switch (m_type) {
        case ImageUrls:
            view->setImageWithURL(QUrl(picture.toString()), placeholder);
            break;
        case Images:
        case StaticImage:
            view->setImage(picture.value<QImage>());
            break;
        default:
            break;
        }
        view->show();
    }
    // Back to the centre view. This offset lies strictly between 0 and 2w, so the scroll callback
    // it triggers returns without paging.
    m_backGroundScrollView->setContentOffset(QPointF(w, 0));
}

void CWCycleScrollView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView != m_backGroundScrollView || m_totalImagesArray.isEmpty())
        return;
    const qreal x = scrollView->contentOffset().x();
    const qreal w = scrollView->width();
    // Only reaching a side view pages: with 5 pictures on page 5, reaching the right view gives
    // page 6, which wraps to 1.
    if (x >= 2 * w)
        m_currentPage = getPageWithNumber(m_currentPage + 1);
    else if (x <= 0)
        m_currentPage = getPageWithNumber(m_currentPage - 1);
    else
        return;
    if (m_currentPage < 1 || m_currentPage > m_totalImagesArray.size())
        return;
    m_pageControl->setCurrentPage(m_currentPage - 1);
    if (m_currentPage - 1 < m_titlesArray.size())
        m_titleLabel->setText(m_titlesArray.at(m_currentPage - 1));
    resetScrollView();
}

// Reports only when a delegate is set and the page lies within the pictures.
void CWCycleScrollView::clickImageView()
{
    if (auto *d = delegate(); d && m_currentPage >= 1 && m_currentPage <= m_totalImagesArray.size())
        d->clickadvertisementWithIndex(m_currentPage - 1);
}
