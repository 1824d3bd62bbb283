// Opening a stored article in the reading page, from the push to the page
// laid out at its measured height (finished load, height script): the first
// page of the process (the web engine starts), the same with the web view
// prepared beforehand (a second run of this program), and the pages after
// it; beside them the web engine alone loading the same page text into one
// view. Also the memory of the reader's process tree (this process, the web
// engine's processes and their page renderers; not the sample server) and
// what an open page adds to it.
#include "BenchUtil.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/DetailViewController.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMultiHash>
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

// A process's share of memory in KiB: its proportional set size, so that
// pages the processes of a tree share (the web engine's forked processes
// share most of theirs) count once in the tree's sum.
qint64 proportionalKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The reader's memory in KiB: this process and all its descendants (the web
// engine's processes and their page renderers), less the subtree of the
// process given (the sample server, which stands for a remote server).
qint64 readerMemoryKiB(qint64 leftOut)
{
    QMultiHash<qint64, qint64> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name in parentheses (which may hold anything): state, parent.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        if (numeric)
            children.insert(fields.value(1).toLongLong(), id);
    }
    qint64 total = 0;
    QList<qint64> pending{qint64(getpid())};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        if (pid == leftOut)
            continue;
        total += proportionalKiB(pid);
        pending += children.values(pid);
    }
    return total;
}

QString articleBody()
{
    QString body;
    for (int p = 0; p < 12; ++p)
        body += QStringLiteral("<p>澜屿港区的第%1段新闻正文，记者从有关部门获悉，相关工作正在按计划推进，"
                               "市民可以通过官方渠道了解最新进展。</p>")
                    .arg(p + 1);
    return body;
}

void storeArticles()
{
    ArticlesHelper helper;
    const QString body = articleBody();
    for (int i = 0; i <= kPages; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = kFirstId + i;
        a->channelId = 1;
        a->title = QStringLiteral("基准文章 %1").arg(i);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->publish = QDateTime::currentDateTime().addSecs(-600);
        a->html = body;
        helper.addArticles(a, Store::noOwner);
        helper.updateArticles(a, Store::noOwner);
    }
    bool done = false;
    helper.findArticlesById(kFirstId + kPages, Store::noOwner, [&](const ArticlesPtr &) { done = true; });
    waitFor([&] { return done; }, 10000);
}

// Milliseconds from creating the page to its laid-out body; -1 on time-out.
double openPage(NavigationController *nav, qint64 id, bool keepOpen)
{
    QElapsedTimer timer;
    timer.start();
    auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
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
        // A running event loop deletes the popped page at once; the bench
        // runs outside one, so it hands the deferred deletions over itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return ok ? ms : -1;
}

// The web engine alone: the page text of a stored article loaded into one
// visible view of the page's size, to its finished load and height script.
QList<double> engineAlone(QWidget *window)
{
    struct Finished : WebViewDelegate
    {
        bool done = false;
        void webViewDidFinishLoad(WebView *) override { done = true; }
    } finished;
    WebView webView(window);
    webView.setGeometry(0, 120, Window::mainScreenSize().width(), 500);
    webView.setDelegate(&finished);
    webView.setScrollEnabled(false);
    webView.show();
    BSThemeManager *theme = BSThemeManager::shareThemeManager();
    const DetailPageHtml::Style style{theme->themeId(), BSThemeManager::colorStrWithColorUse(NewsContent_bg),
                                      BSThemeManager::colorStrWithColorUse(NewsContent_body_textColor),
                                      double(Window::mainScreenSize().width())};
    const QString html = DetailPageHtml::page(articleBody(), style).html;
    QList<double> times;
    for (int i = 0; i <= kPages; ++i) {
        QElapsedTimer timer;
        timer.start();
        finished.done = false;
        webView.loadHTMLString(html);
        bool measured = false;
        waitFor([&] { return finished.done; }, 30000);
        webView.evaluateJavaScript(DetailPageHtml::heightScript(), [&](const QVariant &) { measured = true; });
        waitFor([&] { return measured; }, 30000);
        if (i > 0) // the first load of a view starts its renderer
            times << double(timer.nsecsElapsed()) / 1e6;
    }
    webView.setDelegate(nullptr);
    return times;
}

void settle()
{
    QThread::msleep(300);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    bench::readingEnvironment(home.path());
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

    // The second run: the first page finds a web view prepared for it.
    if (app.arguments().contains(QStringLiteral("--prepared"))) {
        DetailViewController::prepareWebView();
        waitFor([&] { return !window.findChild<WebView *>()->isLoading(); }, 30000);
        settle();
        bench::report(QStringLiteral("reading: stored article, first page, web view prepared"),
                      openPage(nav, kFirstId, false), QStringLiteral("ms"));
        server.kill();
        server.waitForFinished();
        return 0;
    }

    const qint64 before = readerMemoryKiB(server.processId());
    const double first = openPage(nav, kFirstId, false);
    QList<double> next;
    for (int i = 1; i < kPages; ++i)
        next << openPage(nav, kFirstId + i, false);
    bench::report(QStringLiteral("reading: stored article, first page"), first, QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: stored article, next page (median)"), bench::median(next),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: stored article, next page (p90)"), bench::percentile(next, 90),
                  QStringLiteral("ms"));
    const QList<double> engine = engineAlone(&window);
    bench::report(QStringLiteral("reading: web engine alone, same page text (median)"), bench::median(engine),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: web engine alone, same page text (p90)"), bench::percentile(engine, 90),
                  QStringLiteral("ms"));

    settle();
    const qint64 closed = readerMemoryKiB(server.processId());
    openPage(nav, kFirstId + kPages, true);
    settle();
    const qint64 open = readerMemoryKiB(server.processId());
    // A page over a page (a related article) cannot take the waiting view.
    openPage(nav, kFirstId, true);
    settle();
    const qint64 second = readerMemoryKiB(server.processId());
    bench::report(QStringLiteral("reading: memory before the first page"), double(before) / 1024,
                  QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory with pages closed"), double(closed) / 1024, QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory one open page adds"), double(open - closed) / 1024,
                  QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory a second open page adds (its own web view)"),
                  double(second - open) / 1024, QStringLiteral("MiB"));
    std::fflush(stdout);

    // The prepared first page needs a process of its own.
    QProcess prepared;
    prepared.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    prepared.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--prepared")});
    prepared.waitForFinished(120000);
    server.kill();
    server.waitForFinished();
    return 0;
}
