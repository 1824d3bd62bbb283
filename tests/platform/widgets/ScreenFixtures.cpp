/*
 * Wraps a root controller in a shown window and waits for exposure; failure only warns.
 */
#include "ScreenFixtures.h"

#include <QTest>

std::unique_ptr<Window> showWindow(ViewController *root)
{
    auto window = std::make_unique<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("test window was not exposed");
    return window;
}
