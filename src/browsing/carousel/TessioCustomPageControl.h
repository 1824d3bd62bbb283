#pragma once

#include "platform/widgets/PageControl.h"

#include <QPixmap>

// The advert carousel's page indicator: the platform control with its
// indicators drawn as 12 x 2 bars.
class TessioCustomPageControl : public PageControl
{
    Q_OBJECT
public:
    static constexpr QSizeF kIndicatorSize{12, 2};

    explicit TessioCustomPageControl(QWidget *parent = nullptr);

    void setCurrentPage(int page);
    void setNumberOfPages(int pages);

    // Kept only: the indicators are not drawn with them.
    QPixmap imageNormal() const { return m_imageNormal; }
    void setImageNormal(const QPixmap &image);
    QPixmap imageHithted() const { return m_imageHithted; }
    void setImageHithted(const QPixmap &image);

    // Lays the indicators out as bars.
    void updateImage();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_imageNormal;
    QPixmap m_imageHithted;
};
