#pragma once

#include <QString>

class TessioBaseViewController;

// What a listening screen says when its text ended unread because the speech
// service is out of reach (SpeechSynthesizer::finishedUnavailable()), so that
// a reader does not take it for the end of the article: the reading page and
// the read-later reader show it in their failure HUD.
namespace SpeechUnavailable {

// How long the HUD stays: long enough to be read over the control the
// reader has just tapped.
inline constexpr double kHudSeconds = 2.0;

QString text();
void showHUD(TessioBaseViewController *screen);

} // namespace SpeechUnavailable
