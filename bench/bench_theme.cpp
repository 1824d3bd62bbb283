// Theme changes.
// 1. The night theme's first switch: unpacking the package alone, and
//    changeTheme("1") with unpacking until TQChangeThemeNotification arrives
//    (busy HUD up, unpack on the thread pool, put on disk, moved into place,
//    colour table read, post). Each round starts from a home without the
//    unpacked theme. Target: the first switch, unpack included, in 16 ms.
// 2. Re-skinning: 30 loaded base screens in a navigation stack on the shown
//    window; the time from changeTheme to the last screen's re-skin (its
//    TQOperationAfterThemeChanged post), switching between day and night with
//    the night package already unpacked.
#include "BenchUtil.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/NotificationNames.h"
#include "ui/base/TessioBaseViewController.h"
#include "ui/theme/BSThemeManager.h"
#include "ui/theme/ThemePackage.h"
#include "util/TQDocumentManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Screens = 30;

// A reader's first switch finds no theme just deleted: the round's own
// clean-up goes to disk before the clock starts, or the unpack's sync would
// write it out too.
void settleDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

} // namespace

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
        settleDisk(home.path());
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
        settleDisk(home.path());
        QElapsedTimer clock;
        clock.start();
        manager->changeTheme(QStringLiteral("1"));
        loop.exec();
        switchMs << clock.nsecsElapsed() / 1e6;
        if (manager->themeId() != QStringLiteral("1"))
            return 1;
    }

    // The night package stays unpacked from here on.
    auto *nav = new NavigationController(new TessioBaseViewController);
    window.setRootViewController(nav);
    for (int i = 1; i < Screens; ++i)
        nav->pushViewController(new TessioBaseViewController, false);
    QCoreApplication::processEvents();
    int reskins = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, TQOperationAfterThemeChanged, QVariant(),
                                                    [&reskins](const Notification &) { ++reskins; });
    QList<double> toNightMs, toDayMs;
    for (int i = 0; i < rounds; ++i) {
        for (const QString &id : {QStringLiteral("0"), QStringLiteral("1")}) {
            reskins = 0;
            QElapsedTimer clock;
            clock.start();
            manager->changeTheme(id);
            while (reskins < Screens && clock.elapsed() < 10000)
                QCoreApplication::processEvents();
            if (reskins != Screens) {
                std::fprintf(stderr, "bench_theme: %d of %d screens re-skinned\n", reskins, Screens);
                return 1;
            }
            (id == QLatin1String("1") ? toNightMs : toDayMs) << clock.nsecsElapsed() / 1e6;
        }
    }

    bench::report(QStringLiteral("night package unpack, median"), bench::median(unpackMs), QStringLiteral("ms"));
    bench::report(QStringLiteral("night package unpack, p90"), bench::percentile(unpackMs, 90), QStringLiteral("ms"));
    bench::reportTarget(QStringLiteral("night theme, first switch including the unpack (median)"),
                        bench::median(switchMs), 16, QStringLiteral("ms"));
    bench::report(QStringLiteral("first switch to night with unpack, p90"), bench::percentile(switchMs, 90),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("re-skin of 30 base screens to night, median"), bench::median(toNightMs),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("re-skin of 30 base screens to night, p90"), bench::percentile(toNightMs, 90),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("re-skin of 30 base screens to day, median"), bench::median(toDayMs),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("re-skin of 30 base screens to day, p90"), bench::percentile(toDayMs, 90),
                  QStringLiteral("ms"));
    return 0;
}
