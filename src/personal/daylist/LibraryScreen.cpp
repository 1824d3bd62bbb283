/*
 * Sets up what the library screens share: a full-screen table under the bar, the bar's delete-all
 * button, and the empty-state view shown over the table.
 */
#include "personal/daylist/LibraryScreen.h"

#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/theme/BSThemeManager.h"

#include <QPushButton>

namespace LibraryScreen {

TableView *makeTable(TessioBaseViewController *screen)
{
    const QSize size = Window::mainScreenSize();
    auto *table = new TableView(TableViewStyle::Plain, screen->view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, size.width(), size.height());
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // The 64-point top inset, paired with a -64 offset, puts the first row just under the bar at
    // rest, while scrolled rows can still move up into that area.
    table->setContentInset({64, 0, 0, 0});
    table->setContentOffset(QPointF(0, -64));
    // Lowered among the view's children so the background draws below the table; screens without a
    // background skip this.
    if (QWidget *background = screen->baseBackGroundImageView())
        background->lower();
    table->show();
    return table;
}

QPushButton *makeDeleteAllButton(std::function<void()> clicked)
{
    // The button is created without a parent; the caller places it.
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("deleteAllButton"));
    button->setFixedSize(27, 27);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    const QPixmap image = BSThemeManager::themeImageNamed(QStringLiteral("boardside_btn_delete"));
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(27, 27));
    // The button is the connection's context, so the callback is dropped when the button is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [clicked = std::move(clicked)] { clicked(); });
    return button;
}

void setEmptyImage(TessioBaseViewController *screen, const QString &imageName)
{
    if (ImageView *image = screen->noContentImage())
        image->setImage(BSThemeManager::themeImageNamed(imageName).toImage());
}

void showEmptyState(TessioBaseViewController *screen, bool empty)
{
    if (!empty) {
        screen->hidenNOContentView();
        return;
    }
    screen->showNoContentView();
    // Raised so the empty state draws above the table, which would otherwise cover it.
    if (QWidget *view = screen->noContentView())
        view->raise();
}

} // namespace LibraryScreen
