#pragma once

#include "store/SqliteDatabase.h"

#include <QString>

#include <atomic>

class VqDBManager;

// What every table class shares: a connection of its own on the manager's
// file (opened on first use, closed with the object) and the creation of its
// table with up to four retries per run.
class VqTableHelper
{
public:
    virtual ~VqTableHelper() = default;
    VqTableHelper(const VqTableHelper &) = delete;
    VqTableHelper &operator=(const VqTableHelper &) = delete;

    // Creates the table when the database lacks it: logs "<name>表已经存在"
    // when it exists, "<name>表创建失败" for each failed attempt.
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
    // Stores 1 under the user-defaults key of a table's version.
    static void storeTableVersion(const char *key);

private:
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
