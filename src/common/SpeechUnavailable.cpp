/*
 * Supplies the unavailable-speech message and shows it in a screen's failure HUD for kHudSeconds.
 * A null screen shows nothing.
 */
#include "common/SpeechUnavailable.h"

#include "ui/base/TessioBaseViewController.h"
#include "ui/hud/MRVTQCustomHUD.h"

namespace SpeechUnavailable {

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
