#pragma once

#include "store/ResultRow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteResultSet;
class SqliteStatement;

// A thin connection on one SQLite file: statements with positional "?"
// arguments bound by type, rows read by column name or index.
//
// Bound values: text → TEXT (a null QString binds NULL, an empty one the
// empty text), integers and flags → INTEGER, double → REAL, a QDateTime →
// REAL seconds since 1970 (a null QDateTime binds NULL), QByteArray → BLOB,
// an invalid QVariant or std::nullptr_t → NULL.
//
// Opening sets the 2-second wait for a locked database, the WAL journal and
// synchronous=NORMAL. A connection is used by one thread at a time.
class SqliteDatabase
{
public:
    // ReadOnly never creates, changes or journals the file (a file kept for
    // what can still be read of it).
    enum class Access { ReadWrite, ReadOnly };

    explicit SqliteDatabase(QString path, Access access = Access::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    const QString &path() const { return m_path; }

    // Opens the file, creating it when missing; true when already open.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs one statement (no rows expected); true when it ran without error.
    bool executeUpdate(const QString &sql, const QVariantList &arguments = {});
    // Runs a query; the result set is empty (next() false) when it failed, and
    // failed() says so.
    SqliteResultSet executeQuery(const QString &sql, const QVariantList &arguments = {});
    // The cached statement of that text, held for many runs within one task;
    // invalid when it cannot be prepared.
    SqliteStatement statement(const QString &sql);

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    qint64 changes() const;
    qint64 lastInsertRowId() const;
    int lastErrorCode() const;
    QString lastErrorMessage() const;

    // The column names of a table, as declared; empty when it does not exist.
    QStringList columnNames(const QString &table);
    bool tableExists(const QString &table);

    sqlite3 *handle() const { return m_db; }

private:
    friend class SqliteResultSet;
    friend class SqliteStatement;
    // The statement of that text, reset, without bindings and marked in use.
    sqlite3_stmt *acquire(const QString &sql);
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &arguments);
    void markInUse(sqlite3_stmt *statement);
    void release(sqlite3_stmt *statement);
    void finalizeAll();

    QString m_path;
    Access m_access = Access::ReadWrite;
    sqlite3 *m_db = nullptr;
    // Prepared statements by SQL text, reused while the connection is open.
    QHash<QString, sqlite3_stmt *> m_cache;
    QHash<sqlite3_stmt *, bool> m_cachedInUse; // cached statement → stepping in a result set
    QString m_lastError;
};

// A statement run many times with values bound by position, one run after
// another (a page of inserts): no argument list per run and one cache lookup
// for all of them. Values are stored as executeUpdate() stores the same
// types. Moves, never copies; returns the statement to the connection's
// cache when destroyed.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }

    // Positions count from 1, as "?" parameters do.
    void bindInt64(int index, qint64 value);
    // A null text binds NULL, an empty one the empty text.
    void bindText(int index, const QString &text);
    // REAL seconds since 1970; a null date binds NULL.
    void bindDate(int index, const QDateTime &date);

    // Runs it with the values bound since the last run (which it keeps);
    // true when it ran without error.
    bool run();

private:
    friend class SqliteDatabase;
    SqliteStatement(SqliteDatabase *db, sqlite3_stmt *statement);
    void release();

    SqliteDatabase *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// The rows of one query. Moves, never copies; finishes its statement when it
// is destroyed or stepped to the end.
class SqliteResultSet : public ResultRow
{
public:
    SqliteResultSet() = default;
    SqliteResultSet(SqliteResultSet &&other) noexcept;
    SqliteResultSet &operator=(SqliteResultSet &&other) noexcept;
    ~SqliteResultSet() override;

    // Steps to the next row; false at the end or on an error.
    bool next();
    bool failed() const { return m_failed; }
    void close();

    int columnCount() const;
    QString columnName(int index) const;
    // The index of a column, matched without regard to case; -1 when absent.
    int columnIndex(const QString &name) const;

    bool isNull(const QString &column) const override { return isNullAt(columnIndex(column)); }
    qint64 int64(const QString &column) const override { return int64At(columnIndex(column)); }
    double real(const QString &column) const override { return realAt(columnIndex(column)); }
    QString text(const QString &column) const override { return textAt(columnIndex(column)); }

    bool isNullAt(int index) const;
    qint64 int64At(int index) const;
    double realAt(int index) const;
    QString textAt(int index) const;
    QVariant valueAt(int index) const;

private:
    friend class SqliteDatabase;
    SqliteResultSet(SqliteDatabase *db, sqlite3_stmt *statement);
    void buildColumnMap() const;

    SqliteDatabase *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_failed = false;
    mutable QHash<QString, int> m_columns; // lower-case name → index
};
