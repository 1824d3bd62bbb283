/*
 * Sets up a drawer scene registered for the storyboard. Its center is the main storyboard's
 * navigation controller and its left drawer is the menu controller. Both drawer widths are capped
 * at kDrawerWidth. Drawers open only through the custom gesture mode and close by panning the
 * center view.
 */
#include "browsing/SUNViewController.h"

#include "platform/widgets/Storyboard.h"

LANYU_REGISTER_SCENE(SUNViewController)

SUNViewController::SUNViewController(QObject *parent)
    : DrawerController(parent)
{}

void SUNViewController::viewDidLoad()
{
    // The base setup runs before any child controller is placed.
    DrawerController::viewDidLoad();
    const Storyboard storyboard(QString::fromLatin1(Storyboard::Main));
    setCenterViewController(storyboard.instantiateViewControllerWithIdentifier(QStringLiteral("navigation")));
    setLeftDrawerViewController(
        storyboard.instantiateViewControllerWithIdentifier(QStringLiteral("VqMenuViewController")));
    setMaximumLeftDrawerWidth(kDrawerWidth);
    setMaximumRightDrawerWidth(kDrawerWidth);
    setOpenDrawerGestureModeMask(OpenDrawerGestureModeCustom);
    setCloseDrawerGestureModeMask(CloseDrawerGestureModePanningCenterView);
    setDrawerVisualStateBlock(parallaxVisualStateBlock(kParallaxFactor));
}
