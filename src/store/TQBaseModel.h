#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

class ResultRow;

// Root of the plain records; it holds nothing.
class TQBaseModel
{
public:
    virtual ~TQBaseModel() = default;
};

// Root of the records that have a table of their own.
class TQDbBaseModel : public TQBaseModel
{
public:
    // The base record is never stored, so a row gives none; stored records
    // hide this with their own.
    static std::shared_ptr<TQDbBaseModel> getModelFromRs(const ResultRow &) { return nullptr; }

    // Runs one statement, with bound arguments, on a connection of its own to
    // the store's database file; true when it ran.
    bool tq_executeUpdate(const QString &sql, const QVariantList &arguments) const;
};
