#pragma once

#include "store/SqliteDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class VqDBManager;

// What every table class shares: a connection of its own on the manager's
// file (opened on first use, closed with the object), the creation of its
// table with up to four retries per run, and bringing a table that exists
// with other columns to the class's own.
class VqTableHelper
{
public:
    virtual ~VqTableHelper() = default;
    VqTableHelper(const VqTableHelper &) = delete;
    VqTableHelper &operator=(const VqTableHelper &) = delete;

    // Creates the table when the database lacks it: logs "<name>表已经存在"
    // when it exists, "<name>表创建失败" for each failed attempt. A table that
    // exists without some of the class's columns gets them added; one whose
    // key differs (or, for classes that say so, any that lacks a column) is
    // rebuilt: made anew, keeping what can be copied of its rows.
    void createDataBase();

    VqDBManager &manager() const { return m_manager; }
    SqliteDatabase &db() { return m_db; }

protected:
    explicit VqTableHelper(VqDBManager &manager);

    virtual QString tableName() const = 0;
    virtual QString createStatement() const = 0;
    // Failed CREATE statements of this class in this run; never reset.
    virtual std::atomic<qint64> &failureCounter() const = 0;
    // Right after the CREATE statement succeeded.
    virtual void didCreateTable() {}
    // After the table was found, made or given up on.
    virtual void afterCreateDataBase() {}
    // Statements that add columns of later versions to the table, run after
    // its CREATE statement when the class's columns are worked out.
    virtual QStringList laterColumnStatements() const { return {}; }
    // Whether a table lacking some columns is rebuilt rather than given them.
    virtual bool rebuildsWhenColumnsAreMissing() const { return false; }
    // Fills the rebuilt table from the old one (named oldTable), in the
    // columns both have: by default the rows, the first of an id winning.
    virtual void copyIntoRebuiltTable(const QString &oldTable, const QStringList &commonColumns);
    // Stores 1 under the user-defaults key of a table's version.
    static void storeTableVersion(const char *key);
    // The version stored under that key; 0 when none is.
    static qint64 storedTableVersion(const char *key);
    // Drops the class's own table (its fixed name, never a caller's text).
    QString dropStatement() const;

private:
    struct Column;
    // The class's columns, from its statements run on an empty database.
    QList<Column> expectedColumns() const;
    QList<Column> columnsOf(SqliteDatabase &db) const;
    void matchColumns();
    bool rebuild(const QStringList &commonColumns);

    VqDBManager &m_manager;
    SqliteDatabase m_db;
};

// The per-class part: a failure counter of its own for each table class.
template <typename Derived> class VqTable : public VqTableHelper
{
public:
    static qint64 failureCount() { return s_failures; }

protected:
    using VqTableHelper::VqTableHelper;
    std::atomic<qint64> &failureCounter() const override { return s_failures; }

private:
    static inline std::atomic<qint64> s_failures{0};
};
