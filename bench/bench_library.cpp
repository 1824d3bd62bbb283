// The reader's library lists with 1,000 and then 10,000 marked articles over
// 300 days: (a) each list from its push to its first frame with rows (the
// target: at most 100 ms, whatever the list's length), then to every row
// read, with the main thread's processor time and its longest turn meanwhile;
// (b) scrolling each list frame by frame; (c) the read-later reader from the
// next button to the start of the next article's speech, with the recording
// speech double.
#include "BenchScreens.h"
#include "BenchStoreApp.h"
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/history/HistoryViewController.h"
#include "personal/readlater/ReadLaterReader.h"
#include "personal/readlater/ReadLaterTableViewController.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "store/ArticlesHelper.h"
#include "ui/SceneNames.h"
#include "ui/base/TessioBaseViewController.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

constexpr int kArticles = 10000;
constexpr int kFewArticles = 1000;
constexpr int kDays = 300;
constexpr double kRowsShownLimitMs = 100;

// Articles [from, to) with every mark set; article i is published i % 300
// days before yesterday.
void storeArticles(int from, int to)
{
    bench::storeMarkedArticles(from, to, QDateTime::currentDateTime().addDays(-1), kDays);
}

int rowsOf(const QList<DaySection<ArticlesPtr>> &sections)
{
    int rows = 0;
    for (const DaySection<ArticlesPtr> &section : sections)
        rows += int(section.rows.size());
    return rows;
}

struct Opened
{
    double rowsShownMs = 0;
    double rowsShownCpuMs = 0;
};

// Pushes the list and waits for its first rows on screen, then for every row.
template <typename Screen>
Screen *openList(NavigationController *nav, const QString &scene, Window &window, const QString &name, int marks,
                 const std::function<int(Screen *)> &rowsRead, Opened &opened)
{
    const QString at = QStringLiteral(" (%1 marks)").arg(marks);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = bench::threadCpuMs();
    auto *screen = qobject_cast<Screen *>(Storyboard::instantiate(scene));
    nav->pushViewController(screen, false);
    window.repaint();
    bench::report(name + QStringLiteral(" open to first frame") + at, double(timer.nsecsElapsed()) / 1e6,
                  QStringLiteral("ms"));
    // The query on the store's queue, the list on the main thread, whose
    // longest turn is how long the screen stands still.
    double longestTurn = 0;
    QElapsedTimer turn;
    const auto waitFor = [&](int rows) {
        while (rowsRead(screen) < rows) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        }
    };
    waitFor(1);
    window.repaint();
    opened.rowsShownMs = double(timer.nsecsElapsed()) / 1e6;
    opened.rowsShownCpuMs = bench::threadCpuMs() - cpuStart;
    const QString figure = name + QStringLiteral(" open to rows shown") + at;
    if (marks == kArticles)
        bench::reportTarget(figure, opened.rowsShownMs, kRowsShownLimitMs, QStringLiteral("ms"));
    else
        bench::report(figure, opened.rowsShownMs, QStringLiteral("ms"));
    bench::report(name + QStringLiteral(" open to rows shown, main-thread CPU") + at, opened.rowsShownCpuMs,
                  QStringLiteral("ms"));
    waitFor(marks);
    window.repaint();
    bench::report(name + QStringLiteral(" open to every row read") + at, double(timer.nsecsElapsed()) / 1e6,
                  QStringLiteral("ms"));
    bench::report(name + QStringLiteral(" longest main-thread turn while opening") + at, longestTurn,
                  QStringLiteral("ms"));
    return screen;
}

void scroll(TableView *table, Window &window, const QString &name)
{
    QList<double> frames;
    QElapsedTimer timer;
    const qreal top = table->minimumContentOffset().y();
    const qreal bottom = std::min(table->maximumContentOffset().y(), top + 60000);
    for (qreal y = top; y <= bottom; y += 24) {
        timer.start();
        table->setContentOffset({0, y});
        window.repaint();
        frames << double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportFrames(name + QStringLiteral(" scroll frame"), frames);
}

} // namespace

int main(int argc, char **argv)
{
    const bench::StoreApp app(argc, argv);
    SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    bench::waitExposed(window);

    bench::warmBaseScreen(nav, window, QStringLiteral("澜屿晨报 2026-12-12 10:00:00"));

    const auto collectRows = [](CollectTableViewController *s) { return rowsOf(s->listData()); };
    const auto historyRows = [](HistoryViewController *s) { return rowsOf(s->listData()); };
    const auto laterRows = [](ReadLaterTableViewController *s) { return int(s->listData().size()); };

    // The first rows must not wait for the list's length: 1,000 marks, then 10,000.
    QHash<QString, double> fewMs;
    ReadLaterTableViewController *later = nullptr;
    int stored = 0;
    for (const int marks : {kFewArticles, kArticles}) {
        storeArticles(stored, marks);
        stored = marks;
        const bool last = marks == kArticles;
        Opened opened;
        QHash<QString, double> shownMs;

        auto *collect = openList<CollectTableViewController>(nav, SceneName::CollectTableViewController, window,
                                                             QStringLiteral("collections"), marks, collectRows, opened);
        shownMs.insert(QStringLiteral("collections"), opened.rowsShownMs);
        if (last)
            scroll(collect->tableView(), window, QStringLiteral("collections"));
        nav->popViewController(false);

        auto *history = openList<HistoryViewController>(nav, SceneName::HistoryViewController, window,
                                                        QStringLiteral("history"), marks, historyRows, opened);
        shownMs.insert(QStringLiteral("history"), opened.rowsShownMs);
        if (last)
            scroll(history->tableView(), window, QStringLiteral("history"));
        nav->popViewController(false);

        later = openList<ReadLaterTableViewController>(nav, SceneName::ReadLaterTableViewController, window,
                                                       QStringLiteral("read later"), marks, laterRows, opened);
        shownMs.insert(QStringLiteral("read later"), opened.rowsShownMs);
        if (!last) {
            nav->popViewController(false);
            fewMs = shownMs;
            continue;
        }
        scroll(later->tableView(), window, QStringLiteral("read later"));
        for (auto it = shownMs.constBegin(); it != shownMs.constEnd(); ++it)
            bench::report(it.key() + QStringLiteral(" rows shown, 10,000 over 1,000 marks"),
                          it.value() / std::max(0.001, fewMs.value(it.key())), QStringLiteral("x"));
    }

    {
        // The store's whole collection query alone, to its result on the main thread.
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        ArticlesHelper().collectionArticlesListWithResult(Store::noOwner, [&](const ArticlesList &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        bench::report(QStringLiteral("collections whole store query (10,000 marks)"),
                      double(timer.nsecsElapsed()) / 1e6, QStringLiteral("ms"));
    }

    // Reading: next article to the start of its speech.
    later->reader()->clickPlayOrPause();
    QList<double> starts;
    QElapsedTimer timer;
    for (int i = 0; i < 50; ++i) {
        bool started = false;
        SpeechSynthesizer *before = later->speechSynthesizer();
        timer.start();
        later->reader()->clickNext();
        SpeechSynthesizer *fresh = later->speechSynthesizer();
        // The double reports started inside speak(): the time is taken when the speech began.
        started = fresh != before && fresh->isSpeaking();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (started)
            starts << ms;
        window.repaint();
    }
    bench::report(QStringLiteral("read later next to speech start p50"), bench::median(starts), QStringLiteral("ms"));
    bench::report(QStringLiteral("read later next to speech start max"), bench::percentile(starts, 100),
                  QStringLiteral("ms"));
    return 0;
}
