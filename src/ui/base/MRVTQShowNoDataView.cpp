/*
 * Builds the empty-list view in code: a picture and two centred labels stacked as one block,
 * centred vertically and laid out again at each resize.
 */
#include "ui/base/MRVTQShowNoDataView.h"

#include "platform/widgets/ImageView.h"
#include "ui/Labels.h"

#include <QLabel>

MRVTQShowNoDataView *MRVTQShowNoDataView::loadFromNib(QWidget *parent)
{
    return new MRVTQShowNoDataView(parent);
}

// The nib: a picture of 150 x 150 points with a title and a smaller subtitle
// under it, all centred, on a clear 320 x 260 view.
MRVTQShowNoDataView::MRVTQShowNoDataView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MRVTQShowNoDataView"));
    resize(320, 260);
    auto *pic = new ImageView(this);
    pic->setObjectName(QStringLiteral("pic"));
    pic->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_pic = pic;
    m_customTitle =
        Labels::make(this, "customTitle", Labels::size(16).colour(QColor(102, 102, 102)).align(Qt::AlignCenter));
    m_customSubTitle =
        Labels::make(this, "customSubTitle", Labels::size(13).colour(QColor(153, 153, 153)).align(Qt::AlignCenter));
    layoutContent();
}

void MRVTQShowNoDataView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void MRVTQShowNoDataView::layoutContent()
{
    const int w = width();
    // The block is 150 + 8 + 22 + 4 + 18 = 202 points tall; a height of 260 gives top 29, and
    // views shorter than 202 put it at the top.
    const int top = qMax(0, (height() - 150 - 8 - 22 - 4 - 18) / 2);
    if (m_pic)
        m_pic->setGeometry(w / 2 - 75, top, 150, 150);
    if (m_customTitle)
        m_customTitle->setGeometry(0, top + 158, w, 22);
    if (m_customSubTitle)
        m_customSubTitle->setGeometry(0, top + 184, w, 18);
}
