#pragma once

#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Scenes.h"
#include "platform/widgets/Window.h"
#include "support/ScreenDriver.h"
#include "support/ShownStack.h"
#include "ui/base/TessioBaseViewController.h"

#include <QPointer>

#include <memory>

namespace pages {

// The scene pushed by id over a base screen on a navigation stack in a new
// key window (of the default phone screen when screenSize is empty), as the
// settings screen opens it; null unless it came on screen.
template <typename Screen>
Screen *pushScene(QLatin1String scene, std::unique_ptr<Window> &window, QPointer<NavigationController> &nav,
                  QSize screenSize = QSize())
{
    if (!lanyu::test::showInStack(new TessioBaseViewController, window, nav, screenSize))
        return nullptr;
    auto *screen = qobject_cast<Screen *>(Scenes::push(nav, scene));
    if (!screen || !lanyu::test::waitFor([&] { return nav->topViewController() == screen && screen->isOnScreen(); }))
        return nullptr;
    return screen;
}

} // namespace pages
