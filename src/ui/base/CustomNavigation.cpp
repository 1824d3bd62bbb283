/*
 * Gives a navigation stack's bar its stretched background image and a grey 18-pixel title font.
 */
#include "ui/base/CustomNavigation.h"

#include "platform/widgets/Drawing.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

void customNavigation(NavigationController *navigationController)
{
    // A null controller leaves everything unchanged.
    if (!navigationController)
        return;
    NavigationBar *bar = navigationController->navigationBar();
    // A bar that has not been laid out yet reports width 0, so the screen's width is used instead.
    const int width = bar->width() > 0 ? bar->width() : Window::mainScreenSize().width();
    // The image is scaled to cover both the bar and the status bar above it, so one picture spans
    // both.
    bar->setBackgroundImage(Drawing::scaleToSize(Images::named(QStringLiteral("index_bg_top_ios_7")),
                                                 QSizeF(width, NavigationBar::Height + Window::StatusBarHeight)),
                            BarMetrics::Default);
    QFont font;
    font.setPixelSize(18);
    // Red, green and blue are each one third, a dark grey.
    bar->setTitleTextAttributes({QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3), font});
}
