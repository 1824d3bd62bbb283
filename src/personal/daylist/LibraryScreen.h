#pragma once

#include <QString>

#include <functional>

class QPushButton;
class TableView;
class TessioBaseViewController;

// What the reader's library screens (collections, history, read later,
// notes) set up alike.
namespace LibraryScreen {

// A plain table over the whole screen, under the bar (top inset 64), with a
// clear ground and no separators, above the screen's background.
TableView *makeTable(TessioBaseViewController *screen);

// The bar's 27 x 27 point delete-all button ("boardside_btn_delete").
QPushButton *makeDeleteAllButton(std::function<void()> clicked);

// The themed picture of the empty state.
void setEmptyImage(TessioBaseViewController *screen, const QString &imageName);
// Shows the empty state above the list, or hides it.
void showEmptyState(TessioBaseViewController *screen, bool empty);

} // namespace LibraryScreen
