/*
 * Derives an integer app version by removing the dots from the application version. That number
 * backs flags in the user defaults that fire once per version, and it is sent to the server in the
 * version check.
 */
#include "net/CheckVersionHelper.h"

#include "net/TessioBaseDataController.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>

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
    // The test is equality, not order, so going back to an older version also makes the flag fire
    // again.
    if (defaults.integerForKey(key) == version)
        return false;
    defaults.setInteger(version, key);
    defaults.synchronize();
    return true;
}

void CheckVersionHelper::checkVersion(QObject *owner, ResultBlock block)
{
    // The controller is parented to owner, so it goes with owner if no reply arrives; otherwise
    // the reply handler deletes it.
    auto *data = new TessioBaseDataController(owner);
    data->sendHttpRequestWithMsgCode(
        1141,
        {{QStringLiteral("body"), QJsonObject{{QStringLiteral("os"), 2}, {QStringLiteral("version"), appVersion()}}}},
        [data = QPointer<TessioBaseDataController>(data), block = std::move(block)](const QJsonValue &result,
                                                                                    const QString &error) {
            // The `QPointer` is null once owner has already deleted the controller, and
            // deleteLater is then skipped; block is called in either case.
            if (data)
                data->deleteLater();
            block(result, error);
        });
}
