#pragma once

#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/menu/BSMenuBottomView.h"
#include "browsing/menu/BSMenuViewController.h"
#include "common/BSMenuUserLoginStatusView.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/UserDefaults.h"

namespace lanyu::test {

// The home tree's newcomer guides count as seen for this app version, so
// that none lies over the home a test drives.
inline void markHomeGuidesSeen()
{
    for (const char *key : {BSMenuViewController::kGuideVersionKey, SUNSlideSwitchDemoViewController::kGuideVersionKey})
        UserDefaults::standard().setInteger(CheckVersionHelper::appVersion(), QLatin1String(key));
}

} // namespace lanyu::test
