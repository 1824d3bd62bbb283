// The reading page against the web engine it shows its article in.
//
// Next article: opening a stored article in the reading page, from the push
// to the page laid out at its measured height (finished load, text size and
// height scripts), for the pages after the first; beside each, in turn, the
// web engine alone (the platform's web view in a window of its own) loading
// the same page text to its finished load and the same scripts. Targets:
// the medians' ratio, and the ratio of the 90th percentiles (a next article
// that finds no closed page's view to reuse starts a renderer of its own,
// some 200 ms, which the median hides). Beside them, how many next articles
// got a fresh view.
//
// Memory after 20 articles: the settled memory (proportional set size) of
// the reader's process tree (this process, the web engine's processes and
// their page renderers; not the sample server) after 20 articles were
// opened and closed in turn, against Qt WebEngine's own view in a bare
// window showing the same 20 pages in turn (bench-bare-webview). Each side
// runs in a process of its own, alternately, a few rounds. Either side
// sometimes settles about 14 MiB higher (the web engine's memory, not the
// app's: both sides show it, in no order found yet), so the target is the
// ratio of each side's lowest round; when one side stays high in every
// round the ratio reads low, which its median and maximum show.
//
// Beside them, for information: the first page (the engine starts), the
// first page with the web view prepared beforehand, and what one and two
// open pages add.
//
// A large article: the tag filter that makes the text read aloud, on a body
// of 2 MB (target: a bound in ms); opening stored articles of 1 MB and 2 MB
// to their laid-out page: the wall time, the main thread's processor time
// for each, whose ratio (target: at most 2.5) shows that no step on it grows
// faster than the body, and its longest stall (target: a bound in ms).
#include "BenchUtil.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "reading/DetailViewController.h"
#include "reading/detail/DetailStyle.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "ui/SceneNames.h"
#include "util/HtmlParser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

constexpr int kPages = 30;       // next-article rounds
constexpr int kMemoryPages = 20; // articles before the memory is measured
constexpr int kMemoryRounds = 5; // processes of each side
constexpr qint64 kFirstId = 8000;
constexpr qint64 kLargeId = 8900; // and the next: the 1 MB and 2 MB articles
constexpr int kLargeRounds = 5;

// Each article's body differs a little, as articles do.
QString articleBody(int n)
{
    QString body;
    for (int p = 0; p < 12; ++p)
        body += QStringLiteral("<p>澜屿港区第%1篇的第%2段新闻正文，记者从有关部门获悉，相关工作正在按计划推进，"
                               "市民可以通过官方渠道了解最新进展。</p>")
                    .arg(n)
                    .arg(p + 1);
    return body;
}

// Stores complete articles (id, title, body), returning once they are in.
void storeArticles(const QList<std::tuple<qint64, QString, QString>> &articles)
{
    ArticlesHelper helper;
    for (const auto &[id, title, html] : articles) {
        auto a = Articles::create();
        a->id = a->articleId = id;
        a->channelId = 1;
        a->title = title;
        a->sourceName = QStringLiteral("澜屿晨报");
        a->publish = QDateTime::currentDateTime().addSecs(-600);
        a->html = html;
        helper.addArticles(a, Store::noOwner);
        helper.updateArticles(a, Store::noOwner);
    }
    bool done = false;
    helper.findArticlesById(std::get<0>(articles.last()), Store::noOwner, [&](const ArticlesPtr &) { done = true; });
    bench::waitUntil([&] { return done; }, 30000);
}

void storeArticles()
{
    QList<std::tuple<qint64, QString, QString>> articles;
    for (int i = 0; i <= kPages; ++i)
        articles.append({kFirstId + i, QStringLiteral("基准文章 %1").arg(i), articleBody(i)});
    storeArticles(articles);
}

// A body of at least `bytes` in UTF-8: paragraphs of news text with the
// markup an article has, each of its own.
QString largeBody(qsizetype bytes)
{
    QString body;
    for (qsizetype n = 0, written = 0; written < bytes; ++n) {
        const QString paragraph =
            QStringLiteral("<p class='p%1'>澜屿港区第%1段长篇报道，记者从有关部门获悉，<b>相关工作</b>"
                           "正在按计划推进，市民可以通过<a href='/newss/%1.jhtml'>官方渠道</a>"
                           "了解最新进展。</p>")
                .arg(n);
        body += paragraph;
        written += paragraph.toUtf8().size();
    }
    return body;
}

// The page text of article i as the reading page renders it.
QString pageText(int i)
{
    return DetailPageHtml::page(articleBody(i), DetailStyle::pageStyle());
}

// What the page runs once loaded: the text size, then the height.
QString measureScript()
{
    return DetailPageHtml::textSizeScript(DetailPageHtml::kNormalTextSize) + DetailPageHtml::heightScript();
}

// The pages and the script for the bare web view.
bool writePages(const QString &folder)
{
    for (int i = 0; i < kMemoryPages; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("page-%1.html").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(pageText(i).toUtf8()) < 0)
            return false;
    }
    QFile script(QDir(folder).filePath(QStringLiteral("measure.js")));
    return script.open(QIODevice::WriteOnly) && script.write(measureScript().toUtf8()) >= 0;
}

// Creates the reading page for a stored article and pushes it.
DetailViewController *pushArticle(NavigationController *nav, qint64 id)
{
    auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
    auto record = Articles::create();
    record->id = record->articleId = id;
    record->channelId = 1;
    page->setOutArticles(record);
    nav->pushViewController(page, false);
    return page;
}

bool laidOut(DetailViewController *page)
{
    return !page->relateView()->isHidden();
}

void closeArticle(NavigationController *nav)
{
    nav->popViewController(false);
    QCoreApplication::processEvents();
    // A running event loop deletes the popped page at once; the bench runs
    // outside one, so it hands the deferred deletions over itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Milliseconds from creating the page to its laid-out body; -1 on time-out.
// `fresh`, when given, tells whether the page's web view was a new one
// rather than the one a closed page left waiting in the window.
double openPage(NavigationController *nav, qint64 id, bool keepOpen, bool *fresh = nullptr)
{
    const QList<WebView *> waiting = Window::keyWindow()->findChildren<WebView *>(Qt::FindDirectChildrenOnly);
    QElapsedTimer timer;
    timer.start();
    DetailViewController *page = pushArticle(nav, id);
    const bool ok = bench::waitUntil([&] { return laidOut(page); }, 30000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (fresh)
        *fresh = !waiting.contains(page->webView());
    if (!keepOpen)
        closeArticle(nav);
    return ok ? ms : -1;
}

// The web engine alone: a visible view of the body's width in a window of
// its own, loading page texts to their finished load and measure script.
class EngineAlone
{
public:
    EngineAlone()
    {
        m_window.setFixedSize(Window::mainScreenSize());
        m_window.show();
        m_view = new WebView(&m_window);
        m_view->setGeometry(0, 120, Window::mainScreenSize().width(), 500);
        m_view->setDelegate(&m_finished);
        m_view->setScrollEnabled(false);
        m_view->show();
    }
    ~EngineAlone() { m_view->setDelegate(nullptr); }

    // Milliseconds; -1 on time-out.
    double load(const QString &html)
    {
        QElapsedTimer timer;
        timer.start();
        m_finished.done = false;
        m_view->loadHTMLString(html);
        bool measured = false;
        bool ok = bench::waitUntil([&] { return m_finished.done; }, 30000);
        m_view->evaluateJavaScript(measureScript(), [&](const QVariant &) { measured = true; });
        ok = bench::waitUntil([&] { return measured; }, 30000) && ok;
        return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
    }

private:
    struct Finished : WebViewDelegate
    {
        bool done = false;
        void webViewDidFinishLoad(WebView *) override { done = true; }
    } m_finished;
    QWidget m_window;
    WebView *m_view = nullptr;
};

struct Reader
{
    Window window;
    NavigationController *nav = nullptr;

    Reader()
    {
        nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }
};

// Next article against the engine alone, in turn.
void nextArticle()
{
    Reader reader;
    const double first = openPage(reader.nav, kFirstId, false);
    EngineAlone engine;
    engine.load(pageText(0)); // the first load of a view starts its renderer
    QList<double> next;
    QList<double> alone;
    int fresh = 0;
    for (int i = 1; i < kPages; ++i) {
        bool freshView = false;
        next << openPage(reader.nav, kFirstId + i, false, &freshView);
        fresh += freshView ? 1 : 0;
        alone << engine.load(pageText(i));
    }
    bench::report(QStringLiteral("reading: stored article, first page"), first, QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: next article (median)"), bench::median(next), QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: next article (p90)"), bench::percentile(next, 90), QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: web engine alone, same page text (median)"), bench::median(alone),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: web engine alone, same page text (p90)"), bench::percentile(alone, 90),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: next articles that got a fresh web view (of %1)").arg(next.size()), fresh,
                  QStringLiteral(""));
    bench::reportTarget(QStringLiteral("reading: next article / web engine alone"),
                        bench::median(next) / bench::median(alone), 1.5, QStringLiteral("x"));
    bench::reportTarget(QStringLiteral("reading: next article / web engine alone (p90)"),
                        bench::percentile(next, 90) / bench::percentile(alone, 90), 1.5, QStringLiteral("x"));
}

// The tag filter on a 2 MB body; opening 1 MB and 2 MB stored articles.
void largeArticle()
{
    const QString body = largeBody(2 * 1024 * 1024);
    QList<double> filter;
    for (int i = 0; i < kLargeRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString text = HtmlParser::filterHtmlTag(body);
        filter << double(timer.nsecsElapsed()) / 1e6;
        if (text.size() >= body.size())
            std::fprintf(stderr, "bench_reading: the filter left the tags\n");
    }
    bench::reportTarget(QStringLiteral("reading: tag filter, 2 MB body (median)"), bench::median(filter), 50,
                        QStringLiteral("ms"));

    storeArticles({{kLargeId, QStringLiteral("长篇报道 1 MB"), largeBody(1024 * 1024)},
                   {kLargeId + 1, QStringLiteral("长篇报道 2 MB"), body}});

    Reader reader;
    openPage(reader.nav, kFirstId, false); // the engine starts
    QList<double> wall[2], cpu[2], stall[2];
    for (int round = 0; round < kLargeRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            DetailViewController *page = nullptr;
            const bench::MainThreadSpan span = bench::runMainThread(
                [&] { page = pushArticle(reader.nav, kLargeId + i); }, [&] { return laidOut(page); }, 60000);
            closeArticle(reader.nav);
            if (!span.finished) {
                std::fprintf(stderr, "bench_reading: a large article did not open\n");
                return;
            }
            wall[i] << span.wallMs;
            cpu[i] << span.cpuMs;
            stall[i] << span.longestStallMs;
        }
    }
    bench::report(QStringLiteral("reading: 1 MB article opened (median)"), bench::median(wall[0]),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: 2 MB article opened (median)"), bench::median(wall[1]),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: main thread, 1 MB article (median)"), bench::median(cpu[0]),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("reading: main thread, 2 MB article (median)"), bench::median(cpu[1]),
                  QStringLiteral("ms"));
    bench::reportTarget(QStringLiteral("reading: main thread, 2 MB / 1 MB article"),
                        bench::median(cpu[1]) / bench::median(cpu[0]), 2.5, QStringLiteral("x"));
    bench::report(QStringLiteral("reading: main thread longest stall, 1 MB article (median)"), bench::median(stall[0]),
                  QStringLiteral("ms"));
    bench::reportTarget(QStringLiteral("reading: main thread longest stall, 2 MB article (median)"),
                        bench::median(stall[1]), 200, QStringLiteral("ms"));
}

// The child that reads 20 articles and reports its memory; then what one
// open page, and a second over it (a related article: its own web view), add.
int memoryChild()
{
    Reader reader;
    for (int i = 0; i < kMemoryPages; ++i) {
        if (openPage(reader.nav, kFirstId + i, false) < 0)
            return 1;
    }
    const qint64 closed = bench::settledTreeMemoryKiB();
    openPage(reader.nav, kFirstId + kMemoryPages, true);
    const qint64 open = bench::settledTreeMemoryKiB();
    openPage(reader.nav, kFirstId, true);
    const qint64 second = bench::settledTreeMemoryKiB();
    std::printf("memory-kib %lld\nopen-kib %lld\nsecond-kib %lld\n", static_cast<long long>(closed),
                static_cast<long long>(open), static_cast<long long>(second));
    return 0;
}

// The child whose first page finds a web view prepared for it.
int preparedChild()
{
    Reader reader;
    DetailViewController::prepareWebView();
    bench::waitUntil([&] { return !reader.window.findChild<WebView *>()->isLoading(); }, 30000);
    bench::settledTreeMemoryKiB();
    bench::report(QStringLiteral("reading: stored article, first page, web view prepared"),
                  openPage(reader.nav, kFirstId, false), QStringLiteral("ms"));
    return 0;
}

// Runs a child to its end; the values of its "name value" lines.
QHash<QString, double> runChild(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.start(program, arguments);
    child.waitForFinished(300000);
    QHash<QString, double> values;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2)
            values.insert(QString::fromLatin1(words[0]), words[1].toDouble());
        else if (!line.isEmpty())
            std::printf("%s\n", line.constData());
    }
    // The engine's own messages are shown only when something went wrong.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::fprintf(stderr, "bench_reading: %s did not finish well:\n%s\n", qPrintable(program),
                     child.readAllStandardError().constData());
    return values;
}

void memoryAfterArticles(int port, const QString &home)
{
    QTemporaryDir pages;
    if (!writePages(pages.path())) {
        std::fprintf(stderr, "bench_reading: the pages could not be written\n");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList childArgs{QStringLiteral("--memory"), QString::number(port), home};
    QList<double> app, bare, open, second;
    for (int round = 0; round < kMemoryRounds; ++round) {
        const QHash<QString, double> reader = runChild(self, childArgs);
        const QHash<QString, double> alone =
            runChild(QStringLiteral(BARE_WEBVIEW_PATH), {pages.path(), QString::number(kMemoryPages)});
        if (!reader.contains(QStringLiteral("memory-kib")) || !alone.contains(QStringLiteral("memory-kib")))
            continue;
        app << reader.value(QStringLiteral("memory-kib")) / 1024;
        bare << alone.value(QStringLiteral("memory-kib")) / 1024;
        open << (reader.value(QStringLiteral("open-kib")) - reader.value(QStringLiteral("memory-kib"))) / 1024;
        second << (reader.value(QStringLiteral("second-kib")) - reader.value(QStringLiteral("open-kib"))) / 1024;
    }
    if (app.isEmpty())
        return;
    const QString after = QStringLiteral("after %1 articles").arg(kMemoryPages);
    const double appLowest = *std::min_element(app.begin(), app.end());
    const double bareLowest = *std::min_element(bare.begin(), bare.end());
    bench::report(QStringLiteral("reading: memory %1, pages closed (lowest; median %2, max %3)")
                      .arg(after)
                      .arg(bench::median(app), 0, 'f', 1)
                      .arg(*std::max_element(app.begin(), app.end()), 0, 'f', 1),
                  appLowest, QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory %1, bare web view (lowest; median %2, max %3)")
                      .arg(after)
                      .arg(bench::median(bare), 0, 'f', 1)
                      .arg(*std::max_element(bare.begin(), bare.end()), 0, 'f', 1),
                  bareLowest, QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory one open page adds"), bench::median(open), QStringLiteral("MiB"));
    bench::report(QStringLiteral("reading: memory a second open page adds (its own web view)"), bench::median(second),
                  QStringLiteral("MiB"));
    bench::reportTarget(QStringLiteral("reading: memory %1 / bare web view").arg(after), appLowest / bareLowest, 1.1,
                        QStringLiteral("x"));
}

} // namespace

int main(int argc, char *argv[])
{
    // bench_reading [--memory PORT HOME | --prepared PORT HOME]: the children
    // share the parent's sample server and home with its stored articles.
    const bool child = argc == 4;
    QTemporaryDir ownHome;
    bench::readingEnvironment(child ? QString::fromLocal8Bit(argv[3]) : ownHome.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QProcess server;
    int port = 0;
    if (child) {
        port = QString::fromLocal8Bit(argv[2]).toInt();
    } else {
        // The page's commands (counters, hit count, points) go to the sample
        // server, as they would to the application server.
        port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
        if (port == 0) {
            std::fprintf(stderr, "bench_reading: the sample server did not start\n");
            return 1;
        }
    }
    Settings::shared().setValue(Settings::AppHost, QStringLiteral("127.0.0.1:%1").arg(port));
    UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                        DetailViewController::appearVersionKey());
    VqDBManager::defaultDBManager()->createDB();

    const QString mode = child ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--memory"))
        return memoryChild();
    if (mode == QLatin1String("--prepared"))
        return preparedChild();

    storeArticles();
    nextArticle();
    largeArticle();
    runChild(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--prepared"), QString::number(port), ownHome.path()});
    memoryAfterArticles(port, ownHome.path());
    server.kill();
    server.waitForFinished();
    return 0;
}
