#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"
#include "ui/theme/BSThemeManager.h"

#include <QTest>

#include <memory>

// A shown phone window with the given root screen.
inline std::unique_ptr<Window> showInWindow(ViewController *root)
{
    return showWindow(root);
}

// Switches the theme and waits until the change is announced (the first
// switch to the night theme unpacks it first).
inline bool switchTheme(const QString &id)
{
    BSThemeManager::shareThemeManager()->changeTheme(id);
    return QTest::qWaitFor([&] { return BSThemeManager::shareThemeManager()->themeId() == id; }, 10000);
}
