#pragma once

#include <QDateTime>
#include <QString>

// One row of a query result, as the records read it: columns by name, typed.
// The store's query class implements it; records never see the database.
class ResultRow
{
public:
    virtual ~ResultRow() = default;

    virtual bool isNull(const QString &column) const = 0;
    // NULL reads as 0 or the empty text, as SQLite converts it.
    virtual qint64 int64(const QString &column) const = 0;
    virtual double real(const QString &column) const = 0;
    virtual QString text(const QString &column) const = 0;

    int int32(const QString &column) const { return static_cast<int>(int64(column)); }

    // A stored date is its seconds since 1970; NULL is no date (a null
    // QDateTime), anything else a date, so an empty text is the epoch.
    QDateTime date(const QString &column) const
    {
        if (isNull(column))
            return {};
        return QDateTime::fromMSecsSinceEpoch(qRound64(real(column) * 1000.0));
    }
};
