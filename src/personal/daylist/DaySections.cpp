#include "personal/daylist/DaySections.h"

#include "util/VqDateTool.h"

#include <ctime>

QString dayListDayText(const QDateTime &time)
{
    return VqDateTool::formatDate(time, QStringLiteral("yyyy-MM-dd"));
}

QString DayListDayTexts::dayOf(qint64 msecsSinceEpoch)
{
    // Qt converts the times from 1970 on with the C library's localtime_r
    // (before 1970 it applies no daylight time): the same local date.
    constexpr qint64 kFastUntil = 7258118400000LL; // 2200-01-01
    if (msecsSinceEpoch < 0 || msecsSinceEpoch >= kFastUntil)
        return dayListDayText(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch));
    const std::time_t seconds = std::time_t(msecsSinceEpoch / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return dayListDayText(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch));
    const int date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    auto found = m_byDate.constFind(date);
    if (found == m_byDate.constEnd())
        found = m_byDate.insert(date, dayListDayText(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)));
    return *found;
}
