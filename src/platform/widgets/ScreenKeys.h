#pragma once

class QKeyEvent;
class QWidget;

// The scroll keys of a phone window that no focused widget took (none has
// the focus, as after a click on a list; or the focused one left them
// unused) move the screen shown: what the wheel would move at most of the
// window. The window is sampled at points spread over it; at each, the
// topmost widget there (as a mouse press would hit it) and its parents are
// looked up, as a wheel turn goes up them, for the nearest scroll view that
// can move vertically, or a web view that scrolls its own page (such as the
// exchange store), whichever comes first. The one found at most points is
// the target: the list or page that fills the screen, not a tab strip, a
// covered screen or a pager's page off the screen; none when nothing can
// move there (an alert covering the window).
//
// A scroll view takes the key as ScrollView::scrollForKey() does. A web view
// is given the focus and the key, so the page scrolls as it does for its
// own keys, and later keys go to it directly.
namespace ScreenKeys {
// True when the key moved something.
bool route(QWidget *window, const QKeyEvent *key);
// The scroll view or web view the keys move; null for none.
QWidget *targetIn(QWidget *window);
} // namespace ScreenKeys
