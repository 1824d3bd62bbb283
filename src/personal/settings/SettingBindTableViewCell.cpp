/*
 * Builds a bind row in code: a logo, a title above a detail, and a flat button laid exactly over
 * the bind background image. setIsBind only switches that image to its highlighted state. A press
 * goes to goBind, which tells the delegate if one is set.
 */
#include "personal/settings/SettingBindTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"

#include <QPushButton>

SettingBindTableViewCell::SettingBindTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("SettingBindTableViewCell"), parent)
{
    setObjectName(QStringLiteral("SettingBindTableViewCell"));
    m_logoImageView = new ImageView(contentView());
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_bindBackgroundImageView = new ImageView(contentView());
    m_bindBackgroundImageView->setObjectName(QStringLiteral("bindBackgroundImageView"));
    m_titleLabel = new Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_detailLabel = new Label(contentView());
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_bindButton = new QPushButton(contentView());
    m_bindButton->setObjectName(QStringLiteral("bindButton"));
    m_bindButton->setFlat(true);
    m_bindButton->setFocusPolicy(Qt::NoFocus);
    connect(m_bindButton, &QPushButton::clicked, this, [this] { goBind(); });
}

void SettingBindTableViewCell::setLogoImage(const QImage &image)
{
    // Kept so that logoImage() can return it.
    m_logoImage = image;
    m_logoImageView->setImage(image);
}

void SettingBindTableViewCell::setIsBind(bool bound)
{
    m_isBind = bound;
    m_bindBackgroundImageView->setHighlighted(bound);
}

void SettingBindTableViewCell::goBind()
{
    if (m_delegate)
        m_delegate->goBind(this);
}

void SettingBindTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int h = contentView()->height();
    const int w = contentView()->width();
    // In a 60-pixel row the 30-pixel logo sits at y 15. The title and detail split the height in
    // halves, inset 4 pixels from the top and bottom, and leave 150 pixels at the right for the
    // bind area.
    m_logoImageView->setGeometry(15, (h - 30) / 2, 30, 30);
    m_titleLabel->setGeometry(55, 4, w - 150, h / 2 - 4);
    m_detailLabel->setGeometry(55, h / 2, w - 150, h / 2 - 4);
    m_bindBackgroundImageView->setGeometry(w - 80, (h - 28) / 2, 65, 28);
    // The button copies the background's geometry, so it has to be placed after the background.
    m_bindButton->setGeometry(m_bindBackgroundImageView->geometry());
}
