/*
 * Builds the app's home tree through AppDelegate::buildHomeTree on a fresh key window and picks
 * out its parts. These are the outer navigation controller, the side-menu container first on its
 * stack, the container's left menu, and the home first on the centre stack.
 */
#include "support/HomeTree.h"

#include "platform/widgets/ScrollView.h" // before the home, whose header names it without its definition

#include "app/AppDelegate.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/home/TQSideMenuViewController.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QTest>

namespace lanyu::test {

HomeTree::HomeTree()
{
    window = std::make_unique<Window>();
    window->makeKeyAndVisible();
    outer = qobject_cast<NavigationController *>(AppDelegate::buildHomeTree(&centre));
    // On a failed build the parts stay null and the window gets no root, so a test must check them
    // before use.
    if (!outer || !centre) {
        qWarning("the home tree was not built");
        return;
    }
    container = qobject_cast<TQSideMenuViewController *>(outer->viewControllers().value(0));
    menu = container ? container->leftViewController() : nullptr;
    home = qobject_cast<SUNSlideSwitchDemoViewController *>(centre->viewControllers().value(0));
    // The root goes on only once the parts are found; a window that is never exposed only draws a
    // warning.
    window->setRootViewController(outer);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("home window was not exposed");
}

HomeTree::~HomeTree()
{
    // The overlays on the window go with it.
    window.reset();
}

} // namespace lanyu::test
