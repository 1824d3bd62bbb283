#include "util/StringTools.h"

#include "util/JsonFields.h"

QJsonValue StringTools::parseNullString(const QJsonValue &value)
{
    if (value.isNull())
        return QJsonValue(QString(""));
    return value;
}

QString StringTools::textOf(const QJsonValue &value)
{
    return JsonFields::nullSafeText(value);
}
