#pragma once

// A phone's buttons take no keyboard focus. On a desktop a clicked Qt button
// keeps the focus, shows a focus frame and presses again at Space, which
// should scroll the screen. So every button of the application
// (QAbstractButton, as it is polished before it first shows) is reached by
// Tab alone (Qt::TabFocus), and so is the platform's Switch: a click leaves
// the focus where it was. A button made to take no focus keeps that.
//
// Qt also hands the focus on by itself, to the first widget Tab reaches:
// when a window becomes active with none focused, and when the focused
// widget hides (a page popped while its web view had the focus). Such a
// widget would then take the reader's next Space. So a widget reached by
// Tab alone keeps the focus only when the reader's own Tab (or Shift+Tab,
// or Left and Right from a tabbed-to button, which move along the buttons)
// brought it there; otherwise it gives it up at once, and the keys go to
// the window (which scrolls the screen shown, see Window). A button the
// reader tabbed to takes Space, as any Qt button on the desktop (Return
// presses a dialog's default button only); the other scroll keys go on to
// the scroll view around it.
//
// Qt's own dialogs (QFileDialog, QMessageBox…: a widget whose window is a
// QDialog) are left as Qt makes them: their default button keeps the focus
// the dialog gives it, and a click focuses a button.
//
// Installed by the first Window.
namespace ButtonFocus {
void ensureInstalled();
} // namespace ButtonFocus
