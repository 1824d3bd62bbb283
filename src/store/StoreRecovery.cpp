#include "store/StoreRecovery.h"

#include "store/SqliteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <functional>

namespace {

// SQLite finds these beside a database and would apply them to a new file of
// the same name: they go with the file they belong to.
const char *const companionSuffixes[] = {"-wal", "-shm", "-journal"};

bool pathIsFree(const QString &path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    for (const char *suffix : companionSuffixes) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// A mark is set when it holds a time: NULL and the empty text are not set,
// nor 0 for the marks that are cleared to it.
bool markIsSet(const QVariant &value, bool zeroIsUnset)
{
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    return !zeroIsUnset || value.toDouble() != 0;
}

// Copies the rows the query yields (those keep accepts) into the store's
// table, in the columns both have; the reading stops at a damaged page.
int copyRows(SqliteDatabase &from, const QString &query, SqliteDatabase &store, const QString &table,
             const std::function<bool(const SqliteResultSet &)> &keep)
{
    QSet<QString> storeColumns;
    for (const QString &column : store.columnNames(table))
        storeColumns.insert(column.toLower());
    SqliteResultSet rows = from.executeQuery(query);
    QList<int> indexes;
    QStringList names;
    QStringList placeholders;
    for (int i = 0; i < rows.columnCount(); ++i) {
        const QString name = rows.columnName(i);
        if (storeColumns.contains(name.toLower()) && !names.contains(name, Qt::CaseInsensitive)) {
            indexes << i;
            names << QLatin1Char('"') + name + QLatin1Char('"');
            placeholders << QStringLiteral("?");
        }
    }
    if (names.isEmpty())
        return 0;
    const QString insert = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(table, names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
    int copied = 0;
    while (rows.next()) {
        if (!keep(rows))
            continue;
        QVariantList values;
        values.reserve(indexes.size());
        for (int index : std::as_const(indexes))
            values << rows.valueAt(index);
        if (store.executeUpdate(insert, values) && store.changes() > 0)
            ++copied;
    }
    return copied;
}

// The first few lines of the quick check's report, for one log line.
QString firstFindings(const QString &report)
{
    QStringList lines;
    for (const QString &line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("***"))) // "*** in database main ***"
            lines << line.trimmed();
    }
    constexpr qsizetype shown = 3;
    if (lines.size() > shown)
        lines = lines.first(shown) << QStringLiteral("…");
    return lines.join(QStringLiteral("; "));
}

} // namespace

QString StoreRecovery::damageOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return QStringLiteral("not a file");
    if (info.size() == 0)
        return {};
    SqliteDatabase db(path, SqliteDatabase::Access::ReadOnly);
    if (!db.open())
        return {};
    SqliteResultSet check = db.executeQuery(QStringLiteral("PRAGMA quick_check"));
    if (check.next()) {
        const QString finding = check.textAt(0);
        return finding == QLatin1String("ok") ? QString() : firstFindings(finding);
    }
    // The check could not run: only a file SQLite cannot read counts, never a
    // store that another connection keeps busy.
    const int code = db.lastErrorCode() & 0xff;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        return db.lastErrorMessage();
    return {};
}

QString StoreRecovery::setAside(const QString &path)
{
    QString target;
    for (int n = 1; target.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
        if (pathIsFree(candidate))
            target = candidate;
    }
    if (!QDir().rename(path, target))
        return {};
    for (const char *suffix : companionSuffixes) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            QDir().rename(companion, target + QLatin1String(suffix));
    }
    return target;
}

StoreRecovery::Copied StoreRecovery::copyReaderRows(const QString &setAsidePath, SqliteDatabase &store)
{
    Copied copied;
    SqliteDatabase old(setAsidePath, SqliteDatabase::Access::ReadOnly);
    if (!old.open())
        return copied;
    // A file cut short still shows the pages it has.
    old.executeUpdate(QStringLiteral("PRAGMA writable_schema=ON"));

    store.beginTransaction();
    QSet<qint64> noted;
    copied.notes = copyRows(old, QStringLiteral("SELECT * FROM note"), store, QStringLiteral("note"),
                            [&](const SqliteResultSet &row) {
                                noted.insert(row.int64(QStringLiteral("articlesid")));
                                return true;
                            });
    copied.articles = copyRows(
        old, QStringLiteral("SELECT * FROM articles"), store, QStringLiteral("articles"),
        [&](const SqliteResultSet &row) {
            const auto mark = [&](const char *column) { return row.valueAt(row.columnIndex(QLatin1String(column))); };
            return markIsSet(mark("iscollect"), true) || markIsSet(mark("isreadlater"), true) ||
                   markIsSet(mark("hasread"), false) || noted.contains(row.int64(QStringLiteral("id")));
        });
    store.commit();
    return copied;
}
