/*
 * Registers the source-list navigation scene with the storyboard and builds it with no root
 * screen.
 */
#include "app/SourceListNavigationViewController.h"

#include "platform/widgets/Storyboard.h"

LANYU_REGISTER_SCENE(SourceListNavigationViewController)

SourceListNavigationViewController::SourceListNavigationViewController(QObject *parent)
    : NavigationController(nullptr, parent)
{}
