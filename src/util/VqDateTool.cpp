/*
 * Converts between server time text and QDateTime values. StringToDate refuses anything but
 * fourteen ASCII digits, parses them with serverFormat on the Gregorian calendar and returns local
 * time. formatDate writes through the C locale. createErlierDate and paseDateTime chain that parse
 * with timeAgoSinceNow or formatDate.
 */
#include "util/VqDateTool.h"

#include "platform/core/Clock.h"
#include "util/TimeAgo.h"

#include <QCalendar>
#include <QLocale>

namespace {
bool isFourteenAsciiDigits(const QString &text)
{
    if (text.size() != 14)
        return false;
    for (QChar c : text) {
        // Only '0' to '9' pass; full-width and other-script digits are refused here.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

QString VqDateTool::createNowDateTime()
{
    return formatDate(Clock::now(), QString::fromLatin1(serverFormat));
}

QDateTime VqDateTool::StringToDate(const QString &text)
{
    // Qt's parser accepts one-digit fields and other digits; the server
    // pattern is exactly fourteen ASCII digits.
    if (!isFourteenAsciiDigits(text))
        return {};
    const QDateTime date = QDateTime::fromString(text, QString::fromLatin1(serverFormat), QCalendar());
    // Fourteen digits can still name no real date, such as month 13 or 30 February, and then the
    // parse is invalid.
    if (!date.isValid())
        return {};
    return date.toLocalTime();
}

QString VqDateTool::formatDate(const QDateTime &date, const QString &formatString)
{
    if (!date.isValid())
        return {};
    // The C locale gives fixed ASCII digits; QCalendar() is Gregorian.
    return QLocale::c().toString(date.toLocalTime(), formatString, QCalendar());
}

QString VqDateTool::createErlierDate(const QString &text)
{
    const QDateTime date = StringToDate(text);
    if (!date.isValid())
        return {};
    return timeAgoSinceNow(date);
}

QString VqDateTool::paseDateTime(const QString &text, const QString &formatString)
{
    // An unparsable text gives an invalid date, which formatDate turns into a null text.
    return formatDate(StringToDate(text), formatString);
}
