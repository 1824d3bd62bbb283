/*
 * Reads loosely typed server JSON fields as integers, flags and texts, each function with its own
 * rule for numbers, strings, Booleans, null and missing values. The functions keep no state, and
 * some build on others, such as the JSON integerValue on the text one and presentText on
 * scalarText.
 */
#include "util/JsonFields.h"

#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace JsonFields {

qint64 number(const QJsonValue &value)
{
    // A number past the 64-bit range gives 0, not a wrapped value.
    if (value.isDouble() && !(std::abs(value.toDouble()) < 9.2e18))
        return 0;
    return value.toVariant().toLongLong();
}

qint64 integerValue(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    // Only ASCII 0-9 extend the prefix: " -3x" trims to "-3x" and gives -3, while a lone "-" fails
    // to convert and gives 0.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    return QStringView(t).left(end).toLongLong();
}

qint64 integerValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        // Saturate instead of overflowing.
        return qint64(std::clamp(d, -9.2e18, 9.2e18));
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return integerValue(value.toString());
    return 0;
}

QString int32Text(const QJsonValue &value)
{
    return QString::number(value.toVariant().toInt());
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The range number() reads; toInteger() gives the default for a fraction.
        if (!(std::abs(value.toDouble()) < 9.2e18))
            return std::nullopt;
        const qint64 whole = value.toInteger(0);
        // toInteger(0) gives 0 for a fraction, which the double tells apart from a real zero: 3.7
        // gives 0 with a non-zero double, so none.
        if (whole == 0 && value.toDouble() != 0)
            return std::nullopt;
        return whole;
    }
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 whole = value.toVariant().toLongLong(&ok);
    return ok ? std::optional<qint64>(whole) : std::nullopt;
}

bool flag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (!value.isString())
        return false;
    const QString text = value.toString();
    qsizetype i = 0;
    // Only tabs and Unicode space separators are skipped, so a leading newline stops here and the
    // text is false; " +007" skips the blank, the sign and the zeros, and ends true on 7.
    while (i < text.size() && (text.at(i) == u'\t' || text.at(i).category() == QChar::Separator_Space))
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i == text.size())
        return false;
    const char16_t c = text.at(i).unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString text(const QJsonValue &value)
{
    return value.toString();
}

QString nullSafeText(const QJsonValue &value)
{
    // An empty but non-null text keeps a JSON null apart from the null QString that other types
    // give.
    return value.isNull() ? QString(QLatin1String("")) : value.toString();
}

QString numberText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : nullSafeText(value);
}

QString scalarText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return {};
}

QString presentText(const QJsonValue &value)
{
    if (value.isUndefined())
        return {};
    const QString text = scalarText(value);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 9e15 a double holds whole numbers exactly, so they print as plain digits, while
        // 1.5 or 1e20 take QVariant's text.
        if (d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return value.toVariant().toString();
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

} // namespace JsonFields
