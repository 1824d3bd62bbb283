#pragma once

#include <QJsonValue>
#include <QString>

// Null-safe values from JSON.
class StringTools
{
public:
    // "" for a JSON null, else the value unchanged (an absent value stays absent).
    static QJsonValue parseNullString(const QJsonValue &value);
    // JsonFields::nullSafeText(), under the name the reading page still uses;
    // it goes with the page's last call.
    static QString textOf(const QJsonValue &value);
};
