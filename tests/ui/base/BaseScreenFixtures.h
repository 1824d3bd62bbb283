#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"

#include <QTest>

#include <memory>

// A shown phone window with the given root screen.
inline std::unique_ptr<Window> showInWindow(ViewController *root)
{
    auto window = std::make_unique<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("test window was not exposed");
    return window;
}

// Switches the theme and waits until the change is announced (the first
// switch to the night theme unpacks it first).
inline bool switchTheme(const QString &id)
{
    BSThemeManager::shareThemeManager()->changeTheme(id);
    return QTest::qWaitFor([&] { return BSThemeManager::shareThemeManager()->themeId() == id; }, 10000);
}
