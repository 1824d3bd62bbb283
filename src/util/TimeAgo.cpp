/*
 * Computes the calendar difference between two moments and turns it into relative-age Chinese
 * text. dateDifference orders the two inputs and puts them in local time. It then counts whole
 * months and then whole days by stepping the wall-clock fields through wholeSteps, and keeps the
 * rest as seconds. The text functions pick the largest nonzero unit and fill its format through
 * logicLocalizedStringFromFormat, which inserts the plural suffix and then the number. The
 * overloads without a second date measure against Clock::now().
 */
#include "util/TimeAgo.h"

#include "platform/core/Clock.h"

#include <cmath>

namespace {
// Wall-clock moments compared field by field: the calendar steps below work
// on dates and times of day, as a calendar does, and convert to a real
// instant only once at the end.
bool notAfter(const QDate &d1, const QTime &t1, const QDate &d2, const QTime &t2)
{
    // Equal date and time count as not after, so a step that lands exactly on the end is a whole
    // step.
    return d1 < d2 || (d1 == d2 && t1 <= t2);
}

// The largest n >= 0 with step(n) not after (date, time), from an estimate.
template <typename Step>
qint64 wholeSteps(const QDate &date, const QTime &time, const QTime &fromTime, qint64 estimate, Step step)
{
    // Negative estimates start at zero. The first loop walks down while step(n) overshoots, and
    // the second climbs while step(n+1) still fits. Example from 31 Jan 10:00 to 28 Feb 09:00: the
    // estimate is 1, but addMonths(1) is 28 Feb at 10:00, which is after 09:00, so n becomes 0 and
    // step(1) still does not fit.
    qint64 n = estimate < 0 ? 0 : estimate;
    while (n > 0 && !notAfter(step(n), fromTime, date, time))
        --n;
    while (notAfter(step(n + 1), fromTime, date, time))
        ++n;
    return n;
}
} // namespace

DateDifference dateDifference(const QDateTime &a, const QDateTime &b)
{
    DateDifference d;
    // An invalid input gives an all-zero difference, which timeAgoSinceDate shows as "刚刚" and
    // shortTimeAgoSinceDate as "0秒".
    if (!a.isValid() || !b.isValid())
        return d;
    // Both ends go to local time, so the calendar fields are the reader's own.
    const QDateTime from = (a <= b ? a : b).toLocalTime();
    const QDateTime to = (a <= b ? b : a).toLocalTime();
    const QDate fromDate = from.date();
    const QTime fromTime = from.time();
    const QDate toDate = to.date();
    const QTime toTime = to.time();

    // Months are added to the start as one count so that a day clamped at a
    // month's end is clamped once (31 January plus one month is 28/29 February).
    const qint64 monthGuess = qint64(toDate.year() - fromDate.year()) * 12 + toDate.month() - fromDate.month();
    const qint64 months =
        wholeSteps(toDate, toTime, fromTime, monthGuess, [&](qint64 n) { return fromDate.addMonths(int(n)); });
    const QDate afterMonths = fromDate.addMonths(int(months));
    // The day estimate is the plain date distance from afterMonths. It drops by one when the end's
    // time of day is earlier than the start's.
    const qint64 days = wholeSteps(toDate, toTime, fromTime, afterMonths.daysTo(toDate),
                                   [&](qint64 n) { return afterMonths.addDays(n); });
    // What is left is under a day, counted on the wall clock like the rest.
    const qint64 seconds = qMax<qint64>(
        0, QDateTime(afterMonths.addDays(days), fromTime, Qt::UTC).secsTo(QDateTime(toDate, toTime, Qt::UTC)));

    // Example: 14 months and 10 days give years 1, months 2, weeks 1, days 3.
    d.years = months / 12;
    d.months = months % 12;
    d.weeks = days / 7;
    d.days = days % 7;
    d.hours = seconds / 3600;
    d.minutes = seconds % 3600 / 60;
    d.seconds = seconds % 60;
    return d;
}

QString getLocaleFormatUnderscoresWithValue(double value, const QString &localization)
{
    // Only the language before the first '-' or '_' counts, so "ru-RU" and "uk_UA" give "ru" and
    // "uk". The default "zh-Hans" returns empty at once.
    const QString language = localization.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language != QLatin1String("ru") && language != QLatin1String("uk"))
        return {};
    const qint64 k = qint64(std::floor(value));
    const qint64 y = k % 10;
    const qint64 xy = k % 100;
    // Last digit 0 or 5–9, or last two digits 11–14, give no suffix. For example, 12 and 25 are
    // empty.
    if (y == 0 || y > 4 || (xy >= 11 && xy <= 14))
        return {};
    // Example: 23 has y 3 and xy 23, so it gives "_".
    if (y >= 2 && y <= 4 && (xy < 10 || xy > 20))
        return QStringLiteral("_");
    // Example: 21 has y 1 and xy 21, so it gives "__"; 1 does too.
    if (y == 1 && xy != 11)
        return QStringLiteral("__");
    return {};
}

QString logicLocalizedStringFromFormat(const QString &format, qint64 value)
{
    QString text = format;
    // This uses the default localization, so "%@" is removed and, for example, "%%d%@天" with 5
    // becomes "5天".
    text.replace(QLatin1String("%@"), getLocaleFormatUnderscoresWithValue(double(value)));
    text.replace(QLatin1String("%%d"), QString::number(value));
    return text;
}

QString timeAgoSinceDate(const QDateTime &date, const QDateTime &other, bool numericDates)
{
    const DateDifference d = dateDifference(date, other);
    const auto fill = [](const char *format, qint64 n) {
        return logicLocalizedStringFromFormat(QString::fromUtf8(format), n);
    };
    // The checks run from the largest unit down and the first nonzero unit wins. For example, 1
    // year 11 months reads "去年".
    if (d.years >= 2)
        return fill("%%d %@年前", d.years);
    if (d.years == 1)
        return numericDates ? QStringLiteral("1年前") : QStringLiteral("去年");
    if (d.months >= 2)
        return fill("%%d %@月前", d.months);
    if (d.months == 1)
        return numericDates ? QStringLiteral("1月前") : QStringLiteral("上个月");
    if (d.weeks >= 2)
        return fill("%%d %@周前", d.weeks);
    if (d.weeks == 1)
        return numericDates ? QStringLiteral("1 周前") : QStringLiteral("上周");
    if (d.days >= 2)
        return fill("%%d %@天前", d.days);
    if (d.days == 1)
        return numericDates ? QStringLiteral("1天前") : QStringLiteral("昨天");
    if (d.hours >= 2)
        return fill("%%d %@小时前", d.hours);
    // Hours and minutes have no word form, so numericDates does not change them.
    if (d.hours == 1)
        return QStringLiteral("1小时前");
    if (d.minutes >= 2)
        return fill("%%d %@分钟前", d.minutes);
    if (d.minutes == 1)
        return QStringLiteral("1分钟前");
    // Under a minute but not a moment: counted in seconds, never as minutes.
    if (d.seconds >= 3)
        return fill("%%d %@秒前", d.seconds);
    // Under three seconds, including zero, reads as "刚刚".
    return QStringLiteral("刚刚");
}

QString timeAgoSinceDate(const QDateTime &date, const QDateTime &other)
{
    return timeAgoSinceDate(date, other, false);
}

QString timeAgoSinceDate(const QDateTime &date)
{
    return timeAgoSinceDate(date, Clock::now(), false);
}

QString timeAgoSinceNow(const QDateTime &date)
{
    // This behaves exactly like timeAgoSinceDate(date): word forms, measured against Clock::now().
    return timeAgoSinceDate(date, Clock::now(), false);
}

QString shortTimeAgoSinceDate(const QDateTime &date, const QDateTime &other)
{
    const DateDifference d = dateDifference(date, other);
    const auto fill = [](const char *format, qint64 n) {
        return logicLocalizedStringFromFormat(QString::fromUtf8(format), n);
    };
    // The short form has no one-unit words. It falls through to seconds, so a zero difference
    // gives "0秒".
    if (d.years >= 1)
        return fill("%%d%@年", d.years);
    if (d.months >= 1)
        return fill("%%d%@月", d.months);
    if (d.weeks >= 1)
        return fill("%%d%@星期", d.weeks);
    if (d.days >= 1)
        return fill("%%d%@天", d.days);
    if (d.hours >= 1)
        return fill("%%d%@小时", d.hours);
    if (d.minutes >= 1)
        return fill("%%d%@分", d.minutes);
    return fill("%%d%@秒", d.seconds);
}

QString shortTimeAgoSinceDate(const QDateTime &date)
{
    return shortTimeAgoSinceDate(date, Clock::now());
}

QString shortTimeAgoSinceNow(const QDateTime &date)
{
    return shortTimeAgoSinceDate(date, Clock::now());
}
