/*
 * Each update opens its own connection to the default manager's file and closes it once the
 * statement has run.
 */
#include "store/TQBaseModel.h"

#include "store/SqliteDatabase.h"
#include "store/VqDBManager.h"

bool TQDbBaseModel::tq_executeUpdate(const QString &sql, const QVariantList &arguments) const
{
    SqliteDatabase db(VqDBManager::defaultDBManager()->name());
    if (!db.open())
        return false;
    const bool ok = db.executeUpdate(sql, arguments);
    db.close();
    return ok;
}
