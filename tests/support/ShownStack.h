#pragma once

#include <QPointer>
#include <QSize>

#include <memory>

class NavigationController;
class ViewController;
class Window;

namespace lanyu::test {

// Shows root at the bottom of a new navigation stack in a new phone window
// made key, as the app shows a screen with its stack; true once the window
// is on screen. An empty screen size is the default phone screen.
bool showInStack(ViewController *root, std::unique_ptr<Window> &window, QPointer<NavigationController> &nav,
                 QSize screen = QSize());

} // namespace lanyu::test
