#include "NotesFixture.h"

#include "personal/notes/NoteListTableViewCell.h"
#include "platform/widgets/ImageView.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>

using namespace notes;

namespace {

QString rowText(TableViewCell *cell)
{
    auto *row = qobject_cast<BSNoteListTableViewCell *>(cell);
    return row ? row->noteNewsTitle()->text() + "×" + row->noteCount()->text() : QString();
}

} // namespace

// The notes list over a temporary store whose note rows and recording files
// are written directly.
class TestNotesList : public QObject
{
    Q_OBJECT

    // Day 12-11: 海港 (three notes, one of them voice). Day 12-10: 图书馆
    // (one), and an article whose row is gone (two). Day 12-09: 天气 (one).
    void storeThreeDays()
    {
        storeArticle(1, "海港", at("2026-12-01 08:00:00"), {});
        storeArticle(2, "图书馆", at("2026-12-01 08:00:00"), {});
        storeArticle(3, "天气", at("2026-12-01 08:00:00"), {});
        for (const char *date : {"2026-12-11 08:00:00", "2026-12-11 09:00:00"})
            storeNote(1, date, "港口的笔记");
        storeNote(1, "2026-12-11 10:00:00", QString(), "1202612111000001.caf");
        writeBytes(TQDocumentManager::noteRecordPath("1202612111000001.caf"));
        storeNote(2, "2026-12-10 12:00:00", "读书");
        storeNote(9, "2026-12-10 13:00:00", "文章已不在");
        storeNote(9, "2026-12-10 14:00:00", "文章已不在");
        storeNote(3, "2026-12-09 07:00:00", "降温");
    }

private Q_SLOTS:
    void initTestCase() { VqDBManager::defaultDBManager()->createDB(); }
    void init()
    {
        clearArticles();
        clearNotes();
    }

    void emptyState()
    {
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        QCOMPARE(screen->title(), QStringLiteral("我的笔记"));
        QTRY_VERIFY(screen->noContentView()->isVisible());
        QVERIFY(!screen->activityIndicator() || !screen->activityIndicator()->isVisible());
        QCOMPARE(screen->noContentImage()->image().isNull(),
                 BSThemeManager::themeImageNamed("other_default_pic_note").isNull());
        QVERIFY(!BSThemeManager::themeImageNamed("other_default_pic_note").isNull());
        QCOMPARE(screen->tableView()->numberOfSections(), 0);
    }

    // Days newest first, one row per article with its count; a missing
    // article shows an empty title; the divider rule, also after reuse.
    void groupsByDay()
    {
        storeThreeDays();
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        QCOMPARE(screen->keyArray(), QStringList({"2026-12-11", "2026-12-10", "2026-12-09"}));
        QCOMPARE(screen->switchArray(), QList<bool>({true, true, true}));
        QVERIFY(!screen->noContentView()->isVisible());
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->indexPathsForVisibleRows().size(), 4);
        const QStringList rows = shownRows(table, rowText);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.first(), QStringLiteral("0/0 海港×3"));
        QCOMPARE(rows.last(), QStringLiteral("2/0 天气×1"));
        // Rows within a day keep the store's order, which is not defined.
        QStringList middle{rowText(table->cellForRowAtIndexPath({1, 0})),
                           rowText(table->cellForRowAtIndexPath({1, 1}))};
        middle.sort();
        QCOMPARE(middle, QStringList({"×2", "图书馆×1"}));
        QCOMPARE(table->headerViewForSection(0)->findChild<QLabel *>("dayHeaderLabel")->text(),
                 QStringLiteral("    2026-12-11"));
        QCOMPARE(table->rectForRowAtIndexPath({1, 0}).height(), 60.0);
        QCOMPARE(table->rectForHeaderInSection(1).height(), 35.0);

        const auto checkDividers = [&] {
            QCOMPARE(dividersOf(table, {0, 0}), 0);
            QCOMPARE(dividersOf(table, {1, 0}), 1);
            QCOMPARE(dividersOf(table, {1, 1}), 0);
            QCOMPARE(dividersOf(table, {2, 0}), 1);
        };
        checkDividers();
        // Cells come back from the reuse queue in other rows: never two dividers.
        for (int i = 0; i < 3; ++i) {
            table->reloadData();
            checkDividers();
        }
        const auto dividers =
            table->cellForRowAtIndexPath({2, 0})->contentView()->findChildren<QWidget *>("rowDivider");
        QCOMPARE(dividers.first()->geometry(), QRect(10, 59, Window::mainScreenSize().width() - 20, 1));
    }

    // An article noted on several days is listed once, under one of them.
    void severalDaysListedOnce()
    {
        storeArticle(1, "海港", at("2026-12-01 08:00:00"), {});
        storeNote(1, "2026-12-09 08:00:00", "一");
        storeNote(1, "2026-12-11 08:00:00", "二");
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        QCOMPARE(screen->listData().size(), 1);
        QCOMPARE(screen->listData().first().rows.size(), 1);
        QCOMPARE(screen->listData().first().rows.first().count, 2);
        QVERIFY(QStringList({"2026-12-09", "2026-12-11"}).contains(screen->keyArray().first()));
    }

    void headerTappedTwice()
    {
        storeThreeDays();
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->numberOfRowsInSection(1), 2);
        const auto arrow = [&] {
            return table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderArrow")->property("imageName");
        };
        QCOMPARE(arrow(), QVariant("theme_btn_shrink"));
        QVERIFY(lanyu::test::click(table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderLabel")));
        QTRY_COMPARE(table->numberOfRowsInSection(1), 0);
        QCOMPARE(screen->switchArray(), QList<bool>({true, false, true}));
        QTRY_COMPARE(arrow(), QVariant("theme_btn_spread"));
        // The last row of the day above the closed one keeps its rule.
        QCOMPARE(dividersOf(table, {0, 0}), 0);
        QVERIFY(lanyu::test::click(table->headerViewForSection(1)->findChild<QWidget *>("dayHeaderLabel")));
        QTRY_COMPARE(table->numberOfRowsInSection(1), 2);
        QTRY_COMPARE(arrow(), QVariant("theme_btn_shrink"));
    }

    // A swipe deletes every note of the article and their recordings; other
    // articles keep theirs, and a day left empty goes.
    void swipeDeletesNotesAndRecordings()
    {
        storeThreeDays();
        storeArticle(4, "渡轮", at("2026-12-01 08:00:00"), {});
        storeNote(4, "2026-12-11 11:00:00", QString(), "4202612111100007.caf");
        writeBytes(TQDocumentManager::noteRecordPath("4202612111100007.caf"));
        storeNote(1, "2026-12-11 11:30:00", QString(), "1202612111130009.caf");
        writeBytes(TQDocumentManager::noteRecordPath("1202612111130009.caf"));
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->numberOfRowsInSection(0), 2);
        const int harbour = screen->listData().first().rows.first().articlesid == 1 ? 0 : 1;
        QVERIFY(swipeDelete(table, {0, harbour}));
        QVERIFY(!shownSummary(screen, 1));
        QCOMPARE(NoteHelper().listNoteByArticleId(1).size(), 0);
        QVERIFY(!recordingExists("1202612111000001.caf"));
        QVERIFY(!recordingExists("1202612111130009.caf"));
        QVERIFY(recordingExists("4202612111100007.caf"));
        QCOMPARE(NoteHelper().listNoteByArticleId(4).size(), 1);

        QVERIFY(swipeDelete(table, {2, 0})); // 天气, the only row of the last day
        QTRY_VERIFY(!table->isAnimatingRows());
        QCOMPARE(screen->keyArray(), QStringList({"2026-12-11", "2026-12-10"}));
        QCOMPARE(dividersOf(table, {1, 1}), 1);
    }

    // A recording name that is not a bare file name deletes nothing outside
    // the voice-note folder; the rows still go.
    void swipeLeavesOutsideFiles()
    {
        QTemporaryDir outside;
        const QString absolute = writeBytes(outside.filePath("keep.caf"));
        const QString beside = writeBytes(TQDocumentManager::tessoGetDocument() + "/keep.caf");
        storeArticle(1, "海港", at("2026-12-01 08:00:00"), {});
        storeNote(1, "2026-12-11 08:00:00", QString(), absolute);
        storeNote(1, "2026-12-11 09:00:00", QString(), "../keep.caf");
        storeNote(1, "2026-12-11 10:00:00", QString(), "..");
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        QTRY_VERIFY(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(swipeDelete(screen->tableView(), {0, 0}));
        QCOMPARE(NoteHelper().listNoteByArticleId(1).size(), 0);
        QVERIFY(QFile::exists(absolute));
        QVERIFY(QFile::exists(beside));
        QVERIFY(QDir(TQDocumentManager::tessoGetDocument()).exists("noteRecord"));
        QTRY_VERIFY(screen->noContentView()->isVisible());
    }

    // A tap opens the article's notes; a note deleted there has the list read
    // again, every day open, the count down by one.
    void reloadAfterDetailDelete()
    {
        storeThreeDays();
        Stack stack;
        NoteListTableViewController *screen = openList(stack);
        TableView *table = screen->tableView();
        screen->clickSectionView(1);
        QTRY_COMPARE(table->numberOfRowsInSection(1), 0);
        QTRY_VERIFY(table->cellForRowAtIndexPath({0, 0}));
        QTest::mouseClick(table->cellForRowAtIndexPath({0, 0}), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<NoteDetailTableViewController *>(stack.top()));
        auto *detail = qobject_cast<NoteDetailTableViewController *>(stack.top());
        QCOMPARE(detail->articlesId(), 1);
        QVERIFY(!table->indexPathForSelectedRow());
        QTRY_VERIFY(!stack.nav->isInTransition());
        QCOMPARE(detail->listData().size(), 3);
        QVERIFY(swipeDelete(detail->tableView(), {0, 1}));
        QTRY_COMPARE(shownSummary(screen, 1)->count, 2);
        QCOMPARE(screen->switchArray(), QList<bool>({true, true, true}));
        stack.nav->popViewController(false);
        QCOMPARE(table->numberOfRowsInSection(1), 2);
    }

    // The swipe back is off while a notes screen shows, on again once it leaves.
    void swipeBackOffWhileShown()
    {
        storeThreeDays();
        Stack stack;
        openList(stack);
        QVERIFY(!stack.nav->interactivePopGestureRecognizer()->isEnabled());
        openDetail(stack, 1);
        QVERIFY(!stack.nav->interactivePopGestureRecognizer()->isEnabled());
        stack.nav->popViewController(false);
        QVERIFY(!stack.nav->interactivePopGestureRecognizer()->isEnabled());
        stack.nav->popViewController(false);
        QVERIFY(stack.nav->interactivePopGestureRecognizer()->isEnabled());
    }

    void furtherCell()
    {
        NoteListTableViewCell cell;
        QVERIFY(cell.titleLabel() && cell.dateLabel() && cell.countLabel());
    }
};

LANYU_TEST(TestNotesList)
#include "tst_notes_list.moc"
