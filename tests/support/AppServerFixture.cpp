#include "support/AppServerFixture.h"

#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"

#include <QFile>

bool AppServerFixture::startWithStore()
{
    if (!start())
        return false;
    VqDBManager::defaultDBManager()->createDB();
    return true;
}

bool AppServerFixture::freshReader()
{
    TQSingleton::share()->signInSerialQueue().sync([] {});
    if (!reset())
        return false;
    QFile::remove(UserInfo::archivePath());
    return true;
}
