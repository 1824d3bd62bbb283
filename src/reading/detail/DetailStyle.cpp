/*
 * Small helpers for colouring the reading page: palette setters for text and background colours, a
 * way to rerun a colouring function at every theme-change notification, and the page style built
 * from the current theme and the screen's width.
 */
#include "reading/detail/DetailStyle.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QPalette>

namespace DetailStyle {

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    label->setPalette(p);
}

void setBackground(QWidget *view, const QColor &color)
{
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    // A child widget does not paint its palette's Window colour unless autoFillBackground is on.
    view->setAutoFillBackground(true);
}

void followTheme(QWidget *view, const std::function<void()> &apply)
{
    apply();
    NotificationCenter::defaultCenter().addObserver(view, TQChangeThemeNotification, QVariant(),
                                                    [apply](const Notification &) { apply(); });
}

DetailPageHtml::Style pageStyle()
{
    return {BSThemeManager::shareThemeManager()->themeId(), BSThemeManager::colorStrWithColorUse(NewsContent_bg),
            BSThemeManager::colorStrWithColorUse(NewsContent_body_textColor), double(Window::mainScreenSize().width())};
}

} // namespace DetailStyle
