#pragma once

#include <memory>

class NavigationController;
class SUNSlideSwitchDemoViewController;
class TQSideMenuViewController;
class ViewController;
class Window;

namespace lanyu::test {

// The home tree as the start-up builds it (storyboard scenes, swipe-back
// stacks), on a key window that exists before the home loads: what the
// reader sees, the home's night veil over the whole window included.
struct HomeTree
{
    HomeTree();
    ~HomeTree();
    HomeTree(const HomeTree &) = delete;
    HomeTree &operator=(const HomeTree &) = delete;

    std::unique_ptr<Window> window;
    TQSideMenuViewController *container = nullptr;
    ViewController *menu = nullptr;
    SUNSlideSwitchDemoViewController *home = nullptr;
    NavigationController *centre = nullptr;
    NavigationController *outer = nullptr;
};

} // namespace lanyu::test
