#pragma once

#include <QJsonValue>
#include <QString>

// Null-safe values from JSON.
class StringTools
{
public:
    // "" for a JSON null, else the value unchanged (an absent value stays absent).
    static QJsonValue parseNullString(const QJsonValue &value);
};
