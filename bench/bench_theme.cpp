// The night theme's first switch: unpacking the package alone, and
// changeTheme("1") with unpacking until TQChangeThemeNotification arrives
// (busy HUD up, unpack on the thread pool, colour table read, post). Each
// round starts from a home without the unpacked theme.
#include "BenchUtil.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemePackage.h"
#include "util/TQDocumentManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LANYU_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    Window window;
    window.makeKeyAndVisible();
    const QString themeFolder = TQDocumentManager::getThemePath();

    constexpr int rounds = 20;
    QList<double> unpackMs;
    for (int i = 0; i < rounds; ++i) {
        QDir(themeFolder).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        if (!ThemePackage::unpack(QStringLiteral(":/theme.zip"), themeFolder))
            return 1;
        unpackMs << clock.nsecsElapsed() / 1e6;
    }

    BSThemeManager *manager = BSThemeManager::shareThemeManager();
    QList<double> switchMs;
    QObject owner;
    QEventLoop loop;
    NotificationCenter::defaultCenter().addObserver(&owner, TQChangeThemeNotification, QVariant(),
                                                    [&](const Notification &) { loop.quit(); });
    for (int i = 0; i < rounds; ++i) {
        manager->changeTheme(QStringLiteral("0"));
        QDir(themeFolder).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        manager->changeTheme(QStringLiteral("1"));
        loop.exec();
        switchMs << clock.nsecsElapsed() / 1e6;
        if (manager->themeId() != QStringLiteral("1"))
            return 1;
    }

    bench::report(QStringLiteral("night package unpack, median"), bench::median(unpackMs), QStringLiteral("ms"));
    bench::report(QStringLiteral("night package unpack, p90"), bench::percentile(unpackMs, 90), QStringLiteral("ms"));
    bench::report(QStringLiteral("first switch to night with unpack, median"), bench::median(switchMs),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("first switch to night with unpack, p90"), bench::percentile(switchMs, 90),
                  QStringLiteral("ms"));
    return 0;
}
