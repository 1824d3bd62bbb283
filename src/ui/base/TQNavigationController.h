#pragma once

#include "platform/widgets/NavigationController.h"

// The app's navigation stack; the swipe-back stacks of the root and the home
// screen derive from it.
class TQNavigationController : public NavigationController
{
    Q_OBJECT
public:
    explicit TQNavigationController(ViewController *root = nullptr, QObject *parent = nullptr)
        : NavigationController(root, parent)
    {}
};
