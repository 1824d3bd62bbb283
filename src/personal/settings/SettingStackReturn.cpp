/*
 * Looks through a navigation stack for the scan web page. When it finds one, it pops to the first
 * screen without animation. If that screen is a SideMenuContainer whose left controller is a
 * ScoreGoodsCityOpener, it calls openScoreGoodsCity. It returns true after any pop, whether or not
 * that menu was found.
 */
#include "personal/settings/SettingStackReturn.h"

#include "common/SideMenuContainer.h"
#include "platform/widgets/NavigationController.h"
#include "ui/SceneNames.h"

#include <QPointer>

#include <algorithm>

namespace SettingStackReturn {

namespace {

// Screens are their scene's class, so the scene id names the class.
bool isWebPage(const ViewController *screen)
{
    return screen && QLatin1String(screen->metaObject()->className()) == SceneName::MRScanWebViewController;
}

} // namespace

bool returnToStore(NavigationController *stack)
{
    if (!stack)
        return false;
    const QList<ViewController *> screens = stack->viewControllers();
    if (screens.isEmpty() || std::none_of(screens.cbegin(), screens.cend(), isWebPage))
        return false;
    // Held in a QPointer, so a first screen destroyed during the pop reads as null in the cast
    // below.
    const QPointer<ViewController> first = screens.first();
    stack->popToRootViewController(false);
    if (auto *container = dynamic_cast<SideMenuContainer *>(first.data())) {
        if (auto *menu = dynamic_cast<ScoreGoodsCityOpener *>(container->leftViewController()))
            menu->openScoreGoodsCity();
    }
    return true;
}

} // namespace SettingStackReturn
