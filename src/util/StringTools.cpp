/*
 * Maps a JSON null to an empty string; other values pass through.
 */
#include "util/StringTools.h"

QJsonValue StringTools::parseNullString(const QJsonValue &value)
{
    if (value.isNull())
        return QJsonValue(QString(""));
    return value;
}
