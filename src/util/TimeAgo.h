#pragma once

#include <QDateTime>
#include <QString>

// How old a date is, as a short Chinese text ("刚刚", "1小时前", "昨天",
// "3 天前"…), from the Gregorian calendar difference between two dates.

// The calendar difference from the earlier to the later of two dates, in the
// units year, month, week, day, hour, minute and second together (so days are
// what is left after whole weeks, weeks what is left after whole months…).
struct DateDifference
{
    qint64 years = 0;
    qint64 months = 0;
    qint64 weeks = 0;
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
};
DateDifference dateDifference(const QDateTime &a, const QDateTime &b);

// The age of date measured against other (order does not matter). With
// numericDates the "one unit" words become numbers ("1天前" for "昨天").
QString timeAgoSinceDate(const QDateTime &date, const QDateTime &other, bool numericDates);
QString timeAgoSinceDate(const QDateTime &date, const QDateTime &other);
// The class form: the age of date against now.
QString timeAgoSinceDate(const QDateTime &date);
QString timeAgoSinceNow(const QDateTime &date);

// The short form ("3天", "5分", "0秒"), no space between number and unit.
QString shortTimeAgoSinceDate(const QDateTime &date, const QDateTime &other);
QString shortTimeAgoSinceDate(const QDateTime &date);
QString shortTimeAgoSinceNow(const QDateTime &date);

// Filling a format: "%@" becomes the plural suffix of value, then "%%d" the
// value ("%%d %@天前" with 3 gives "3 天前").
QString logicLocalizedStringFromFormat(const QString &format, qint64 value);
// The plural suffix: empty except for Russian and Ukrainian ("_" or "__").
// localization defaults to the app's own, which is Chinese.
QString getLocaleFormatUnderscoresWithValue(double value, const QString &localization = QStringLiteral("zh-Hans"));
