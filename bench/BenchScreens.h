#pragma once

#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "ui/base/TessioBaseViewController.h"

namespace bench {

// The app has shown screens before the one measured: the base screen's
// first-time costs (background picture, fonts) are paid here, outside the
// figures.
inline void warmBaseScreen(NavigationController *nav, Window &window, const QString &text)
{
    auto *warm = new TessioBaseViewController;
    warm->setTitle(QStringLiteral("首页"));
    nav->pushViewController(warm, false);
    auto *words = new Label(text, warm->view());
    words->setGeometry(0, 100, 375, 40);
    words->show();
    window.repaint();
    nav->popViewController(false);
}

} // namespace bench
