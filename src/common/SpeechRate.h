#pragma once

#include <QString>

// The pace at which the app reads news aloud. The phone app chose its rate by
// the system's version: 0.15 when the version text orders before "8.0" (a
// plain text comparison, so "10.0" counts as older), else 0.05. The phone's
// scale changed with 8.0, and both rates are the same steady news-reading
// pace, a little slower than normal. The synthesizer takes the platform's
// scale (0.5 normal), on which that pace is 0.45.
namespace SpeechRate {

// The phone's rate for a system version.
double forSystemVersion(const QString &version);
// A phone rate on the synthesizer's scale.
double onSynthesizer(double phoneRate);
// The synthesizer's rate for the system the settings name ("systemVersion").
double current();

} // namespace SpeechRate
