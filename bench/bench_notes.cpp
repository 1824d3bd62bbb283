// The notes list with 5,000 notes over 1,000 articles: the list from its
// push to its first frame with rows (the store's grouped query and the
// grouping run on the main thread), then scrolling it frame by frame.
#include "BenchScreens.h"
#include "BenchStoreApp.h"
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "personal/notes/NoteListTableViewController.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "store/ArticlesHelper.h"
#include "store/NoteHelper.h"
#include "ui/SceneNames.h"
#include "ui/base/TessioBaseViewController.h"

#include <QElapsedTimer>

namespace {

constexpr int kArticles = 1000;
constexpr int kNotesPerArticle = 5;
constexpr int kDays = 300;

void storeNotes()
{
    // Newest is yesterday, and article i is dated i % 300 days before it, so article 301 falls one
    // day before newest.
    const QDateTime newest = QDateTime::currentDateTime().addDays(-1);
    ArticlesList list;
    for (int i = 0; i < kArticles; ++i) {
        auto a = Articles::create();
        a->id = a->articleId = 4000000000LL + i;
        a->title = QStringLiteral("澜屿晨报第%1条：城东新区的海堤工程今日完工，市民可在周末前往参观").arg(i + 1);
        a->sourceName = QStringLiteral("澜屿晨报");
        a->channelId = 1;
        a->publish = newest.addDays(-(i % kDays));
        list << a;
    }
    // The articles are stored first; each note points at one of them through articlesid, which is
    // built from the same 4000000000 + i.
    ArticlesHelper().addArticlesList(list);
    NoteHelper notes;
    for (int i = 0; i < kArticles; ++i) {
        for (int n = 0; n < kNotesPerArticle; ++n) {
            Note note;
            note.articlesid = 4000000000LL + i;
            // Note n is n minutes earlier than its article's day, so an article's five notes span
            // 0 to 4 minutes.
            note.date = newest.addDays(-(i % kDays)).addSecs(-n * 60);
            note.content = QStringLiteral("第%1条笔记").arg(n + 1);
            // Only note 0 of each article gets a voice path, which gives 1,000 voice notes.
            if (n == 0)
                note.voiceNotePath = QStringLiteral("%1%2%3.caf").arg(note.articlesid).arg(20261212000000LL).arg(n);
            notes.addNote(note);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bench::StoreApp app(argc, argv);
    storeNotes();

    {
        QElapsedTimer timer;
        timer.start();
        // This times the grouped query alone, before any screen exists; the label reports the size
        // of its result.
        const qsizetype count = NoteHelper().listAllNote().size();
        bench::report(QStringLiteral("notes store grouped query (%1 articles)").arg(count),
                      double(timer.nsecsElapsed()) / 1e6, QStringLiteral("ms"));
    }

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    bench::waitExposed(window);

    bench::warmBaseScreen(nav, window, QStringLiteral("澜屿晨报 2026-12-12 10:00:00 ×5"));

    QList<double> opens;
    NoteListTableViewController *screen = nullptr;
    // The screen is opened five times, each time after popping the one before; the first open is
    // reported on its own next to the median of all five.
    for (int i = 0; i < 5; ++i) {
        if (screen)
            nav->popViewController(false);
        QElapsedTimer timer;
        timer.start();
        screen = qobject_cast<NoteListTableViewController *>(
            Storyboard::instantiate(SceneName::NoteListTableViewController));
        nav->pushViewController(screen, false);
        // reloadData runs before the repaint, so the timed frame includes the rows, and a list
        // that is still empty afterwards stops the run.
        screen->tableView()->reloadData();
        window.repaint();
        opens << double(timer.nsecsElapsed()) / 1e6;
        if (screen->tableView()->indexPathsForVisibleRows().isEmpty())
            qFatal("the notes list shows no rows");
    }
    bench::report(QStringLiteral("notes list open to first frame (first)"), opens.first(), QStringLiteral("ms"));
    bench::report(QStringLiteral("notes list open to first frame p50"), bench::median(opens), QStringLiteral("ms"));

    QList<double> frames;
    TableView *table = screen->tableView();
    const qreal top = table->minimumContentOffset().y();
    const qreal bottom = table->maximumContentOffset().y();
    QElapsedTimer timer;
    // The last screen stays pushed and is scrolled from top to bottom in 24-point steps over its
    // whole length, with wall-clock time per frame.
    for (qreal y = top; y <= bottom; y += 24) {
        timer.start();
        table->setContentOffset({0, y});
        window.repaint();
        frames << double(timer.nsecsElapsed()) / 1e6;
    }
    bench::reportFrames(QStringLiteral("notes list scroll frame"), frames);
    return 0;
}
