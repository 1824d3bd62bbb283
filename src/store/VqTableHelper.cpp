/*
 * Creates a table class's table on its own connection to the manager's file, and brings a table
 * that already exists to the class's columns. createDataBase looks the name up in sqlite_master
 * and either runs the CREATE statement or calls matchColumns. matchColumns compares the file's
 * columns with those the class's own statements yield on an empty in-memory database, then adds
 * missing columns or rebuilds the table. rebuild renames the old table, creates the new one,
 * copies the shared columns and drops the old table, all in one transaction.
 */
#include "store/VqTableHelper.h"

#include "store/StoreLog.h"
#include "store/VqDBManager.h"

#include "platform/core/UserDefaults.h"

namespace {
// The counter holds failures before the current one, so the first call tries five times (counts 0
// to 4) and each later call in the same run tries once.
constexpr qint64 maxRetries = 4;

// Wraps each name in double quotes and joins them with commas: id and title give "id","title".
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}
} // namespace

struct VqTableHelper::Column
{
    QString name;
    QString type;
    bool key = false;
};

VqTableHelper::VqTableHelper(VqDBManager &manager)
    : m_manager(manager)
    , m_db(manager.name())
{}

void VqTableHelper::createDataBase()
{
    const QString name = tableName();
    // Loops again only after a failed CREATE; both other outcomes break.
    for (;;) {
        m_db.open();
        bool exists = false;
        {
            // The braces end the result set before the next statements run on the connection.
            SqliteResultSet rs = m_db.executeQuery(
                QStringLiteral("select count(*) from sqlite_master where type ='table' and name = ?"), {name});
            exists = rs.next() && rs.int64At(0) != 0;
        }
        if (exists) {
            qCWarning(lcStore).noquote() << QStringLiteral("%1表已经存在").arg(name);
            matchColumns();
            break;
        }
        if (m_db.executeUpdate(createStatement())) {
            didCreateTable();
            break;
        }
        qCCritical(lcStore).noquote() << QStringLiteral("%1表创建失败").arg(name);
        if (failureCounter().fetch_add(1) >= maxRetries)
            break;
    }
    // Runs whichever way the loop ended, including when the retries were used up.
    afterCreateDataBase();
}

void VqTableHelper::storeTableVersion(const char *key)
{
    UserDefaults::standard().setInteger(1, QLatin1String(key));
}

qint64 VqTableHelper::storedTableVersion(const char *key)
{
    return UserDefaults::standard().integerForKey(QLatin1String(key));
}

QString VqTableHelper::dropStatement() const
{
    return QStringLiteral("DROP TABLE \"%1\"").arg(tableName());
}

QList<VqTableHelper::Column> VqTableHelper::columnsOf(SqliteDatabase &db) const
{
    QList<Column> columns;
    SqliteResultSet rs =
        db.executeQuery(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {tableName()});
    while (rs.next())
        columns.append({rs.textAt(0), rs.textAt(1), rs.int64At(2) > 0});
    return columns;
}

QList<VqTableHelper::Column> VqTableHelper::expectedColumns() const
{
    // Columns come from SQLite's own reading of the statements, so their names and types have the
    // same form as columnsOf reads from the file.
    SqliteDatabase scratch(QStringLiteral(":memory:"));
    scratch.executeUpdate(createStatement());
    for (const QString &statement : laterColumnStatements())
        scratch.executeUpdate(statement);
    return columnsOf(scratch);
}

void VqTableHelper::matchColumns()
{
    const QList<Column> expected = expectedColumns();
    const QList<Column> actual = columnsOf(m_db);
    // An empty list means a statement failed or the table could not be read: nothing is compared
    // and the table is left as it is.
    if (expected.isEmpty() || actual.isEmpty())
        return;
    const auto find = [](const QList<Column> &columns, const QString &name) -> const Column * {
        for (const Column &column : columns) {
            // SQLite column names are case-insensitive, so "Title" and "title" are the same
            // column.
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return &column;
        }
        return nullptr;
    };
    QList<Column> missing;
    QStringList common;
    bool sameKey = true;
    for (const Column &column : expected) {
        const Column *found = find(actual, column.name);
        if (found)
            common << column.name;
        else
            missing << column;
        // Together with the loop below, any difference in which columns form the key marks it
        // changed. For example, an expected key on id against a file key on id and channel fails
        // here or below.
        sameKey = sameKey && (found ? found->key : false) == column.key;
    }
    for (const Column &column : actual)
        sameKey = sameKey && (column.key ? find(expected, column.name) != nullptr : true);
    if (missing.isEmpty() && sameKey)
        return;

    const QString name = tableName();
    QStringList missingNames;
    for (const Column &column : std::as_const(missing))
        missingNames << column.name;
    if (sameKey && !rebuildsWhenColumnsAreMissing()) {
        bool added = true;
        for (const Column &column : std::as_const(missing)) {
            // The update comes first in the expression, so every ALTER is tried even after one has
            // failed; any failure falls through to the rebuild.
            added =
                m_db.executeUpdate(
                    QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(name, column.name, column.type)) &&
                added;
        }
        if (added) {
            qCWarning(lcStore).noquote() << QStringLiteral("the table %1 lacked the columns %2: added")
                                                .arg(name, missingNames.join(QStringLiteral(", ")));
            return;
        }
    }
    const QString lacking =
        QStringLiteral("lacking %1%2")
            .arg(missingNames.isEmpty() ? QStringLiteral("no column") : missingNames.join(QStringLiteral(", ")),
                 sameKey ? QString() : QStringLiteral(", with another key"));
    // common lists the expected columns the old table has, in the class's spelling.
    if (rebuild(common))
        qCWarning(lcStore).noquote() << QStringLiteral("the table %1 had other columns (%2): made anew with what its "
                                                       "rows had in %3")
                                            .arg(name, lacking, common.join(QStringLiteral(", ")));
    else
        qCCritical(lcStore).noquote() << QStringLiteral("the table %1 has other columns (%2) and could not be made "
                                                        "anew: %3")
                                             .arg(name, lacking, m_db.lastErrorMessage());
}

bool VqTableHelper::rebuild(const QStringList &commonColumns)
{
    const QString name = tableName();
    QString oldTable = name + QStringLiteral("_old");
    // The first free name is used: notes_old, then notes_old2, notes_old3.
    for (int n = 2; m_db.tableExists(oldTable); ++n)
        oldTable = name + QStringLiteral("_old%1").arg(n);
    // Inside a transaction, a failed step rolls back and leaves the old table under its own name.
    if (!m_db.beginTransaction())
        return false;
    // Other tables name this one in their references: the rename must leave them as they are.
    m_db.executeUpdate(QStringLiteral("PRAGMA legacy_alter_table=ON"));
    bool ok = m_db.executeUpdate(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(name, oldTable)) &&
              m_db.executeUpdate(createStatement());
    if (ok) {
        for (const QString &statement : laterColumnStatements())
            m_db.executeUpdate(statement);
        didCreateTable();
        copyIntoRebuiltTable(oldTable, commonColumns);
        ok = m_db.executeUpdate(QStringLiteral("DROP TABLE \"%1\"").arg(oldTable));
    }
    // Turned off before the commit or the rollback, in either case.
    m_db.executeUpdate(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    if (ok && m_db.commit())
        return true;
    m_db.rollback();
    return false;
}

void VqTableHelper::copyIntoRebuiltTable(const QString &oldTable, const QStringList &commonColumns)
{
    // With no shared column the new table stays empty.
    if (commonColumns.isEmpty())
        return;
    const QString columns = quotedList(commonColumns);
    // OR IGNORE skips a row that clashes with a unique key already copied, so the first row of an
    // id stays.
    m_db.executeUpdate(
        QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) SELECT %2 FROM \"%3\"").arg(tableName(), columns, oldTable));
}
