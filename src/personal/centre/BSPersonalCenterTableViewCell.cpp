/*
 * Builds and fills one personal-centre row. The constructor creates the icon and title inside the
 * content view, and the divider on the cell itself. setDic stores the row map, loads the named
 * image and sets the title. It also takes the divider and title colours from the current theme, so
 * calling it again after a theme change recolours the row. layoutSubviews centres the icon
 * vertically and lets the title fill the rest of the content view to its right.
 */
#include "personal/centre/BSPersonalCenterTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "ui/theme/BSThemeManager.h"

#include <QPalette>

namespace {

constexpr int kIconSide = 22;
constexpr int kInset = 15;
constexpr int kTitleLeft = 52;
constexpr int kLineInset = 10;

} // namespace

BSPersonalCenterTableViewCell::BSPersonalCenterTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    // A starting size only: the table gives the row its real geometry, and layoutSubviews works
    // from whatever size the cell has by then.
    resize(375, 50);
    m_headImage = new ImageView(contentView());
    m_headImage->setObjectName(QStringLiteral("headImage"));
    m_headImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_title = new Label(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    QFont font = m_title->font();
    font.setPixelSize(16);
    m_title->setFont(font);
    // The divider spans the row under the disclosure indicator too: the
    // cell's, not the narrower content view's.
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAutoFillBackground(true);
}

void BSPersonalCenterTableViewCell::setDic(const QVariantMap &dic)
{
    m_dic = dic;
    m_headImage->setImage(Images::named(dic.value(QStringLiteral("image")).toString()).toImage());
    m_title->setText(dic.value(QStringLiteral("name")).toString());
    setBackgroundColor(Qt::transparent);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::Window, BSThemeManager::getColorWithColorUse(BoardSide_person_div));
    m_line->setPalette(linePalette);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText,
                          BSThemeManager::getColorWithColorUse(BoardSide_person_column_textColor_nor));
    m_title->setPalette(titlePalette);
}

void BSPersonalCenterTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRect content = contentView()->rect();
    // With a 50-high content view the icon sits at y = (50 - 22) / 2 = 14.
    m_headImage->setGeometry(kInset, (content.height() - kIconSide) / 2, kIconSide, kIconSide);
    // qMax keeps the title's width from going negative when the content view is narrower than the
    // title's left edge of 52.
    m_title->setGeometry(kTitleLeft, 0, qMax(0, content.width() - kTitleLeft), content.height());
    // Measured against the cell's own size, not the content view's; raise keeps the one-pixel rule
    // drawn above the cell's other children.
    m_line->setGeometry(kLineInset, height() - 1, width() - 2 * kLineInset, 1);
    m_line->raise();
}
