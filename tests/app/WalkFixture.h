#pragma once

#include "app/AppDelegate.h"
#include "browsing/home/SUNSlideSwitchDemoViewController.h"
#include "browsing/menu/BSMenuTableViewCell.h"
#include "browsing/newslist/HomePageNewsListViewController.h"
#include "net/TQSingleton.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "support/BuildPaths.h"
#include "support/Finger.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <memory>

// What the walks through the whole app share: the commands the server got,
// taps by finger, and the home's lists and side menu as a reader sees them.
namespace walk {

constexpr int kServerTimeout = 20000;

// How long a started reader may take to reach the server: a sanitizer build
// starts it in about half a minute alone, and in well over a minute on a
// machine busy with every other test.
constexpr int kLaunchTimeout = 180000;

constexpr qint64 kPushedArticle = 3000006001LL;

// An article message as a push launch hands it over, in a file.
inline QString writeArticlePayload(const QTemporaryDir &dir)
{
    QString file = dir.filePath(QStringLiteral("article.json"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(R"({"aps":{"alert":"澜屿港新增集装箱航线"},"msg_type":"4","article_id":"3000006001"})");
    return file;
}

// Starts the executable on home against the sample server, as a desktop
// session starts it: a quit signal this test's runner ignores (as nohup
// does) would stay ignored in the reader, so none is. Its standard error
// goes to errorLog.
inline std::unique_ptr<QProcess>
startReader(ServerControl &control, const QString &home, QStringList arguments, const QString &errorLog,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    const QString server = control.server().hostAndPort();
    arguments << QStringLiteral("--home") << home << QStringLiteral("--app-host") << server
              << QStringLiteral("--data-host") << server;
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(environment);
    app->setStandardOutputFile(QProcess::nullDevice());
    app->setStandardErrorFile(errorLog);
    app->setChildProcessModifier([] {
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
    });
    app->start(lanyu::test::paths::reader(), arguments);
    return app;
}

// The delegate launched by the article's push message, in this process: the
// reading page once it is on screen with its loading cover gone, or null.
inline DetailViewController *launchOnPushedArticle(AppDelegate &app)
{
    app.didFinishLaunchingWithOptions({{"msg_type", "4"}, {"article_id", QString::number(kPushedArticle)}});
    if (!QTest::qWaitForWindowExposed(app.window()))
        return nullptr;
    DetailViewController *page = nullptr;
    const bool shown = lanyu::test::waitFor(
        [&] {
            NavigationController *centre = app.centerStack();
            page = centre ? qobject_cast<DetailViewController *>(centre->topViewController()) : nullptr;
            return page && page->isOnScreen() && page->loadingCover() && page->loadingCover()->isHidden();
        },
        60000);
    return shown ? page : nullptr;
}

// The slide-in panel shown and slid all the way up.
inline bool panelUp(NCSubMenuOperationBackGroundView *container)
{
    return container && container->isVisible() &&
           container->contentView()->y() == container->height() - container->contentView()->height();
}

inline int msgCodeOf(const QJsonValue &entry)
{
    const QJsonObject header =
        entry.toObject().value(QLatin1String("envelope")).toObject().value(QLatin1String("header")).toObject();
    const QJsonValue code = header.value(QLatin1String("msgCode"));
    return code.isString() ? code.toString().toInt() : code.toInt();
}

// The message codes the server received, oldest first.
inline QList<int> commandsSent(ServerControl &control)
{
    QList<int> codes;
    for (const QJsonValue &entry : control.log())
        codes << msgCodeOf(entry);
    return codes;
}

// The channel and page of every news page asked for, oldest first.
inline QList<QPair<int, int>> pagesAskedFor(ServerControl &control)
{
    QList<QPair<int, int>> pages;
    for (const QJsonValue &entry : control.log(1021)) {
        const QJsonObject body = bodyOf(entry);
        pages.append({body.value(QLatin1String("channelId")).toInt(), body.value(QLatin1String("pageIndex")).toInt()});
    }
    return pages;
}

// A finger's tap on the middle of the widget, through its window.
inline void tap(QWidget *widget)
{
    QWidget *window = widget->window();
    Finger(window).tap(widget->mapTo(window, widget->rect().center()));
}

// A tap as a reader makes it: once nothing lies over the spot (a passing
// toast such as the points toast, the task reminder or the "no network"
// notice takes the touches it covers), so the touch lands on the target.
inline void tapFree(QWidget *target)
{
    QWidget *window = target->window();
    const QPoint spot = target->mapTo(window, target->rect().center());
    const bool free = lanyu::test::waitFor(
        [&] {
            QWidget *hit = window->childAt(spot);
            return hit == target || target->isAncestorOf(hit);
        },
        8000);
    if (!free)
        qWarning() << "tapping" << target << "under" << window->childAt(spot);
    tap(target);
}

inline QWidget *visibleNamed(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// The list of the tab on screen.
inline HomePageNewsListViewController *currentList(SUNSlideSwitchDemoViewController *home)
{
    const std::optional<Channels> &onScreen = TQSingleton::share()->channel();
    for (HomePageNewsListViewController *list : home->vcs()) {
        if (onScreen && list->channel().id == onScreen->id)
            return list;
    }
    return nullptr;
}

inline bool showsRows(HomePageNewsListViewController *list)
{
    return list && list->customTableView() && !list->customTableView()->indexPathsForVisibleRows().isEmpty();
}

// The side menu's row of a built-in entry ("integral", "bookCenter"…).
inline TableViewCell *menuRow(QWidget *window, const QString &cellId)
{
    auto *table = qobject_cast<TableView *>(visibleNamed(window, QStringLiteral("menuTableView")));
    if (!table)
        return nullptr;
    for (const IndexPath &path : table->indexPathsForVisibleRows()) {
        auto *cell = qobject_cast<BSMenuTableViewCell *>(table->cellForRowAtIndexPath(path));
        if (cell && cell->cellID() == cellId)
            return cell;
    }
    return nullptr;
}

// Whether the picture holds anything but one colour: a page the engine drew,
// not the blank surface of one it never finished.
inline bool showsMoreThanOneColour(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            if (picture.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace walk
