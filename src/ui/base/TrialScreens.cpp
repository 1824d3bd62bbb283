/*
 * Passes the three trial controllers to LANYU_REGISTER_SCENE and gives two of them their
 * viewDidLoad: a translucent bar, and a HUD with a fixed text.
 */
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "ui/base/HomePageSubjectViewController.h"
#include "ui/base/MRBaseViewController.h"
#include "ui/base/TestViewController.h"

LANYU_REGISTER_SCENE(MRBaseViewController)
LANYU_REGISTER_SCENE(TestViewController)
LANYU_REGISTER_SCENE(HomePageSubjectViewController)

void TestViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // A controller outside a navigation controller leaves its bar untouched.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTranslucent(true);
}

void HomePageSubjectViewController::viewDidLoad()
{
    TessioBaseViewController::viewDidLoad();
    showHUDWith(1, QStringLiteral("测试"));
}
