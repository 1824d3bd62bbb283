#pragma once

#include <QString>
#include <QStringList>

// Every image the screens ask the theme for, by name. The theme looks each
// asked name up here and warns of one it does not list, so a screen's new
// picture is listed before it ships; the night package holds every listed
// name at each scale the app supports (1x, 2x and 3x), which a test checks,
// because the night lookup at 1x has no fallback.
namespace ThemeImageNames {

// The names the night package must hold.
const QStringList &all();
// Names asked only by day (the night screens show a colour there instead).
const QStringList &dayOnly();
bool isListed(const QString &name);

} // namespace ThemeImageNames
