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
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setObject(identifier, key);
        defaults.synchronize();
    }
    return identifier;
}

QString DeviceInfo::readIdentifier()
{
    const std::optional<UserInfo> record = UserInfo::readUserInfo();
    QString uid;
    if (record) {
        switch (record->loginStaus) {
        case UserInfo::LoginWeibo:
            uid = record->weiboUID;
            break;
        case UserInfo::LoginWeiXin:
            uid = record->weiXinUID;
            break;
        case UserInfo::LoginQQ:
            uid = record->qqUID;
            break;
        case UserInfo::LoginSystem:
            uid = record->systemUID;
            break;
        default:
            break;
        }
    }
    return uid.isEmpty() ? deviceIdentifier() : uid;
}
