// Scrolling the reader's long lists frame by frame in a phone-sized window:
// the notes list with 5,000 notes over 1,000 articles, and the library lists
// (collections, read later, history) with 10,000 marked articles, by day and
// by night. Each frame moves the list one step (24 points) and paints the
// window, and runs what the step posted; the figure is the main thread's own
// processor time per frame, which other programs on the machine do not
// stretch, beside the wall-clock time.
// Target: every list scrolls at p99 <= 4 ms of main-thread CPU a frame.
#include "BenchScreens.h"
#include "BenchStoreApp.h"
#include "BenchUtil.h"
#include "BenchWindow.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/Window.h"
#include "store/ArticlesHelper.h"
#include "store/NoteHelper.h"
#include "ui/SceneNames.h"
#include "ui/theme/BSThemeManager.h"

#include <QElapsedTimer>

namespace {

constexpr int kMarkedArticles = 10000;
constexpr int kNotedArticles = 1000;
constexpr int kNotesPerArticle = 5;
constexpr int kDays = 300;
constexpr qreal kStep = 24;
// Down this far from the top and back up: 2,000 frames a list.
constexpr qreal kSpan = 24000;
constexpr double kTargetMs = 4;

qint64 articleId(int i)
{
    return bench::kMarkedArticleFirstId + i;
}

// 5,000 notes on the first 1,000 articles, the first of each a voice note.
void storeNotes(const QDateTime &newest)
{
    NoteHelper notes;
    for (int i = 0; i < kNotedArticles; ++i) {
        for (int n = 0; n < kNotesPerArticle; ++n) {
            Note note;
            note.articlesid = articleId(i);
            note.date = newest.addDays(-(i % kDays)).addSecs(-n * 60);
            note.content = QStringLiteral("第%1条笔记").arg(n + 1);
            if (n == 0)
                note.voiceNotePath = QStringLiteral("%1%2%3.caf").arg(note.articlesid).arg(20261212000000LL).arg(n);
            notes.addNote(note);
        }
    }
}

bool switchTheme(const QString &id)
{
    BSThemeManager *theme = BSThemeManager::shareThemeManager();
    theme->changeTheme(id);
    QElapsedTimer wait;
    wait.start();
    while ((theme->themeId() != id || theme->isUnpacking()) && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The busy message of the switch fades out meanwhile.
    const qint64 settled = wait.elapsed() + 2000;
    while (wait.elapsed() < settled)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return theme->themeId() == id;
}

// Pushes the list's screen and waits for its rows on screen.
TableView *openList(NavigationController *nav, Window &window, const QString &scene)
{
    ViewController *screen = Storyboard::instantiate(scene);
    if (!screen)
        qFatal("no screen %s", qPrintable(scene));
    nav->pushViewController(screen, false);
    window.repaint();
    auto *table = screen->view()->findChild<TableView *>(QStringLiteral("tableView"));
    if (!table)
        qFatal("%s has no list", qPrintable(scene));
    QElapsedTimer wait;
    wait.start();
    while (table->indexPathsForVisibleRows().isEmpty() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (table->indexPathsForVisibleRows().isEmpty())
        qFatal("%s shows no rows", qPrintable(scene));
    window.repaint();
    return table;
}

// One frame: the step, the window painted, then what the step posted.
void scrollFrame(TableView *table, Window &window, qreal y, QList<double> &cpu, QList<double> &wall)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = bench::threadCpuMs();
    table->setContentOffset({0, y});
    window.repaint();
    QCoreApplication::processEvents();
    cpu << bench::threadCpuMs() - cpuBefore;
    wall << double(timer.nsecsElapsed()) / 1e6;
}

// With LANYU_BENCH_SHOTS set to a folder, the window at a few frames of the
// way down is saved there, to compare what shows between two builds.
void saveShot(Window &window, const QString &figure, int frame)
{
    const QString folder = qEnvironmentVariable("LANYU_BENCH_SHOTS");
    if (folder.isEmpty() || (frame != 0 && frame != 7 && frame != 150 && frame != 601))
        return;
    window.grab().save(QStringLiteral("%1/%2-%3.png")
                           .arg(folder, QString(figure).replace(QLatin1Char(' '), QLatin1Char('-')))
                           .arg(frame));
}

void scrollList(TableView *table, Window &window, const QString &figure)
{
    QList<double> cpu;
    QList<double> wall;
    const qreal top = table->minimumContentOffset().y();
    const qreal bottom = std::min(table->maximumContentOffset().y(), top + kSpan);
    for (qreal y = top; y <= bottom; y += kStep) {
        scrollFrame(table, window, y, cpu, wall);
        saveShot(window, figure, int(cpu.size()) - 1);
    }
    for (qreal y = bottom; y >= top; y -= kStep)
        scrollFrame(table, window, y, cpu, wall);
    bench::report(figure + QStringLiteral(" frames"), double(cpu.size()), QStringLiteral("frames"));
    bench::report(figure + QStringLiteral(" frame cpu p50"), bench::percentile(cpu, 50), QStringLiteral("ms"));
    bench::report(figure + QStringLiteral(" frame wall p50"), bench::percentile(wall, 50), QStringLiteral("ms"));
    bench::report(figure + QStringLiteral(" frame wall p99"), bench::percentile(wall, 99), QStringLiteral("ms"));
    bench::reportTarget(figure + QStringLiteral(" frame cpu p99"), bench::percentile(cpu, 99), kTargetMs,
                        QStringLiteral("ms"));
}

struct ListScene
{
    QString name;
    QString scene;
};

} // namespace

int main(int argc, char **argv)
{
    const bench::StoreApp app(argc, argv);
    // A fixed day, so that two builds show the same rows.
    const QDateTime newest(QDate(2026, 12, 11), QTime(10, 0));
    // 10,000 articles collected, kept to read later and read, over 300 days.
    bench::storeMarkedArticles(0, kMarkedArticles, newest, kDays);
    storeNotes(newest);

    Window window;
    auto *nav = new NavigationController(new ViewController);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    bench::waitExposed(window);
    bench::warmBaseScreen(nav, window, QStringLiteral("澜屿晨报 2026-12-12 10:00:00 ×5"));

    const QList<ListScene> lists{
        {QStringLiteral("notes list"), SceneName::NoteListTableViewController},
        {QStringLiteral("collections"), SceneName::CollectTableViewController},
        {QStringLiteral("read later"), SceneName::ReadLaterTableViewController},
        {QStringLiteral("history"), SceneName::HistoryViewController},
    };
    const QList<std::pair<QString, QString>> themes{{QStringLiteral("0"), QStringLiteral("by day")},
                                                    {QStringLiteral("1"), QStringLiteral("by night")}};
    for (const auto &[themeId, themeName] : themes) {
        if (!switchTheme(themeId))
            qFatal("the theme %s did not come", qPrintable(themeId));
        for (const ListScene &list : lists) {
            TableView *table = openList(nav, window, list.scene);
            scrollList(table, window, QStringLiteral("%1 %2").arg(list.name, themeName));
            nav->popViewController(false);
            QCoreApplication::processEvents();
        }
    }
    return 0;
}
