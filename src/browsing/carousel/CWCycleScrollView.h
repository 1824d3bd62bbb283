#pragma once

#include "browsing/carousel/TessioCustomPageControl.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/WeakDelegate.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class ImageView;

// Who hears the carousel's taps.
class CWCycleScrollViewDelegate
{
public:
    virtual ~CWCycleScrollViewDelegate() = default;
    // The 0-based index of the tapped picture.
    virtual void clickadvertisementWithIndex(int index) = 0;
};

// The advert carousel: a paging scroll view with only three image views
// (left, centre, right) that pages endlessly through any number of pictures,
// with a caption bar and a page indicator; taps are reported by picture
// index. It never advances by itself.
class CWCycleScrollView : public QWidget, public ScrollViewDelegate
{
    Q_OBJECT
public:
    // Display types: pictures as addresses (4), as images (8), or one static
    // image (16). Any other type shows no pictures.
    enum Type { ImageUrls = 4, Images = 8, StaticImage = 16 };

    explicit CWCycleScrollView(const QRect &frame, QWidget *parent = nullptr);

    int type() const { return m_type; }
    // Set before the pictures; type 16 also sets up one static picture.
    void setType(int type);

    // Replaces the pictures (address texts for type 4, QImage for 8 and 16)
    // and captions, and shows the first picture.
    void setCycleWithImageSArray(const QVariantList &images, const QStringList &titles);

    CWCycleScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CWCycleScrollViewDelegate *delegate) { m_delegate.set(delegate); }

    ScrollView *backGroundScrollView() const { return m_backGroundScrollView; }
    void setBackGroundScrollView(ScrollView *scrollView) { m_backGroundScrollView = scrollView; }

    // The carousel never moves by itself: these do nothing.
    void startAutocycle() {}
    void startAutoRoll() {}
    void stopAutoCycle() {}
    void reStartAutoCycle() {}

    // The picture in the centre, from 1.
    int currentPage() const { return m_currentPage; }
    TessioCustomPageControl *pageControl() const { return m_pageControl; }
    QLabel *titleLabel() const { return m_titleLabel; }
    // The picture indices of the left, centre and right views.
    QList<int> currentImgesIndexArray() const { return m_currentImgesIndexArray; }
    // The three image views, left to right (empty before any picture).
    QList<ImageView *> imageViews() const;

    void resetScrollView();
    void getCurrentImagesIndexArray();
    // Wraps a page number around the pictures: 0 is the last, count + 1 the first.
    int getPageWithNumber(int number) const;
    void clickImageView();

    // ScrollViewDelegate
    void scrollViewDidScroll(ScrollView *scrollView) override;

private:
    QStringList m_titlesArray;
    QVariantList m_totalImagesArray;
    QList<int> m_currentImgesIndexArray;
    int m_currentPage = 1;
    QPointer<TessioCustomPageControl> m_pageControl;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_backgroundView;
    int m_type = 0;
    WeakDelegate<CWCycleScrollViewDelegate> m_delegate;
    QPointer<ScrollView> m_backGroundScrollView;
};
