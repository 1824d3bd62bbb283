/*
 * Keeps the store's schema version in SQLite's user_version. Each step above that version is
 * applied in its own transaction, and the version advances one step at a time.
 */
#include "store/SchemaMigration.h"

#include "store/SqliteDatabase.h"
#include "store/StoreLog.h"

namespace SchemaMigration {

int versionOf(SqliteDatabase &db)
{
    SqliteResultSet rs = db.executeQuery(QStringLiteral("PRAGMA user_version"));
    // A query that gives no row counts as version 0.
    return rs.next() ? int(rs.int64At(0)) : 0;
}

int migrate(SqliteDatabase &db, std::span<const Step> steps)
{
    int version = versionOf(db);
    // The last step's version is the newest known one. With no steps this is 0, so any file that
    // has a version counts as newer.
    const int known = steps.empty() ? 0 : steps.back().version;
    if (version > known) {
        qCWarning(lcStore).noquote() << QStringLiteral(
                                            "the store is of version %1, newer than this reader's %2: used as it is")
                                            .arg(version)
                                            .arg(known);
        return version;
    }
    for (const Step &step : steps) {
        // Steps at or below the file's version already ran. A file at version 2 with steps 1 to 4
        // runs only step 3, then step 4.
        if (step.version <= version)
            continue;
        // A step and its version are written together or not at all.
        bool done = db.beginTransaction();
        if (done) {
            done = step.migrate(db) && db.executeUpdate(QStringLiteral("PRAGMA user_version=%1").arg(step.version)) &&
                   db.commit();
        }
        if (!done) {
            qCCritical(lcStore).noquote() << QStringLiteral("the store could not be brought to version %1: %2")
                                                 .arg(step.version)
                                                 .arg(db.lastErrorMessage());
            // ROLLBACK runs only while a transaction is still open, so a failed BEGIN issues none.
            if (db.inTransaction())
                db.rollback();
            // The answer is the last version reached, not the failed step's version.
            return version;
        }
        version = step.version;
    }
    return version;
}

} // namespace SchemaMigration
