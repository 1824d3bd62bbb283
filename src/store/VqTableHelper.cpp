#include "store/VqTableHelper.h"

#include "store/StoreLog.h"
#include "store/VqDBManager.h"

#include "platform/core/UserDefaults.h"

namespace {
constexpr qint64 maxRetries = 4;
}

VqTableHelper::VqTableHelper(VqDBManager &manager)
    : m_manager(manager)
    , m_db(manager.name())
{}

void VqTableHelper::createDataBase()
{
    const QString name = tableName();
    for (;;) {
        m_db.open();
        bool exists = false;
        {
            SqliteResultSet rs = m_db.executeQuery(
                QStringLiteral("select count(*) from sqlite_master where type ='table' and name = ?"), {name});
            exists = rs.next() && rs.int64At(0) != 0;
        }
        if (exists) {
            qCWarning(lcStore).noquote() << QStringLiteral("%1表已经存在").arg(name);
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
    afterCreateDataBase();
}

void VqTableHelper::storeTableVersion(const char *key)
{
    UserDefaults::standard().setInteger(1, QLatin1String(key));
}
