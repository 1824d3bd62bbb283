#pragma once

#include <QString>

// The once-a-day gate of the home's task reminder. Keeps the day it last
// let the reminder through in user defaults.
class HPLastShowMissionTime
{
public:
    static constexpr const char *kDateKey = "HPLastShowMissionTimeDateString";

    // Today in the local calendar as "%4d-%2d-%2d" (padded with blanks, not zeros).
    QString getCurrentCalendar() const;
    // True at most once per calendar day: the first call of a day stores the
    // day and answers true; any stored text other than today's counts as
    // another day.
    bool isShowMissionAlert() const;
};
