/*
 * Wraps the root screen in a new navigation stack, sets it on a new key window, and reports
 * whether that window got exposed before QTest's wait ran out.
 */
#include "ShownStack.h"

#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QTest>

namespace lanyu::test {

bool showInStack(ViewController *root, std::unique_ptr<Window> &window, QPointer<NavigationController> &nav,
                 QSize screen)
{
    nav = new NavigationController(root);
    window = std::make_unique<Window>(screen.isEmpty() ? Window::defaultScreenSize() : screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    return QTest::qWaitForWindowExposed(window.get());
}

} // namespace lanyu::test
