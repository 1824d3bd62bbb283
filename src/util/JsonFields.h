#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// How the fields of the server's JSON are read, in one place. The server is
// loose about types (a number may come as text, a text as a number, a field
// as null or not at all), and each field of the app has its rule for that;
// these are the rules. A nested field is read with QJsonValue's operator[]
// (value["header"]["sessionId"]), which gives an undefined value when a level
// is missing or not an object.
namespace JsonFields {

// ---- Numbers

// A number rounded to the nearest integer, a text holding a whole number
// (blanks around it allowed), or a Boolean (0 or 1); anything else (missing,
// null, "3.7", "12abc", a number past the 64-bit range) 0.
qint64 number(const QJsonValue &value);
// As a text's integerValue reads it: numbers truncated (saturating), texts by
// their leading integer ("12abc" 12, " -3" -3), Booleans 0 or 1; anything
// else 0.
qint64 integerValue(const QJsonValue &value);
// The leading integer of a text (blanks and a sign allowed); 0 when none.
qint64 integerValue(const QString &text);
// number(), cut to 32 bits, as its decimal text.
QString int32Text(const QJsonValue &value);
// A whole number: a JSON number without a fraction in the range number()
// reads, or a text that number() reads; none for anything else (missing,
// null, a Boolean, 3.7, "12abc", a number past the 64-bit range).
std::optional<qint64> wholeNumber(const QJsonValue &value);

// ---- Flags

// A Boolean as the phone platform reads one: true and false as they are; a
// number when it is not 0; a text when, after leading blanks (spaces and
// tabs), one sign and leading zeros, it goes on with Y, y, T, t or a digit
// 1 to 9 ("YES", "true", " +007"); anything else false ("no", "false", "0",
// "", null, missing, an array).
bool flag(const QJsonValue &value);

// ---- Texts (a "no text" answer is a null QString)

// A JSON text; anything else is no text.
QString text(const QJsonValue &value);
// A JSON text; a JSON null is the empty text; anything else is no text.
QString nullSafeText(const QJsonValue &value);
// A whole number as its digits (any other number "0"); otherwise
// nullSafeText().
QString numberText(const QJsonValue &value);
// A JSON text, or a number or Boolean as its text ("12", "1.5", "true");
// anything else is no text.
QString scalarText(const QJsonValue &value);
// No text only when the field is missing: a present field always gives a
// text, scalarText() or else the empty text (null, array, object).
QString presentText(const QJsonValue &value);
// An identifier: a JSON text, a whole number as its digits (any other
// number as its text), a Boolean as "1" or "0"; anything else no text.
QString idText(const QJsonValue &value);

} // namespace JsonFields
