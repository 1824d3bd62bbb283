/*
 * Builds a fixed 320 by 187 headline slider. It has a paging scroll view with one picture per item
 * laid side by side, and a translucent strip over its bottom 20 points that holds the current
 * title and page indicator. setSliderArray() creates or reuses picture views by tag and loads each
 * picture, compressing it to the cell size when it arrives. Scrolling then updates the title and
 * indicator from the page under the offset.
 */
#include "browsing/rows/NewsSliderCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "util/VqImageTool.h"

#include <QUrl>

#include <cmath>

NewsSliderCell::NewsSliderCell(TableViewCellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("NewsSliderCell"));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    resize(kWidth, kHeight);
    QWidget *content = contentView();

    m_newsSliderScroll = new ScrollView(content);
    m_newsSliderScroll->setObjectName(QStringLiteral("newsSliderScroll"));
    m_newsSliderScroll->setGeometry(0, 0, kWidth, kHeight);
    m_newsSliderScroll->setPagingEnabled(true);
    m_newsSliderScroll->setBounces(false);
    m_newsSliderScroll->setShowsHorizontalScrollIndicator(false);
    // With this cell as delegate, scrolling calls scrollViewDidScroll below.
    m_newsSliderScroll->setDelegate(this);

    auto *strip = new QWidget(content);
    strip->setObjectName(QStringLiteral("titleStrip"));
    // y 167 is kHeight 187 minus the strip's 20 points.
    strip->setGeometry(0, 167, kWidth, 20);
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(170, 170, 170, 153)); // light grey at 0.6
    strip->setPalette(stripPalette);

    m_titleLabel = new Label(content);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The title takes the left 210 points; the indicator takes x 240 to 320 on the right.
    m_titleLabel->setGeometry(0, 167, 210, 20);
    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(titlePalette);

    m_pageControl = new PageControl(content);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setGeometry(240, 167, 80, 20);
}

ImageView *NewsSliderCell::imageViewWithTag(int tag) const
{
    return m_imageViews.value(tag);
}

void NewsSliderCell::setSliderArray(const QList<Advertisement> &items)
{
    m_sliderArray = items;
    const QImage placeholder = Images::imageNamed(QStringLiteral("main_loading"));
    for (int i = 0; i < items.size(); ++i) {
        const int tag = kImageTagBase + i;
        // Views made by an earlier call are reused, so a shorter list leaves the extra views from
        // a longer one on the scroll view.
        QPointer<ImageView> view = m_imageViews.value(tag);
        if (!view) {
            view = new ImageView(m_newsSliderScroll->contentView());
            view->setObjectName(QStringLiteral("sliderImage%1").arg(tag));
            // Item i sits at x 320 times i: the third item (i 2, tag 102) is at x 640.
            view->setGeometry(kWidth * i, 0, kWidth, kHeight);
            view->show();
            m_imageViews.insert(tag, view);
        }
        ImageView *target = view;
        view->setImageWithURL(QUrl(items.at(i).imageUrl), placeholder, [target](const QImage &image, const QUrl &) {
            // A failed load leaves the placeholder showing.
            if (!image.isNull())
                target->setImage(VqImageTool::imageCompressForSize(image, QSize(kWidth, kHeight)));
        });
    }
    if (!items.isEmpty())
        m_titleLabel->setText(items.first().title);
    // The content is one cell width per item, so paging lands on whole pictures: 3 items give a
    // width of 960.
    m_newsSliderScroll->setContentSize(QSizeF(items.size() * kWidth, kHeight));
    m_pageControl->setNumberOfPages(int(items.size()));
}

void NewsSliderCell::scrollViewDidScroll(ScrollView *scrollView)
{
    // floor keeps an offset partway to the next page on the current one: x 480 gives page 1.
    const int page = int(std::floor(scrollView->contentOffset().x() / kWidth));
    // Offsets past either end (or an empty slider) name no item.
    if (page < 0 || page >= m_sliderArray.size())
        return;
    m_titleLabel->setText(m_sliderArray.at(page).title);
    m_pageControl->setCurrentPage(page);
}
