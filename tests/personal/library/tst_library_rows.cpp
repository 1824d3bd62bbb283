/*
 * Checks that the day headers of the collections and history lists fit inside the screen, and that
 * the two-line titles of the read-later and note rows do too, for each phone size from
 * addPhoneRows. The header test stores one article with collect and read marks, so both lists show
 * a day. It then measures the header's band and arrow in window coordinates. The title test builds
 * a single cell through a MakeRow carried in the data row, lays it out in a phone-sized window and
 * reads the label's shown text. Both tests finish with expectNothingCut over what they showed.
 */
#include "LibraryFixture.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/history/HistoryViewController.h"
#include "personal/notes/BSNoteListTableViewCell.h"
#include "personal/readlater/BSReadLaterTableViewCell.h"
#include "support/CutViews.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

#include <functional>
#include <memory>

using namespace library;

namespace {

const QString kLongTitle = QStringLiteral("澜屿港区新建的三座码头今日同时开工，预计明年春天全部投入使用，"
                                          "届时往来各岛的渡轮班次将增加一倍，市民出行更加方便快捷");

// The unique_ptr owns the cell. The title pointer points into that cell and is only valid while
// the cell lives.
struct Row
{
    std::unique_ptr<TableViewCell> cell;
    QLabel *title = nullptr;
};
using MakeRow = std::function<Row()>;

} // namespace

// Lets a MakeRow go into a data column and come back out through QFETCH.
Q_DECLARE_METATYPE(MakeRow)

// What the library lists show whole: their day headers and the titles of
// their rows of fixed height.
class TestLibraryRows : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
    }
    void init() { clearArticles(); }

    // The day's band is 40 points high in a 35-point header, its arrow 40
    // points from the screen's right edge, past the band's end, and centred
    // on the band: on a phone both draw past their parents, whole.
    void dayHeaderShowsWhole_data()
    {
        lanyu::test::addPhoneRows<QString>("scene", {{"collections", QString(SceneName::CollectTableViewController)},
                                                     {"history", QString(SceneName::HistoryViewController)}});
    }
    void dayHeaderShowsWhole()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, scene);
        storeArticle(1, QStringLiteral("渡轮加开夜班"), at("2026-12-10 08:00:00"),
                     {at("2026-12-11 09:00:00"), {}, at("2026-12-12 10:00:00")});
        Stack stack(screen);
        ViewController *list = stack.push<ViewController>(scene);
        QVERIFY(list);
        QWidget *arrow = nullptr;
        QTRY_VERIFY((arrow = list->view()->findChild<QWidget *>(QStringLiteral("dayHeaderArrow"))));
        QTRY_VERIFY(!stack.nav->isInTransition() && arrow->isVisible());
        QWidget *band = list->view()->findChild<QWidget *>(QStringLiteral("dayHeaderLabel"));
        const QRect bandInWindow(band->mapTo(stack.window.get(), QPoint(0, 0)), band->size());
        const QRect arrowInWindow(arrow->mapTo(stack.window.get(), QPoint(0, 0)), arrow->size());
        // On a 375-point screen the band is 335 by 40 and the arrow starts at x 335, just where
        // the band ends. Its offset of 12 plus half its 16-point height gives 20, which puts its
        // middle on the band's middle.
        QCOMPARE(bandInWindow.size(), QSize(screen.width() - 40, 40));
        QCOMPARE(arrowInWindow, QRect(screen.width() - 40, bandInWindow.y() + 12, 16, 16));
        lanyu::test::expectNothingCut(stack.window.get(), scene);
    }

    // A title longer than the row's two lines ends in "…" inside the row.
    void longTitleEndsInsideTheRow_data()
    {
        const QList<QPair<const char *, MakeRow>> rows{
            {"read later",
             [] {
                 auto *cell = BSReadLaterTableViewCell::loadFromNib();
                 cell->resize(Window::mainScreenSize().width(), BSReadLaterTableViewCell::kHeight);
                 ArticlesPtr a = Articles::create();
                 a->title = kLongTitle;
                 a->sourceName = QStringLiteral("澜屿晨报");
                 cell->setArticle(a);
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->titlelabel()};
             }},
            {"notes",
             [] {
                 auto *cell = BSNoteListTableViewCell::loadFromNib();
                 cell->resize(Window::mainScreenSize().width(), BSNoteListTableViewCell::kHeight);
                 Note note;
                 note.articlesTitle = kLongTitle;
                 note.count = 3;
                 cell->setNote(note);
                 return Row{std::unique_ptr<TableViewCell>(cell), cell->noteNewsTitle()};
             }},
        };
        lanyu::test::addPhoneRows("make", rows);
    }
    void longTitleEndsInsideTheRow()
    {
        QFETCH(QSize, screen);
        QFETCH(MakeRow, make);
        Window window(screen);
        window.makeKeyAndVisible();
        const Row row = make();
        // Laid out as on the screen, where the list shows it.
        row.cell->setParent(&window);
        row.cell->show();
        lanyu::test::expectNothingCut(row.cell.get(), QStringLiteral("the row"));
        const QString shown = row.title->property("shownText").toString();
        // QVERIFY2 prints the shownText value whenever it does not end in the ellipsis.
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
    }
};

LANYU_TEST(TestLibraryRows)
#include "tst_library_rows.moc"
