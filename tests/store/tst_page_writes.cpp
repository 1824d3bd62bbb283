/*
 * Checks what article list inserts store and how the database queue orders work.
 * listInsertsStoreEachColumn feeds one page, with a null entry between two articles, to each of
 * three insert entry points, then reads every column back through its own connection as SQLite
 * storage class plus value. queueTasksOneAtATimeInCallOrder has four threads mix asynchronous and
 * synchronous queue calls and records any overlap, early return or reordering in shared atomics
 * and per-thread vectors. pagesSeenWholeFromAnotherConnection polls a second connection while a
 * writer thread adds 60 pages of 20 rows, and records any count that is not a whole number of
 * pages.
 */
#include "StoreFixture.h"
#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// Page writes and the database queue under them: what each list insert
// stores, column by column; tasks from many threads one at a time and in
// call order; a page seen by another connection whole or not at all.
namespace {
// Fixed base instant: row 2 publishes 500 ms after it, which is stored as the real 1780000000.5,
// and writer page p publishes p seconds after it.
const QDateTime pageBase = QDateTime::fromSecsSinceEpoch(1780000000);

enum class ListInsert { Synchronous20, Background23, InsertOrUpdate21 };

// Returns "typeof:value" for one column of one row, e.g. "integer:4", "text:" for an empty string
// or "null:" for NULL, and "no row" when the id is absent; the column name goes into the SQL text,
// so only column names may be passed.
QString storedAs(VqDBManager &manager, qint64 id, const QString &column)
{
    SqliteDatabase db(manager.name());
    // ifnull prints NULL and an empty text both as nothing, so typeof is what tells "null:" from
    // "text:".
    SqliteResultSet rs = db.executeQuery(
        QStringLiteral("SELECT typeof(%1) || ':' || ifnull(%1,'') FROM articles WHERE id=?").arg(column), {id});
    return rs.next() ? rs.textAt(0) : QStringLiteral("no row");
}
} // namespace

class TestPageWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listInsertsStoreEachColumn_data()
    {
        QTest::addColumn<ListInsert>("insert");
        // Entries without the "2:" prefix are checked on row 1.
        QTest::addColumn<QStringList>("expected"); // "column=typeof:value" for row 1, then row 2
        // Row 1 lacks most texts and its publish time; row 2 has them, at half a second.
        const QStringList shared = {
            "publish=text:",
            "summary=text:",
            "thumbnail=text:",
            "originalUrl=text:",
            "topicName=text:",
            "title=text:标题 1",
            "commentcount=integer:4",
            "type=integer:1",
            "channelId=integer:7",
            "praiseCount=integer:6",
            "articleId=integer:1",
            "topicId=integer:8",
            "sectionId=integer:2",
            "orderId=integer:3",
            "isRecommended=integer:1",
            "html=null:",
            "hasread=null:",
            "isTraced=null:",
            "2:publish=real:1780000000.5",
            "2:summary=text:摘要",
            "2:topicName=text:专题",
        };
        // The three entry points differ only in author, category and hitCount: this one leaves all
        // three NULL, even row 2's author.
        QTest::newRow("addArticlesList, 20 columns")
            << ListInsert::Synchronous20
            << (shared + QStringList{"author=null:", "category=null:", "hitCount=null:", "2:author=null:"});
        // The block form is the only one here that stores category and hitCount 9.
        QTest::newRow("addArticlesList with a block, 23 columns")
            << ListInsert::Background23
            << (shared + QStringList{"author=text:", "category=text:", "hitCount=integer:9", "2:author=text:作者",
                                     "2:category=text:小说"});
        // Stores author, empty on row 1, but leaves category and hitCount NULL.
        QTest::newRow("insertOrUpdateArticlesList, 21 columns")
            << ListInsert::InsertOrUpdate21
            << (shared + QStringList{"author=text:", "category=null:", "hitCount=null:", "2:author=text:作者"});
    }

    void listInsertsStoreEachColumn()
    {
        QFETCH(ListInsert, insert);
        QFETCH(QStringList, expected);
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        // Sets every numeric field and html on both rows; html still reads "null:" in all three
        // rows of data.
        const auto fill = [](qint64 id) {
            auto a = StoreFixture::article(id);
            a->commentCount = 4;
            a->type = 1;
            a->praiseCount = 6;
            a->topicId = 8;
            a->sectionId = 2;
            a->orderId = 3;
            a->isRecommended = 1;
            a->hitCount = 9;
            a->html = QStringLiteral("<p>不存</p>");
            return a;
        };
        auto bare = fill(1);
        auto full = fill(2);
        full->publish = pageBase.addMSecs(500);
        full->summary = QStringLiteral("摘要");
        full->topicName = QStringLiteral("专题");
        full->author = QStringLiteral("作者");
        full->category = QStringLiteral("小说");
        // Row 2 is expected in the table, so the insert has to pass over the null entry and go on
        // with the rest of the page.
        const ArticlesList page = {bare, nullptr, full};
        switch (insert) {
        case ListInsert::Synchronous20:
            articles.addArticlesList(page);
            break;
        case ListInsert::Background23:
            // The columns are read only after the completion callback has fired, as awaitFlag
            // reports.
            QVERIFY(awaitFlag([&](auto done) { articles.addArticlesList(page, Store::noOwner, done); }));
            break;
        case ListInsert::InsertOrUpdate21:
            // The result callback is ignored and the columns are read straight after, so this form
            // is expected to have written by the time it returns.
            articles.insertOrUpdateArticlesList(page, [](bool) {});
            break;
        }
        // For "2:publish=real:1780000000.5" this checks id 2, takes "publish" as the column and
        // expects storedAs to return "real:1780000000.5".
        for (const QString &check : std::as_const(expected)) {
            const qint64 id = check.startsWith("2:") ? 2 : 1;
            const QString columnAndValue = id == 2 ? check.mid(2) : check;
            const QString column = columnAndValue.section('=', 0, 0);
            QCOMPARE(QString(column + '=' + storedAs(*store.manager, id, column)), columnAndValue);
        }
    }

    // Tasks queued and run synchronously from several threads at once: one
    // at a time, and each thread's in the order it called them; a synchronous
    // call returns after its task and every earlier one; a call from inside a
    // task runs at once.
    void queueTasksOneAtATimeInCallOrder()
    {
        StoreFixture store;
        VqDatabaseQueue &queue = *store.manager->dbQueue();
        constexpr int threads = 4;
        constexpr int rounds = 150;
        // No lock is taken: tasks never overlap, which the test checks, and a thread reads its own
        // vector only after a synchronous call has returned.
        std::vector<std::vector<int>> ran(threads); // per thread, touched only by tasks
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        std::atomic<int> syncReturnedEarly{0};
        std::atomic<int> nestedNotAtOnce{0};
        const auto task = [&](int thread, int step) {
            return [&, thread, step](SqliteDatabase &db) {
                // Counts tasks running at once; any second entry sets overlapped.
                if (++inside > 1)
                    overlapped = true;
                // A real query keeps each task on the connection a little longer, widening the
                // window in which an overlap would show.
                db.executeQuery(QStringLiteral("SELECT count(*) FROM articles")).next();
                ran[thread].push_back(step);
                // On every tenth step a task calls the queue again; that nested call must run
                // before it returns, otherwise nestedNotAtOnce grows.
                if (step % 10 == 0) {
                    bool nestedRan = false;
                    queue.inDatabase([&](SqliteDatabase &) { nestedRan = true; });
                    if (!nestedRan)
                        ++nestedNotAtOnce;
                }
                --inside;
            };
        };
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back(QThread::create([&, t] {
                for (int step = 0; step < rounds; ++step) {
                    // Steps 2, 5, 8 and so on are synchronous; after step 5 returns, ran[t] must
                    // already hold steps 0 to 5, six entries.
                    if (step % 3 == 2) {
                        queue.inDatabase(task(t, step));
                        // Read without the queue: this thread's tasks are done.
                        if (ran[t].size() != size_t(step + 1))
                            ++syncReturnedEarly;
                    } else {
                        queue.inDatabaseAsync(task(t, step));
                    }
                }
            }));
            workers.back()->start();
        }
        for (auto &worker : workers)
            QVERIFY(worker->wait());
        // An empty synchronous task waits out every asynchronous task still queued before the
        // checks read the vectors.
        queue.inDatabase([](SqliteDatabase &) {}); // after every queued task
        QVERIFY(!overlapped);
        QCOMPARE(syncReturnedEarly.load(), 0);
        QCOMPARE(nestedNotAtOnce.load(), 0);
        for (int t = 0; t < threads; ++t) {
            QCOMPARE(int(ran[t].size()), rounds);
            // Steps are pushed in the order each thread called them, so ascending order means the
            // queue kept that order.
            QVERIFY(std::is_sorted(ran[t].begin(), ran[t].end()));
        }
    }

    // Another connection never sees part of a page, and the rows of a page
    // keep their order of insertion.
    void pagesSeenWholeFromAnotherConnection()
    {
        StoreFixture store;
        constexpr int pages = 60;
        std::atomic<bool> writing{true};
        std::unique_ptr<QThread> writer(QThread::create([&] {
            ArticlesHelper articles(*store.manager);
            for (int p = 0; p < pages; ++p) {
                ArticlesList page;
                for (int i = 0; i < 20; ++i)
                    page.append(StoreFixture::article(qint64(p) * 20 + i + 1, 7, pageBase.addSecs(p)));
                articles.addArticlesList(page);
            }
            writing = false;
        }));
        writer->start();
        SqliteDatabase reader(store.manager->name());
        QList<qint64> partial;
        // Records a snapshot whose count is not a multiple of 20, such as 27, or differs from
        // max(id), such as count 40 with max 60.
        const auto look = [&] {
            SqliteResultSet rs = reader.executeQuery(QStringLiteral("SELECT count(*), max(id) FROM articles"));
            if (rs.next() && (rs.int64At(0) % 20 != 0 || rs.int64At(0) != rs.int64At(1)))
                partial.append(rs.int64At(0));
        };
        // Polls for as long as the writer runs; the look after wait covers the final state.
        while (writing)
            look();
        QVERIFY(writer->wait());
        look();
        QCOMPARE(partial, QList<qint64>());
        SqliteResultSet rs = reader.executeQuery(QStringLiteral("SELECT count(*) FROM articles"));
        QVERIFY(rs.next());
        // All 60 pages, 1200 rows, are in the table.
        QCOMPARE(rs.int64At(0), qint64(pages * 20));
    }
};

LANYU_TEST(TestPageWrites)
#include "tst_page_writes.moc"
