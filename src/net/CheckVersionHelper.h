#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>

class QObject;

// The app version as the server and the once-per-version flags see it.
class CheckVersionHelper
{
public:
    // The short version with every "." removed: 1.2.3 gives "123", 2.0 "20".
    static QString createAppVersion();
    // Its integer value (0 when the version has no digits).
    static int appVersion();

    // A once-per-version flag: true when the number stored under key (none
    // reads as 0) differs from appVersion(); the current version is then
    // stored under key at once and the defaults are synchronised.
    static bool takeOncePerVersion(const QString &key);

    // Asks the server for a newer version (1141: "os" 2 and appVersion()) with
    // a data controller of owner's; block as a data controller's, once, on
    // the main thread.
    using ResultBlock = std::function<void(const QJsonValue &result, const QString &error)>;
    static void checkVersion(QObject *owner, ResultBlock block);
};
