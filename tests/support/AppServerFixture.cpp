#include "support/AppServerFixture.h"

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
    if (!reset()) // settles the app's requests still on their way, sign-ins included
        return false;
    QFile::remove(UserInfo::archivePath());
    return true;
}
