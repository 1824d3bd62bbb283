#pragma once

#include "platform/widgets/PageControl.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TableViewCell.h"
#include "store/Advertisement.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>

class ImageView;

// A headline slider row, 320 by 187 points: pictures paged sideways with the
// title of the picture on screen and a page indicator on a strip at the
// bottom.
class NewsSliderCell : public TableViewCell, public ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 187;
    static constexpr int kImageTagBase = 100;

    explicit NewsSliderCell(TableViewCellStyle style = TableViewCellStyle::Default,
                            const QString &reuseIdentifier = QStringLiteral("NewsSliderCell"),
                            QWidget *parent = nullptr);

    ScrollView *newsSliderScroll() const { return m_newsSliderScroll; }
    QLabel *titleLabel() const { return m_titleLabel; }
    PageControl *pageControl() const { return m_pageControl; }

    const QList<Advertisement> &sliderArray() const { return m_sliderArray; }
    // One picture per item (its imageUrl) on the scroll view, the first
    // item's title shown. Picture views are kept by position and reused.
    void setSliderArray(const QList<Advertisement> &items);
    // The picture view made for position i (tag 100 + i), if any.
    ImageView *imageViewWithTag(int tag) const;

    // ScrollViewDelegate: the title and indicator follow the page.
    void scrollViewDidScroll(ScrollView *scrollView) override;

private:
    QPointer<ScrollView> m_newsSliderScroll;
    QPointer<QLabel> m_titleLabel;
    QPointer<PageControl> m_pageControl;
    QList<Advertisement> m_sliderArray;
    QHash<int, QPointer<ImageView>> m_imageViews;
};
