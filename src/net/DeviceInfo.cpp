/*
 * Gives the device's lasting identifier and picks the user id that matches how the user logged in.
 */
#include "net/DeviceInfo.h"

#include "platform/core/UserDefaults.h"
#include "store/UserInfo.h"

#include <QMutex>
#include <QUuid>

QString DeviceInfo::deviceIdentifier()
{
    static QMutex mutex; // two first users must not create two identifiers
    QMutexLocker lock(&mutex);
    const QString key = QStringLiteral("MRVZQUniqueIdentifier");
    UserDefaults &defaults = UserDefaults::standard();
    QString identifier = defaults.stringForKey(key);
    // An empty stored value, whether missing or blank, starts a new identifier: the first call
    // stores it and later calls read it back.
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setObject(identifier, key);
        defaults.synchronize();
    }
    return identifier;
}

QString DeviceInfo::loginUid(const UserInfo &record)
{
    switch (record.loginStaus) {
    case UserInfo::LoginWeibo:
        return record.weiboUID;
    case UserInfo::LoginWeiXin:
        return record.weiXinUID;
    case UserInfo::LoginQQ:
        return record.qqUID;
    case UserInfo::LoginSystem:
        return record.systemUID;
    // Any other login status, no login included, gives an empty id.
    default:
        return QString();
    }
}
