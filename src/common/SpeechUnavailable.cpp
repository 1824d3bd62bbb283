#include "common/SpeechUnavailable.h"

#include "ui/base/TessioBaseViewController.h"
#include "ui/hud/MRVTQCustomHUD.h"

namespace SpeechUnavailable {

namespace {

// Long enough to be read over the control the reader has just tapped.
constexpr double kHudSeconds = 2.0;

} // namespace

QString text()
{
    return QStringLiteral("语音服务暂不可用");
}

void showHUD(TessioBaseViewController *screen)
{
    if (screen)
        screen->showHUDWith(MRVTQCustomHUD::Failure, text(), kHudSeconds);
}

} // namespace SpeechUnavailable
