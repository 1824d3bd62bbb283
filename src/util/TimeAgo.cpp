#include "util/TimeAgo.h"

#include <cmath>

namespace {
// The largest n with step(from, n) <= to, starting from an estimate.
template <typename Step> qint64 wholeSteps(const QDateTime &from, const QDateTime &to, qint64 estimate, Step step)
{
    qint64 n = estimate < 0 ? 0 : estimate;
    while (n > 0 && step(from, n) > to)
        --n;
    while (step(from, n + 1) <= to)
        ++n;
    return n;
}
} // namespace

DateDifference dateDifference(const QDateTime &a, const QDateTime &b)
{
    DateDifference d;
    if (!a.isValid() || !b.isValid())
        return d;
    const QDateTime from = (a <= b ? a : b).toLocalTime();
    const QDateTime to = (a <= b ? b : a).toLocalTime();

    // Months are added to the start as one count so that a day clamped at a
    // month's end is clamped once (31 January plus one month is 28/29 February).
    const qint64 monthGuess =
        qint64(to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    const qint64 months =
        wholeSteps(from, to, monthGuess, [](const QDateTime &f, qint64 n) { return f.addMonths(int(n)); });
    const QDateTime afterMonths = from.addMonths(int(months));
    const qint64 days = wholeSteps(afterMonths, to, afterMonths.date().daysTo(to.date()),
                                   [](const QDateTime &f, qint64 n) { return f.addDays(n); });
    const qint64 seconds = afterMonths.addDays(days).secsTo(to);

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
    const QString language = localization.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language != QLatin1String("ru") && language != QLatin1String("uk"))
        return {};
    const qint64 k = qint64(std::floor(value));
    const qint64 y = k % 10;
    const qint64 xy = k % 100;
    if (y == 0 || y > 4 || (xy >= 11 && xy <= 14))
        return {};
    if (y >= 2 && y <= 4 && (xy < 10 || xy > 20))
        return QStringLiteral("_");
    if (y == 1 && xy != 11)
        return QStringLiteral("__");
    return {};
}

QString logicLocalizedStringFromFormat(const QString &format, qint64 value)
{
    QString text = format;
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
    if (d.hours == 1)
        return QStringLiteral("1小时前");
    if (d.minutes >= 2)
        return fill("%%d %@分钟前", d.minutes);
    if (d.minutes == 1)
        return QStringLiteral("1分钟前");
    // Under a minute but not a moment: counted in seconds, never as minutes.
    if (d.seconds >= 3)
        return fill("%%d %@秒前", d.seconds);
    return QStringLiteral("刚刚");
}

QString timeAgoSinceDate(const QDateTime &date, const QDateTime &other)
{
    return timeAgoSinceDate(date, other, false);
}

QString timeAgoSinceDate(const QDateTime &date)
{
    return timeAgoSinceDate(date, QDateTime::currentDateTime(), false);
}

QString timeAgoSinceNow(const QDateTime &date)
{
    return timeAgoSinceDate(date, QDateTime::currentDateTime(), false);
}

QString shortTimeAgoSinceDate(const QDateTime &date, const QDateTime &other)
{
    const DateDifference d = dateDifference(date, other);
    const auto fill = [](const char *format, qint64 n) {
        return logicLocalizedStringFromFormat(QString::fromUtf8(format), n);
    };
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
    return shortTimeAgoSinceDate(date, QDateTime::currentDateTime());
}

QString shortTimeAgoSinceNow(const QDateTime &date)
{
    return shortTimeAgoSinceDate(date, QDateTime::currentDateTime());
}
