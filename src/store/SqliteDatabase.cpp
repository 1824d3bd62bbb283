#include "store/SqliteDatabase.h"

#include "platform/core/FileWriter.h"
#include "store/StoreLog.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <utility>

#include <fcntl.h>

namespace {
constexpr int busyTimeoutMs = 2000;

// SQLite opens the database and its journals (-wal, -shm, -journal) by name.
// Its opens that may make a file go through FileWriter::openOwnFile, which
// judges what it opened: a link, a file with a second name (a hard link to a
// file elsewhere) or another user's file standing there goes as itself and a
// new file is made, so the store is written nowhere but in a file of its
// own. Reads, and the temporary files it makes under new names (O_EXCL),
// open as they would.
int openForStore(const char *path, int flags, int mode)
{
    if (!(flags & O_CREAT) || (flags & O_EXCL))
        return ::open(path, flags, mode);
    const FileWriter::InPlaceFile own = FileWriter::openOwnFile(QFile::decodeName(path), flags, mode_t(mode));
    if (!own.cleared.isEmpty())
        qCWarning(lcStore).noquote() << own.cleared;
    if (own.fd < 0)
        errno = own.errorNumber; // SQLite reads it to choose what to try next
    return own.fd;
}

// Once in the process, before any database opens, read-only or not, on any
// thread: an open on another thread waits until it is done, so none reads
// SQLite's table of system calls while it changes, and none opens a journal
// unguarded (a read-only connection makes its -shm).
void routeStoreOpens()
{
    static const bool routed = [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        const bool done =
            vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openForStore)) == SQLITE_OK;
        if (!done) // a build without SQLite's Unix file layer
            qCWarning(lcStore) << "the store's files are looked at only before SQLite opens them";
        return done;
    }();
    Q_UNUSED(routed);
}

int sqliteBindText(sqlite3_stmt *statement, int index, const QString &text)
{
    if (text.isNull())
        return sqlite3_bind_null(statement, index);
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int sqliteBindDate(sqlite3_stmt *statement, int index, const QDateTime &date)
{
    if (!date.isValid())
        return sqlite3_bind_null(statement, index);
    return sqlite3_bind_double(statement, index, double(date.toMSecsSinceEpoch()) / 1000.0);
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return sqlite3_bind_null(statement, index);
    case QMetaType::QString:
        return sqliteBindText(statement, index, value.toString());
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
        return sqliteBindDate(statement, index, value.toDateTime());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}
} // namespace

SqliteDatabase::SqliteDatabase(QString path, Access access)
    : m_path(std::move(path))
    , m_access(access)
{}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open()
{
    if (m_db)
        return true;
    routeStoreOpens();
    sqlite3 *db = nullptr;
    const bool readOnly = m_access == Access::ReadOnly;
    // SQLite resolves a link at the database's own place and keeps its
    // journals beside what it points to (its own refusal of links refuses
    // them in the folders above too, where a home may have one): what
    // stands at their places goes first, and what it then opens is judged
    // as it opens it.
    if (!readOnly) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString cleared = FileWriter::clearPlaceFor(m_path + QLatin1String(suffix));
            if (!cleared.isEmpty())
                qCWarning(lcStore).noquote() << cleared;
        }
    }
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        qCWarning(lcStore).noquote() << "cannot open the database:" << m_lastError;
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    if (readOnly)
        return true;
    // WAL lets readers and the writer work side by side; NORMAL syncs at
    // checkpoints only, which in WAL mode still never corrupts the file.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return true;
}

void SqliteDatabase::close()
{
    if (!m_db)
        return;
    finalizeAll();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDatabase::finalizeAll()
{
    for (sqlite3_stmt *statement : std::as_const(m_cache))
        sqlite3_finalize(statement);
    m_cache.clear();
    m_cachedInUse.clear();
}

sqlite3_stmt *SqliteDatabase::acquire(const QString &sql)
{
    if (!open())
        return nullptr;
    sqlite3_stmt *statement = nullptr;
    const auto cached = m_cache.constFind(sql);
    if (cached != m_cache.cend() && !m_cachedInUse.value(cached.value())) {
        statement = cached.value();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    } else {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        if (rc != SQLITE_OK || !statement) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(statement);
            return nullptr;
        }
        // A statement still stepping in an open result set is not shared: a
        // second one with the same text is used once and finalised.
        if (cached == m_cache.cend()) {
            m_cache.insert(sql, statement);
            m_cachedInUse.insert(statement, false);
        }
    }
    markInUse(statement);
    return statement;
}

sqlite3_stmt *SqliteDatabase::prepare(const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = acquire(sql);
    if (!statement)
        return nullptr;
    if (arguments.size() != sqlite3_bind_parameter_count(statement)) {
        m_lastError = QStringLiteral("%1 arguments for %2 parameters")
                          .arg(arguments.size())
                          .arg(sqlite3_bind_parameter_count(statement));
        release(statement);
        return nullptr;
    }
    for (int i = 0; i < arguments.size(); ++i) {
        if (bindValue(statement, i + 1, arguments.at(i)) != SQLITE_OK) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            release(statement);
            return nullptr;
        }
    }
    return statement;
}

void SqliteDatabase::markInUse(sqlite3_stmt *statement)
{
    const auto cached = m_cachedInUse.find(statement);
    if (cached != m_cachedInUse.end())
        cached.value() = true;
}

void SqliteDatabase::release(sqlite3_stmt *statement)
{
    if (!statement)
        return;
    const auto cached = m_cachedInUse.find(statement);
    if (cached != m_cachedInUse.end()) {
        sqlite3_reset(statement);
        cached.value() = false;
    } else {
        sqlite3_finalize(statement);
    }
}

bool SqliteDatabase::executeUpdate(const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = prepare(sql, arguments);
    if (!statement)
        return false;
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    release(statement);
    return ok;
}

SqliteResultSet SqliteDatabase::executeQuery(const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = prepare(sql, arguments);
    SqliteResultSet rs(this, statement);
    if (!statement)
        rs.m_failed = true;
    return rs;
}

SqliteStatement SqliteDatabase::statement(const QString &sql)
{
    return {this, acquire(sql)};
}

bool SqliteDatabase::beginTransaction()
{
    return executeUpdate(QStringLiteral("BEGIN IMMEDIATE"));
}

bool SqliteDatabase::commit()
{
    return executeUpdate(QStringLiteral("COMMIT"));
}

bool SqliteDatabase::rollback()
{
    return executeUpdate(QStringLiteral("ROLLBACK"));
}

bool SqliteDatabase::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

qint64 SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDatabase::lastErrorCode() const
{
    return m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN;
}

QString SqliteDatabase::lastErrorMessage() const
{
    return m_lastError;
}

QStringList SqliteDatabase::columnNames(const QString &table)
{
    QStringList names;
    // The table name is a bound argument of the table-valued pragma.
    SqliteResultSet rs = executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rs.next())
        names.append(rs.textAt(0));
    return names;
}

bool SqliteDatabase::tableExists(const QString &table)
{
    SqliteResultSet rs =
        executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), {table});
    return rs.next() && rs.int64At(0) > 0;
}

SqliteStatement::SqliteStatement(SqliteDatabase *db, sqlite3_stmt *statement)
    : m_db(db)
    , m_statement(statement)
{}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
{}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        release();
        m_db = std::exchange(other.m_db, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    release();
}

void SqliteStatement::release()
{
    if (m_db && m_statement)
        m_db->release(m_statement);
    m_statement = nullptr;
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bindText(int index, const QString &text)
{
    if (m_statement)
        sqliteBindText(m_statement, index, text);
}

void SqliteStatement::bindDate(int index, const QDateTime &date)
{
    if (m_statement)
        sqliteBindDate(m_statement, index, date);
}

bool SqliteStatement::run()
{
    if (!m_statement)
        return false;
    int rc = sqlite3_step(m_statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_statement);
    sqlite3_reset(m_statement);
    if (rc == SQLITE_DONE)
        return true;
    m_db->m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db->m_db));
    return false;
}

SqliteResultSet::SqliteResultSet(SqliteDatabase *db, sqlite3_stmt *statement)
    : m_db(db)
    , m_statement(statement)
{}

SqliteResultSet::SqliteResultSet(SqliteResultSet &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_failed(other.m_failed)
    , m_columns(std::move(other.m_columns))
{}

SqliteResultSet &SqliteResultSet::operator=(SqliteResultSet &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failed = other.m_failed;
        m_columns = std::move(other.m_columns);
    }
    return *this;
}

SqliteResultSet::~SqliteResultSet()
{
    close();
}

void SqliteResultSet::close()
{
    if (m_db && m_statement)
        m_db->release(m_statement);
    m_statement = nullptr;
}

bool SqliteResultSet::next()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_db->m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db->m_db));
    }
    // Keep the statement (and its column names) until the set is closed.
    return false;
}

int SqliteResultSet::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString SqliteResultSet::columnName(int index) const
{
    if (!m_statement || index < 0 || index >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

void SqliteResultSet::buildColumnMap() const
{
    if (!m_columns.isEmpty() || !m_statement)
        return;
    const int count = columnCount();
    for (int i = count - 1; i >= 0; --i) // the first of two equal names wins
        m_columns.insert(columnName(i).toLower(), i);
}

int SqliteResultSet::columnIndex(const QString &name) const
{
    buildColumnMap();
    return m_columns.value(name.toLower(), -1);
}

bool SqliteResultSet::isNullAt(int index) const
{
    if (!m_statement || index < 0 || index >= columnCount())
        return true;
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

qint64 SqliteResultSet::int64At(int index) const
{
    if (!m_statement || index < 0 || index >= columnCount())
        return 0;
    return sqlite3_column_int64(m_statement, index);
}

double SqliteResultSet::realAt(int index) const
{
    if (!m_statement || index < 0 || index >= columnCount())
        return 0;
    return sqlite3_column_double(m_statement, index);
}

QString SqliteResultSet::textAt(int index) const
{
    if (!m_statement || index < 0 || index >= columnCount())
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

QVariant SqliteResultSet::valueAt(int index) const
{
    if (isNullAt(index))
        return {};
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return int64At(index);
    case SQLITE_FLOAT:
        return realAt(index);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, index)),
                          sqlite3_column_bytes(m_statement, index));
    default:
        return textAt(index);
    }
}
