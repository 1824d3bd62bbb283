// The reader's library lists with 10,000 marked articles over 300 days:
// (a) each list from its push to its first frame with rows, the store's
// query running on the store's queue, and the part of it the main thread
// spends on the list (grouping, layout); (b) scrolling each list frame by
// frame; (c) the read-later reader from the next button to the start of the
// next article's speech, with the recording speech double.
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

namespace {

constexpr int kArticles = 10000;
constexpr int kDays = 300;

void storeArticles()
{
    const QDateTime newest = QDateTime::currentDateTime().addDays(-1);
    ArticlesList list;
    for (int i = 0; i < kArticles; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = 4000000000LL + i;
        a->title = QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工，市民可在周末前往参观").arg(i + 1);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->channelId = 1;
        a->publish = newest.addDays(-(i % kDays)).addSecs(-(i / kDays) * 60);
        list << a;
    }
    ArticlesHelper().addArticlesList(list);
    bool done = false;
    ArticlesHelper().operationWithSql(
        QStringLiteral(
            "UPDATE articles SET iscollect=publish+3600, isreadlater=publish+7200, hasread=publish+id%86400, "
            "html='<p>'||title||'</p>'"),
        {}, Store::noOwner, [&](bool) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Screen>
Screen *openList(NavigationController *nav, const QString &scene, Window &window, const QString &name,
                 const std::function<bool(Screen *)> &ready)
{
    QElapsedTimer timer;
    timer.start();
    auto *screen = qobject_cast<Screen *>(Storyboard::instantiate(scene));
    nav->pushViewController(screen, false);
    window.repaint();
    bench::report(name + QStringLiteral(" open to first frame"), double(timer.nsecsElapsed()) / 1e6,
                  QStringLiteral("ms"));
    // Then the rows: the query on the store's queue, the list on the main
    // thread, whose longest turn is how long the screen stands still.
    double longestTurn = 0;
    QElapsedTimer turn;
    while (!ready(screen)) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
    }
    window.repaint();
    bench::report(name + QStringLiteral(" open to rows shown"), double(timer.nsecsElapsed()) / 1e6,
                  QStringLiteral("ms"));
    bench::report(name + QStringLiteral(" longest main-thread turn while opening"), longestTurn, QStringLiteral("ms"));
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
    storeArticles();
    SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });

    {
        // The store's part alone: the collection query to its result on the main thread.
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        ArticlesHelper().collectionArticlesListWithResult(Store::noOwner, [&](const ArticlesList &) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        bench::report(QStringLiteral("collections store query"), double(timer.nsecsElapsed()) / 1e6,
                      QStringLiteral("ms"));
    }

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    bench::waitExposed(window);

    bench::warmBaseScreen(nav, window, QStringLiteral("澜屿晨报 2026-12-12 10:00:00"));

    auto *collect = openList<CollectTableViewController>(
        nav, SceneName::CollectTableViewController, window, QStringLiteral("collections"),
        [](CollectTableViewController *s) { return !s->listData().isEmpty(); });
    scroll(collect->tableView(), window, QStringLiteral("collections"));
    nav->popViewController(false);

    auto *history =
        openList<HistoryViewController>(nav, SceneName::HistoryViewController, window, QStringLiteral("history"),
                                        [](HistoryViewController *s) { return !s->listData().isEmpty(); });
    scroll(history->tableView(), window, QStringLiteral("history"));
    nav->popViewController(false);

    auto *later = openList<ReadLaterTableViewController>(
        nav, SceneName::ReadLaterTableViewController, window, QStringLiteral("read later"),
        [](ReadLaterTableViewController *s) { return !s->listData().isEmpty(); });
    scroll(later->tableView(), window, QStringLiteral("read later"));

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
