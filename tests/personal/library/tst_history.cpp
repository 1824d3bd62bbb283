#include "LibraryFixture.h"
#include "personal/collect/CollectTableViewController.h"
#include "personal/history/BSHistoryCell.h"
#include "personal/history/HistoryViewController.h"
#include "platform/widgets/ImageView.h"
#include "store/Note.h"
#include "store/NoteHelper.h"
#include "support/Finger.h"
#include "support/ScrollKeyCases.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/SceneNames.h"

using namespace library;

namespace {

QString historyTitleOf(TableViewCell *cell)
{
    auto *row = qobject_cast<BSHistoryCell *>(cell);
    return row ? row->titleLabel()->text() : QString();
}

} // namespace

// The reading history on the shared day-grouped list.
class TestHistory : public QObject
{
    Q_OBJECT
    ServerControl m_control;

    void storeReadArticles()
    {
        storeArticle(1, "早读", at("2026-12-10 08:00:00"),
                     {at("2026-12-11 09:00:00"), at("2026-12-11 09:10:00"), at("2026-12-12 08:00:00")}, "<p>正文</p>");
        // Opened twice: the latest read time places it.
        storeArticle(2, "重读", at("2026-12-10 09:00:00"), {{}, {}, at("2026-12-12 07:00:00")});
        storeArticle(2, "重读", at("2026-12-10 09:00:00"), {{}, {}, at("2026-12-12 09:00:00")});
        storeArticle(3, "昨日", at("2026-12-09 09:00:00"), {{}, {}, at("2026-12-12 10:00:00")});
        storeArticle(4, "未读", at("2026-12-10 10:00:00"), {at("2026-12-11 10:00:00"), {}, {}});
    }

    // Forty articles read on one day, each with a body.
    void storeLongHistory()
    {
        for (int i = 1; i <= 40; ++i)
            storeArticle(100 + i, QStringLiteral("读过的第%1篇").arg(i), at("2026-12-10 08:00:00"),
                         {{}, {}, at("2026-12-12 08:00:00").addSecs(i)}, QStringLiteral("<p>正文%1</p>").arg(i));
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        skipReadingPageGuide();
    }
    void init() { clearArticles(); }

    void listsReadArticlesByDay()
    {
        storeReadArticles();
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        QCOMPARE(screen->title(), QStringLiteral("历史记录"));
        QTRY_COMPARE(screen->keysArray(), QStringList({"2026-12-10", "2026-12-09"}));
        TableView *table = screen->tableView();
        QTRY_COMPARE(shownRows(table, historyTitleOf), QStringList({"0/0 重读", "0/1 早读", "1/0 昨日"}));
        // The cell's own line is the divider: hidden on the last row of a day but the last day.
        const auto line = [&](IndexPath path) {
            return !qobject_cast<BSHistoryCell *>(table->cellForRowAtIndexPath(path))->line()->isHidden();
        };
        QVERIFY(line({0, 0}));
        QVERIFY(!line({0, 1}));
        QVERIFY(line({1, 0}));
        // No refresh header and no load-more footer.
        QVERIFY(!table->tableFooterView() || !table->tableFooterView()->isVisible());
    }

    void emptyHistory()
    {
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_VERIFY(screen->noContentView()->isVisible());
        QCOMPARE(screen->noContentImage()->image().isNull(),
                 BSThemeManager::themeImageNamed("other_default_pic_history").isNull());
    }

    // A swipe clears only the read mark, to the empty value; the article
    // stays collected, read later, with its body and its notes.
    void swipeClearsOnlyTheReadMark()
    {
        storeReadArticles();
        Note note;
        note.content = QStringLiteral("笔记");
        note.date = at("2026-12-12 08:30:00");
        note.articlesid = 1;
        QVERIFY(NoteHelper().addNote(note));
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        TableView *table = screen->tableView();
        QTRY_COMPARE(table->numberOfRowsInSection(0), 2);
        QVERIFY(swipeDelete(table, {0, 1})); // 早读
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        const ArticlesPtr row = stored(1);
        QCOMPARE(row->hasRead, QDateTime::fromSecsSinceEpoch(0)); // the empty text reads as the epoch
        QCOMPARE(row->iscollect, at("2026-12-11 09:00:00"));
        QCOMPARE(row->isreadlater, at("2026-12-11 09:10:00"));
        QCOMPARE(row->html, QStringLiteral("<p>正文</p>"));
        QCOMPARE(NoteHelper().listNoteByArticleId(1).size(), 1);

        stack.nav->popViewController(false);
        Stack again;
        HistoryViewController *reopened = again.open<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(shownRows(reopened->tableView(), historyTitleOf), QStringList({"0/0 重读", "1/0 昨日"}));
        Stack collections;
        auto *collect = collections.push<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(collect->listData().value(0).rows.size(), 2);
    }

    // Delete-all clears every read mark and only then reads the history
    // again; the collections keep their articles.
    void deleteAllThenRereads()
    {
        storeReadArticles();
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        QTRY_COMPARE(screen->tableView()->numberOfSections(), 2);
        QVERIFY(lanyu::test::click(stack.window.get(), "deleteAllButton"));
        QCOMPARE(stack.window->findChild<QLabel *>("alertMessage")->text(),
                 QStringLiteral("确定要删除所有历史记录吗？"));
        QVERIFY(answerAlert(stack.window.get(), 1));
        QTRY_COMPARE(screen->tableView()->numberOfSections(), 0);
        QVERIFY(screen->noContentView()->isVisible());
        for (qint64 id : {1, 2, 3})
            QCOMPARE(stored(id)->hasRead, QDateTime::fromSecsSinceEpoch(0));
        QCOMPARE(stored(1)->iscollect, at("2026-12-11 09:00:00"));

        Stack collections;
        auto *collect = collections.push<CollectTableViewController>(SceneName::CollectTableViewController);
        QTRY_COMPARE(collect->keysArray(), QStringList({"2026-12-10"}));
        QCOMPARE(collect->listData().value(0).rows.size(), 2);
    }

    void opensTheReadingPage()
    {
        storeReadArticles();
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        TableView *table = screen->tableView();
        QTRY_VERIFY(table->cellForRowAtIndexPath({1, 0}));
        QTest::mouseClick(table->cellForRowAtIndexPath({1, 0}), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<DetailViewController *>(stack.top()));
        auto *page = qobject_cast<DetailViewController *>(stack.top());
        QCOMPARE(page->articlesId(), 3);
        QCOMPARE(page->outArticles()->id, 3);
        // Back on the history, the list is as it was read when it loaded.
        stack.nav->popViewController(false);
        QCOMPARE(screen->listData().value(1).rows.size(), 1);
        QVERIFY(!stack.nav->interactivePopGestureRecognizer()->isEnabled());
    }

    // The scroll keys move the history with nothing clicked first: a line,
    // a screen less a line (below the bar), the ends; never past them.
    void keysMoveTheList_data() { lanyu::test::addScrollKeyRows(); }
    void keysMoveTheList()
    {
        QFETCH(QString, from);
        QFETCH(QList<int>, keys);
        QFETCH(QString, to);
        storeLongHistory();
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        TableView *table = screen->tableView();
        QTRY_VERIFY(table->maximumContentOffset().y() > 2 * table->height());
        table->setContentOffset({0, lanyu::test::scrollKeyPlace(table, from)});
        lanyu::test::pressKeys(stack.window.get(), keys);
        QCOMPARE(table->contentOffset().y(), lanyu::test::scrollKeyPlace(table, to));
    }

    // Back from an article whose text had the focus, Space moves the
    // history: it presses none of the buttons of its bar (back, delete all),
    // on which Qt would leave the focus.
    void spaceBackFromAnArticleMovesTheList()
    {
        storeLongHistory();
        Stack stack;
        HistoryViewController *screen = stack.open<HistoryViewController>(SceneName::HistoryViewController);
        TableView *table = screen->tableView();
        QTRY_VERIFY(table->cellForRowAtIndexPath({0, 0}));
        Finger finger(stack.window.get());
        finger.tap(table->cellForRowAtIndexPath({0, 0})->mapTo(stack.window.get(), QPoint(100, 20)));
        QTRY_VERIFY(qobject_cast<DetailViewController *>(stack.top()) && !stack.nav->isInTransition());
        auto *page = qobject_cast<DetailViewController *>(stack.top());
        QVERIFY(lanyu::test::waitFor(
            [&] { return !page->relateView()->isHidden() && page->loadingCover()->isHidden(); }, 60000));
        WebView *body = page->webView();
        finger.tap(body->mapTo(stack.window.get(), QPoint(body->width() / 2, 40)));
        QTRY_VERIFY_WITH_TIMEOUT(body->surface()->hasFocus(), 20000);
        finger.tap(page->topBar()->backButton()->mapTo(stack.window.get(), QPoint(10, 10)));
        QTRY_VERIFY(stack.top() == screen && !stack.nav->isInTransition());

        const qreal start = table->contentOffset().y();
        lanyu::test::pressKeys(stack.window.get(), {Qt::Key_Space});
        QCOMPARE(stack.top(), screen);
        QVERIFY(!stack.window->findChild<QLabel *>("alertMessage"));
        QCOMPARE(table->contentOffset().y(),
                 start + lanyu::test::scrollKeyPlace(table, "top+page") - lanyu::test::scrollKeyPlace(table, "top"));
    }
};

LANYU_TEST(TestHistory)
#include "tst_history.moc"
