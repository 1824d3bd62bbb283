#pragma once

#include <QString>

// Day and night for screen tests and galleries.
namespace lanyu::test {

// Changes the app's theme and waits until it is in place.
bool switchTheme(const QString &themeId);

// The QtTest data of a gallery shown by day and by night: a "theme" column
// with the rows "day" ("0") and "night" ("1").
void addThemeRows();

// "_day" or "_night", for screenshot names.
QString themeSuffix(const QString &themeId);

} // namespace lanyu::test
