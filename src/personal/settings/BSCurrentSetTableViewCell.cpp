/*
 * Draws one themed settings row from a map: setDic stores the map, takes the bind button's label
 * and colours from the theme, fills the icon, title and detail, then places the divider and lays
 * the row out. layoutSubviews sets the icon, title, detail and button in the content view and puts
 * the divider back on the bottom line. The row's height must therefore be set before setDic, or
 * the divider lands at the wrong height. The bind button reports to a delegate that the row does
 * not keep alive.
 */
#include "personal/settings/BSCurrentSetTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Window.h"
#include "ui/Labels.h"
#include "ui/theme/BSThemeManager.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// Looks a colour up in the current theme by its use name; setDic calls it on every fill, so a
// reused row picks up a theme change.
QColor colour(const char *use)
{
    return BSThemeManager::getColorWithColorUse(QLatin1String(use));
}

constexpr int kIconSize = 22;

} // namespace

// Builds the row in code; it starts without a parent.
BSCurrentSetTableViewCell *BSCurrentSetTableViewCell::loadFromNib()
{
    return new BSCurrentSetTableViewCell;
}

BSCurrentSetTableViewCell::BSCurrentSetTableViewCell(QWidget *parent)
    : TableViewCell(TableViewCellStyle::Default, identifier(), parent)
{
    setObjectName(identifier());
    m_headImage = new ImageView(contentView());
    m_headImage->setObjectName(QStringLiteral("headImage"));
    m_headImage->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_titleLabel = Labels::make(contentView(), "titleLabel", Labels::size(16));
    m_subTitleLabel = Labels::make(contentView(), "subTitleLabel", Labels::size(13));
    m_subTitleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_subButton = new QPushButton(contentView());
    m_subButton->setObjectName(QStringLiteral("subButton"));
    m_subButton->setFocusPolicy(Qt::NoFocus);
    m_subButton->hide();
    connect(m_subButton, &QPushButton::clicked, this, [this] { clickSubButton(); });
}

void BSCurrentSetTableViewCell::setDic(const QVariantMap &dic)
{
    m_dic = dic;
    m_isBind = dic.value(QStringLiteral("isBind")).toBool();
    m_cellId = dic.value(QStringLiteral("cellId")).toString();

    const QColor bindTitle = colour("BoardSide_settings_binding_textColor_nor");
    // The label follows the map's "isBind" value, though the button is hidden again a few steps
    // below.
    m_subButton->setText(m_isBind ? QStringLiteral("已绑定") : QStringLiteral("绑定"));
    m_subButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 3px; background: %1; color: %2; font-size: 13px; }"
                       " QPushButton:pressed { color: %2; }")
            .arg(colour("BoardSide_settings_binding_btn").name(QColor::HexArgb), bindTitle.name(QColor::HexArgb)));
    m_subButton->hide();
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);

    m_headImage->setImage(BSThemeManager::themeImageNamed(dic.value(QStringLiteral("imageUrl")).toString()).toImage());
    m_titleLabel->setText(dic.value(QStringLiteral("title")).toString());
    Labels::setTextColour(m_titleLabel, colour("BoardSide_settings_column_textColor_nor"));
    QString detail = dic.value(QStringLiteral("detail")).toString();
    // An empty detail on the version row falls back to "当前版本" followed by
    // QCoreApplication::applicationVersion().
    if (m_cellId == QLatin1String("checkVersion") && detail.isEmpty())
        detail = QStringLiteral("当前版本%1").arg(QCoreApplication::applicationVersion());
    m_subTitleLabel->setText(detail);
    Labels::setTextColour(m_subTitleLabel, colour("BoardSide_settings_column_tip_textColor_nor"));

    setBackgroundColor(Qt::transparent);
    placeDivider();
    layoutSubviews();
}

void BSCurrentSetTableViewCell::placeDivider()
{
    // A reused row keeps one divider. It spans the row under the indicator too.
    const int width = Window::mainScreenSize().width() - 20;
    // Any direct child exactly as wide as a divider and one pixel high counts as the old divider;
    // on a 375-pixel screen that is 355 × 1.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->width() == width && child->height() == 1)
            delete child;
    }
    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("divider"));
    m_divider->setAttribute(Qt::WA_StyledBackground);
    m_divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(colour("BoardSide_settings_div").name(QColor::HexArgb)));
    // Sits on the row's last pixel line, so a 50-pixel row puts it at y 49; raise keeps it above
    // the content view.
    m_divider->setGeometry(10, height() - 1, width, 1);
    m_divider->show();
    m_divider->raise();
}

void BSCurrentSetTableViewCell::clickSubButton()
{
    // The delegate is a plain pointer the row does not keep alive, so the delegate has to outlive
    // the row or be cleared first.
    if (m_delegate)
        m_delegate->goBind(this);
}

void BSCurrentSetTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int h = contentView()->height();
    // On a 50-pixel content view the 22-pixel icon is centred at y 14.
    m_headImage->setGeometry(15, (h - kIconSize) / 2, kIconSize, kIconSize);
    m_titleLabel->setGeometry(47, 0, 150, h);
    const int right = contentView()->width() - 5;
    // The detail begins at 200, or sooner after the title's text on a narrow
    // phone, so that "当前缓存1.25MB" fits beside the indicator.
    const int titleEnd = 47 + m_titleLabel->fontMetrics().horizontalAdvance(m_titleLabel->text()) + 12;
    // A title whose text is 64 pixels wide gives 47 + 64 + 12 = 123, so the detail starts at 123;
    // text 160 wide gives 219, and the cap of 200 applies instead.
    const int left = qMin(200, titleEnd);
    // The width is clamped at zero, so a very narrow row cannot get a negative width.
    m_subTitleLabel->setGeometry(left, 0, qMax(0, right - left), h);
    // The 60 × 26 button ends at the same right edge as the detail and is centred, at y 12 in a
    // 50-pixel row.
    m_subButton->setGeometry(right - 60, (h - 26) / 2, 60, 26);
    // Uses the same geometry as placeDivider, so a resize keeps the divider on the bottom line.
    if (m_divider)
        m_divider->setGeometry(10, height() - 1, Window::mainScreenSize().width() - 20, 1);
}
