// Opening a stored article in the reading page, from the push to the page
// laid out at its measured height (finished load, height script): the first
// page of the process (the web engine starts) and the pages after it. Also
// the memory one open page adds to the app and the web engine's processes.
#include "BenchUtil.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int kPages = 30;
constexpr qint64 kFirstId = 8000;

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Resident memory in KiB of a process.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// This process and every process it started (the web engine's), in KiB.
qint64 treeResidentKiB()
{
    const qint64 self = getpid();
    qint64 total = residentKiB(self);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == self)
            total += residentKiB(pid.toLongLong());
    }
    return total;
}

void storeArticles()
{
    ArticlesHelper helper;
    QString body;
    for (int p = 0; p < 12; ++p)
        body += QStringLiteral("<p>澜屿港区的第%1段新闻正文，记者从有关部门获悉，相关工作正在按计划推进，"
                               "市民可以通过官方渠道了解最新进展。</p>")
                    .arg(p + 1);
    for (int i = 0; i <= kPages; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = kFirstId + i;
        a->channelId = 1;
        a->title = QStringLiteral("基准文章 %1").arg(i);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->publish = QDateTime::currentDateTime().addSecs(-600);
        a->html = body;
        helper.addArticles(a);
        helper.updateArticles(a);
    }
    bool done = false;
    helper.findArticlesById(kFirstId + kPages, [&](const ArticlesPtr &) { done = true; });
    waitFor([&] { return done; }, 10000);
}

// Milliseconds from creating the page to its laid-out body; -1 on time-out.
double openPage(NavigationController *nav, qint64 id, bool keepOpen)
{
    QElapsedTimer timer;
    timer.start();
    auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(QStringLiteral("DetailViewController")));
    auto record = Articles::create();
    record->id = record->articleId = id;
    record->channelId = 1;
    page->setOutArticles(record);
    nav->pushViewController(page, false);
    const bool ok = waitFor([&] { return !page->relateView()->isHidden(); }, 30000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!keepOpen) {
        nav->popViewController(false);
        QCoreApplication::processEvents();
    }
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    qputenv("LANYU_HOME", home.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The page's commands (counters, hit count, points) go to the sample
    // server, as they would to the application server.
    QProcess server;
    const int port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
    if (port == 0) {
        std::fprintf(stderr, "bench_reading: the sample server did not start\n");
        return 1;
    }
    Settings::shared().setValue(Settings::AppHost, QStringLiteral("127.0.0.1:%1").arg(port));
    UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                        DetailViewController::appearVersionKey());
    VqDBManager::defaultDBManager()->createDB();
    storeArticles();

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();

    const qint64 before = treeResidentKiB();
    const double first = openPage(nav, kFirstId, false);
    QList<double> next;
    for (int i = 1; i < kPages; ++i)
        next << openPage(nav, kFirstId + i, false);
    bench::report(QStringLiteral("reading: stored article, first page"), first, QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: stored article, next page (median)"), bench::median(next),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: stored article, next page (p90)"), bench::percentile(next, 90),
                  QStringLiteral("ms"));

    const qint64 closed = treeResidentKiB();
    openPage(nav, kFirstId + kPages, true);
    QThread::msleep(300);
    QCoreApplication::processEvents();
    const qint64 open = treeResidentKiB();
    bench::report(QStringLiteral("reading: memory before the first page"), double(before) / 1024,
                  QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory with pages closed"), double(closed) / 1024, QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory one open page adds"), double(open - closed) / 1024,
                  QStringLiteral("MiB"));
    server.kill();
    server.waitForFinished();
    return 0;
}
