/*
 * Lays out a theme row: a 16 px title on the left and a square mark at the right edge, both placed
 * again from the content view's size.
 */
#include "personal/settingmenu/ThemeSettingTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"

namespace {

constexpr int kInset = 15;
constexpr int kMarkSide = 20;

} // namespace

ThemeSettingTableViewCell::ThemeSettingTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    resize(375, 44);
    m_titleLabel = new Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = m_titleLabel->font();
    font.setPixelSize(16);
    m_titleLabel->setFont(font);
    m_selectedImageView = new ImageView(contentView());
    m_selectedImageView->setObjectName(QStringLiteral("selectedImageView"));
    m_selectedImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
}

void ThemeSettingTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRect content = contentView()->rect();
    // For a 375 × 44 content view, the mark sits at x 375 - 15 - 20 = 340, y (44 - 20) / 2 = 12,
    // and the title is 375 - 45 - 20 = 310 px wide; qMax keeps that width at 0 below 65 px.
    m_selectedImageView->setGeometry(content.width() - kInset - kMarkSide, (content.height() - kMarkSide) / 2,
                                     kMarkSide, kMarkSide);
    m_titleLabel->setGeometry(kInset, 0, qMax(0, content.width() - 3 * kInset - kMarkSide), content.height());
}
