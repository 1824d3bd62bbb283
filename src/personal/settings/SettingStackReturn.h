#pragma once

class NavigationController;

// After a login state change on the settings screen: when an in-app web page
// (the exchange store) led there, the stack goes back to its first screen at
// once, and when that screen is the side-menu container, its menu opens the
// exchange store again, now with the reader's identity.
namespace SettingStackReturn {

// True when the stack held a web page and was popped.
bool returnToStore(NavigationController *stack);

} // namespace SettingStackReturn
