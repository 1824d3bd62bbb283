#include "personal/daylist/DaySections.h"

#include "util/VqDateTool.h"

QString dayListDayText(const QDateTime &time)
{
    return VqDateTool::formatDate(time, QStringLiteral("yyyy-MM-dd"));
}
