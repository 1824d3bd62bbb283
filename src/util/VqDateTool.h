#pragma once

#include <QDateTime>
#include <QString>

// Server times: text "yyyyMMddHHmmss" in the reader's local time zone.
// Always the Gregorian calendar and ASCII digits, whatever the reader's locale,
// so request time stamps and parsed publish times never depend on settings.
// Patterns use Qt's date-format letters (y M d H m s match the usual ones).
class VqDateTool
{
public:
    static constexpr const char *serverFormat = "yyyyMMddHHmmss";

    // The current local time as server text.
    static QString createNowDateTime();
    // The date of a server time text; an invalid QDateTime when the text does
    // not match the pattern exactly (14 digits, a real calendar date).
    static QDateTime StringToDate(const QString &text);
    // The date written with the pattern in local time; a null text for an
    // invalid date.
    static QString formatDate(const QDateTime &date, const QString &formatString);
    // The relative age text of a server time; a null text when it does not parse.
    static QString createErlierDate(const QString &text);
    // Parses server text and writes it again with another pattern; null when
    // it does not parse.
    static QString paseDateTime(const QString &text, const QString &formatString);
};
