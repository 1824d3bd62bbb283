#include "net/CheckVersionHelper.h"

#include "platform/core/UserDefaults.h"

#include <QCoreApplication>

QString CheckVersionHelper::createAppVersion()
{
    return QCoreApplication::applicationVersion().remove(QLatin1Char('.'));
}

int CheckVersionHelper::appVersion()
{
    return createAppVersion().toInt();
}

bool CheckVersionHelper::takeOncePerVersion(const QString &key)
{
    UserDefaults &defaults = UserDefaults::standard();
    const int version = appVersion();
    if (defaults.integerForKey(key) == version)
        return false;
    defaults.setInteger(version, key);
    defaults.synchronize();
    return true;
}
