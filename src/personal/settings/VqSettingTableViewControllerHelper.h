#pragma once

// Kept for callers of the older settings code: logging out goes through the
// login service (BSShareHelper::logout).
class VqSettingTableViewControllerHelper
{
public:
    // Does nothing.
    static void userLogout() {}
};
