/*
 * Builds the drawer home once its view loads: the navigation scene in the centre, the menu scene
 * as left drawer, drawer widths, gesture masks and the parallax trailing.
 */
#include "browsing/home/SUNViewController.h"

#include "platform/widgets/Scenes.h"
#include "platform/widgets/Storyboard.h"
#include "ui/SceneNames.h"

LANYU_REGISTER_SCENE(SUNViewController)

SUNViewController::SUNViewController(QObject *parent)
    : DrawerController(parent)
{}

void SUNViewController::viewDidLoad()
{
    DrawerController::viewDidLoad();
    setCenterViewController(Scenes::make(SceneName::navigation));
    setLeftDrawerViewController(Scenes::make(SceneName::VqMenuViewController));
    setMaximumLeftDrawerWidth(kDrawerWidth);
    // A right width is set though no right drawer is given.
    setMaximumRightDrawerWidth(kDrawerWidth);
    setOpenDrawerGestureModeMask(OpenDrawerGestureModeCustom);
    setCloseDrawerGestureModeMask(CloseDrawerGestureModePanningCenterView);
    setDrawerVisualStateBlock(parallaxVisualStateBlock(kParallaxFactor));
}
