// The reading page's actions in frames: a praise from the tap to the icon's
// jump and the stored mark, and the share panel from the tap to its first
// frame and then sliding up. A frame is a turn of the event loop that painted
// the window: its events and Qt's own painting of what changed (turns that drew
// nothing are not frames). The page shows a stored article of the sample server,
// which answers the praise.
#include "BenchUtil.h"
#include "BenchWindow.h"

#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/Window.h"
#include "reading/DetailViewController.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/detail/DetailActions.h"
#include "reading/detail/DetailPanels.h"
#include "store/ArticlesHelper.h"
#include "store/VqDBManager.h"
#include "ui/SceneNames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Sample server articles, each praised once.
constexpr qint64 kFirstId = 3000001001LL;
// Articles kFirstId to kFirstId + kPages - 1 are stored, and each is opened once, so every praise
// goes to an article of its own.
constexpr int kPages = 9;

// One turn of the event loop; counted in times when it painted the window.
bool turn(bench::PaintWatch &watch, bench::FrameTimes &times)
{
    // The watch is reset and the time started before the events run, so painted() sees only this
    // turn's paints and the time covers both its events and Qt's painting.
    watch.reset();
    times.start();
    QCoreApplication::processEvents();
    // A turn that drew nothing returns before stop(), so only painting turns reach times.stop().
    if (!watch.painted())
        return false;
    times.stop();
    return true;
}

// Adds, then updates, each row. It then waits up to 10 s for the callback of a lookup of the last
// id, which is the sign the bench waits for before it opens any page.
void storeArticles()
{
    for (int i = 0; i < kPages; ++i) {
        auto row = Articles::create();
        row->id = row->articleId = kFirstId + i;
        row->channelId = 1;
        row->title = QStringLiteral("澜屿港新航线开通，首班渡轮明早七点启航");
        row->sourceName = QStringLiteral("澜屿晨报");
        row->publish = QDateTime::currentDateTime().addSecs(-3600);
        row->html = QStringLiteral("<p>记者从港务局获悉，连接澜屿港与北岛的新航线将于明日开通。</p>");
        ArticlesHelper().addArticles(row, Store::noOwner);
        ArticlesHelper().updateArticles(row, Store::noOwner);
    }
    bool done = false;
    // The last id stored: 3000001001 + 9 - 1 = 3000001009.
    ArticlesHelper().findArticlesById(kFirstId + kPages - 1, Store::noOwner, [&](const ArticlesPtr &) { done = true; });
    bench::waitUntil([&] { return done; }, 10000);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    bench::readingEnvironment(home.path());
    // Qt WebEngine needs this attribute set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QProcess server;
    // A port of 0 means the server did not start, and the bench stops with exit code 1.
    const int port = bench::startSampleServer(server, QStringLiteral(LANYU_SAMPLE_SERVER_PATH));
    if (port == 0) {
        std::fprintf(stderr, "bench_reading_actions: the sample server did not start\n");
        return 1;
    }
    // Points the page's requests at the local sample server, so that it is the one that answers
    // the praise.
    Settings::shared().setValue(Settings::AppHost, QStringLiteral("127.0.0.1:%1").arg(port));
    const qint64 version = CheckVersionHelper::createAppVersion().toLongLong();
    UserDefaults::standard().setInteger(version, DetailViewController::appearVersionKey());
    UserDefaults::standard().setInteger(version, DetailPanels::shareVersionKey());
    // The database is created before storeArticles writes its rows.
    VqDBManager::defaultDBManager()->createDB();
    storeArticles();

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // One turn shows the window before the paint watch starts counting.
    QCoreApplication::processEvents();

    bench::PaintWatch watch(window);
    bench::FrameTimes praiseFrames;
    bench::FrameTimes shareFrames;
    // Takes the turns before the share panel's first painted frame and is never reported, so
    // shareFrames holds only the slide.
    bench::FrameTimes unused;
    QList<double> praiseToMark;
    QList<double> shareFirst;
    for (int i = 0; i < kPages; ++i) {
        auto *page = qobject_cast<DetailViewController *>(Storyboard::instantiate(SceneName::DetailViewController));
        auto record = Articles::create();
        record->id = record->articleId = kFirstId + i;
        record->channelId = 1;
        page->setOutArticles(record);
        nav->pushViewController(page, false);
        // A page counts as ready once its related view shows and its loading cover is hidden. If
        // that takes more than 60 s, the bench exits with 1.
        if (!bench::waitUntil([&] { return !page->relateView()->isHidden() && page->loadingCover()->isHidden(); },
                              60000)) {
            std::fprintf(stderr, "bench_reading_actions: page %d did not load\n", i);
            return 1;
        }
        // The predicate is never true, so this just runs the event loop for 1.5 s.
        bench::waitUntil([] { return false; }, 1500); // the reading points' toast comes and goes

        QElapsedTimer since;
        since.start();
        page->actions()->tapPraise();
        bool jumped = false;
        // Ends once the jumping icon has been seen, has gone, and the article reads isHadPraised
        // == 1. If any of these never happens, the loop runs the full 5 s, so that round records
        // about 5000 ms.
        while (since.elapsed() < 5000) {
            turn(watch, praiseFrames);
            const bool flying = page->titleBlock()->findChild<QWidget *>(QStringLiteral("jumpingIcon")) != nullptr;
            jumped = jumped || flying;
            if (jumped && !flying && page->articles()->isHadPraised == 1)
                break;
        }
        praiseToMark << double(since.nsecsElapsed()) / 1e6;

        since.start();
        page->panels()->share();
        // Spins until a turn paints or 2 s pass, so shareFirst is capped near 2000 ms.
        while (!turn(watch, unused) && since.elapsed() < 2000) {
        }
        shareFirst << double(since.nsecsElapsed()) / 1e6;
        NCSubMenuOperationBackGroundView *container = page->panels()->shareBackView();
        // Runs until the content sits flush with the container's bottom, e.g. a container 800 high
        // with content 300 high stops at y 500, or until the same 2 s from the tap are up.
        while (since.elapsed() < 2000 &&
               container->contentView()->y() != container->height() - container->contentView()->height())
            turn(watch, shareFrames);
        // A second share() call hides the panel, and the bench waits up to 2 s for that before
        // popping the page.
        page->panels()->share();
        bench::waitUntil([&] { return container->isHidden(); }, 2000);
        nav->popViewController(false);
        QCoreApplication::processEvents();
    }
    praiseFrames.report(QStringLiteral("praise frame"));
    // Counts painted frames across all kPages pages.
    bench::report(QStringLiteral("praise frames painted"), double(praiseFrames.count()), QStringLiteral("frames"));
    bench::report(QStringLiteral("praise tap to jump done and mark (median)"), bench::median(praiseToMark),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("share panel tap to first frame (median)"), bench::median(shareFirst),
                  QStringLiteral("ms"));
    // The 100th percentile is the largest value.
    bench::report(QStringLiteral("share panel tap to first frame (max)"), bench::percentile(shareFirst, 100),
                  QStringLiteral("ms"));
    shareFrames.report(QStringLiteral("share panel slide frame"));
    bench::report(QStringLiteral("share panel slide frames painted"), double(shareFrames.count()),
                  QStringLiteral("frames"));
    server.kill();
    server.waitForFinished();
    return 0;
}
