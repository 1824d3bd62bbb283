#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/Finger.h"
#include "support/ThemeSwitch.h"

#include <memory>

// A shown phone window with the given root screen.
inline std::unique_ptr<Window> showInWindow(ViewController *root)
{
    return showWindow(root);
}
