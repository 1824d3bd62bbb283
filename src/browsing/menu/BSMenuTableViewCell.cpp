/*
 * Shows one side-menu row. The constructor places a 22-point icon at x 24 and a 16-pixel title
 * from x 60 in a 44-high content view. setItem fills both from a BSMenuItem, keeps the item and
 * its identifiter for selection handling, and applies the theme's text colour on every call.
 */
#include "browsing/menu/BSMenuTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/Label.h"
#include "ui/theme/BSThemeManager.h"

BSMenuTableViewCell *BSMenuTableViewCell::loadFromNib()
{
    return new BSMenuTableViewCell;
}

BSMenuTableViewCell::BSMenuTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, QLatin1String(kReuseIdentifier), parent)
{
    setObjectName(QLatin1String(kReuseIdentifier));
    resize(250, 44);
    m_headImage = new ImageView(contentView());
    m_headImage->setObjectName(QStringLiteral("headImage"));
    m_headImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_headImage->setGeometry(24, 11, 22, 22);
    m_titleLabel = new Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(60, 0, 180, 44);
    QFont font = m_titleLabel->font();
    font.setPixelSize(16);
    m_titleLabel->setFont(font);
}

void BSMenuTableViewCell::setItem(const std::optional<BSMenuItem> &item)
{
    // An empty optional resets the stored item to a default BSMenuItem, but the icon, title and
    // cellID from the previous item stay as they were.
    m_item = item.value_or(BSMenuItem());
    setBackgroundColor(Qt::transparent);
    if (item) {
        // Names starting with "BoardSide" are looked up among bundled images; anything else is
        // loaded as a URL.
        if (item->imgUrl.startsWith(QLatin1String("BoardSide")))
            m_headImage->setImage(Images::named(item->imgUrl).toImage());
        else
            m_headImage->setImageWithURL(QUrl(item->imgUrl));
        m_titleLabel->setText(item->menuName);
        m_cellID = item->identifiter;
    }
    // This runs on every call, so a reused cell takes the text colour of the theme current when it
    // is filled.
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, BSThemeManager::getColorWithColorUse(BoardSide_textColor_nor));
    m_titleLabel->setPalette(pal);
}
