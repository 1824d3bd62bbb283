/*
 * Keeps the platform page control's indicators drawn as 12 by 2 bars with square corners.
 * updateImage reapplies that size and radius after construction and after every change of page,
 * page count or stored pixmap, and after each mouse release, so the bar layout follows whatever
 * the base class does on those calls.
 */
#include "browsing/carousel/TessioCustomPageControl.h"

TessioCustomPageControl::TessioCustomPageControl(QWidget *parent)
    : PageControl(parent)
{
    setObjectName(QStringLiteral("TessioCustomPageControl"));
    updateImage();
}

void TessioCustomPageControl::setCurrentPage(int page)
{
    PageControl::setCurrentPage(page);
    updateImage();
}

void TessioCustomPageControl::setNumberOfPages(int pages)
{
    PageControl::setNumberOfPages(pages);
    updateImage();
}

void TessioCustomPageControl::setImageNormal(const QPixmap &image)
{
    m_imageNormal = image;
    updateImage();
}

void TessioCustomPageControl::setImageHithted(const QPixmap &image)
{
    m_imageHithted = image;
    updateImage();
}

void TessioCustomPageControl::updateImage()
{
    setIndicatorSize(kIndicatorSize);
    setIndicatorCornerRadius(0);
}

void TessioCustomPageControl::mouseReleaseEvent(QMouseEvent *event)
{
    PageControl::mouseReleaseEvent(event);
    updateImage();
}
