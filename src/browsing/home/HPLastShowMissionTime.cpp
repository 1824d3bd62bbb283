/*
 * Decides once per local calendar day whether the home's task reminder may show, by comparing
 * today's text with the day stored in user defaults.
 */
#include "browsing/home/HPLastShowMissionTime.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"

#include <QDate>

QString HPLastShowMissionTime::getCurrentCalendar() const
{
    const QDate today = Clock::today();
    // The fields are padded with blanks, so month 3 becomes " 3"; the text only ever has to equal
    // itself on a later call.
    return QString::asprintf("%4d-%2d-%2d", today.year(), today.month(), today.day());
}

bool HPLastShowMissionTime::isShowMissionAlert() const
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QLatin1String(kDateKey);
    const QString today = getCurrentCalendar();
    if (defaults.containsKey(key) && defaults.stringForKey(key) == today)
        return false;
    // Today is stored before answering, so every later call on the same day answers false.
    defaults.setObject(today, key);
    defaults.synchronize();
    return true;
}
