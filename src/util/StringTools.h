#pragma once

#include <QJsonValue>
#include <QString>

// Null-safe values from JSON.
class StringTools
{
public:
    // "" for a JSON null, else the value unchanged (an absent value stays absent).
    static QJsonValue parseNullString(const QJsonValue &value);
    // The text of a JSON value for a record's text field: "" for null, absent
    // and non-text values.
    static QString textOf(const QJsonValue &value);
};
