/*
 * Converts the phone's reading rate, picked by system version, to the synthesizer's scale.
 * current() chains both for the version stored in Settings.
 */
#include "common/SpeechRate.h"

#include "platform/core/Settings.h"

namespace SpeechRate {

double forSystemVersion(const QString &version)
{
    return QString::compare(version, QStringLiteral("8.0")) < 0 ? 0.15 : 0.05;
}

double onSynthesizer(double phoneRate)
{
    // Both phone rates land on 0.45: 0.15 × 3 and 0.05 × 9. Any rate from 0.1 up is tripled; a
    // lower one is multiplied by nine.
    return phoneRate >= 0.1 ? phoneRate * 3 : phoneRate * 9;
}

double current()
{
    return onSynthesizer(forSystemVersion(Settings::shared().string(Settings::SystemVersion)));
}

} // namespace SpeechRate
