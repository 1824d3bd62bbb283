/*
 * Exercises ArticlesHelper against a fresh store built by StoreFixture for each test: inserts,
 * insert-or-update, channel and book paging, the mark lists, single-column and body updates,
 * deleting old rows, dropping the table, and the order and owner rules of asynchronous blocks.
 * Asynchronous calls are awaited with awaitList, awaitFlag or awaitResult, which spin the main
 * event loop until the block delivers. rawValue and setRaw open their own SqliteDatabase on the
 * same file to read or write a column behind the helper's back, so a test can see the SQLite
 * storage type. Compile-time concepts pin down which owner arguments the asynchronous calls
 * accept.
 */
#include "StoreFixture.h"
#include "platform/core/UserDefaults.h"
#include "store/NoteHelper.h"
#include "store/SqliteDatabase.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {
// A fixed instant in whole seconds, so stored integer seconds compare exactly; publish times in
// the tests are offsets from it.
const QDateTime base = QDateTime::fromSecsSinceEpoch(1780000000);
// The value a cleared mark is written as and reads back as.
const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);

// Returns "type:value" built from SQLite's typeof and ifnull, so NULL reads as "null:", empty text
// as "text:" and seconds as "integer:1780000000"; it returns an empty string when no row has the
// id.
QString rawValue(VqDBManager &manager, qint64 id, const QString &column)
{
    // The column name is spliced into the SQL text because a bound parameter cannot name a column,
    // so callers pass fixed column names only.
    SqliteDatabase db(manager.name());
    SqliteResultSet rs = db.executeQuery(
        QStringLiteral("SELECT typeof(%1) || ':' || ifnull(%1,'') FROM articles WHERE id=?").arg(column), {id});
    return rs.next() ? rs.textAt(0) : QString();
}

// Writes one column directly, bypassing the helper's conversions; a failed QVERIFY here returns
// from setRaw only, though the failure is still recorded for the running test.
void setRaw(VqDBManager &manager, qint64 id, const QString &column, const QVariant &value)
{
    SqliteDatabase db(manager.name());
    QVERIFY(db.executeUpdate(QStringLiteral("UPDATE articles SET %1=? WHERE id=?").arg(column), {value, id}));
}

// A call that forgets the owner of its block does not compile.
template <typename Owner>
concept listsWith = requires(ArticlesHelper &h, Owner owner, ArticlesHelper::ListBlock block)
{
    // Holds when listHasReadWithBlock accepts this owner type together with a block.
    h.listHasReadWithBlock(owner, block);
};
template <typename Owner>
concept updatesWith = requires(ArticlesHelper &h, const ArticlesPtr &a, Owner owner)
{
    // Holds when the asynchronous update accepts a property name and this owner type.
    h.update(a, "hasread", owner);
};
template <typename H>
concept listsWithoutOwner = requires(H &h, ArticlesHelper::ListBlock block)
{
    h.listHasReadWithBlock(block);
};
template <typename H>
concept updatesWithoutOwner = requires(H &h, const ArticlesPtr &a)
{
    h.update(a, "hasread");
};
template <typename H>
concept findsWithoutOwner = requires(H &h, ArticlesHelper::ArticleBlock block)
{
    h.findArticlesById(1, block);
};
// Both the explicit no-owner tag and a QObject pointer are accepted as owners.
static_assert(listsWith<Store::NoOwner> && listsWith<QObject *> && updatesWith<Store::NoOwner>);
// A bare nullptr literal is rejected, so an owner cannot be left out by writing null.
static_assert(!listsWith<std::nullptr_t> && !updatesWith<std::nullptr_t>);
// None of these three calls has an overload without the owner argument.
static_assert(!listsWithoutOwner<ArticlesHelper> && !updatesWithoutOwner<ArticlesHelper> &&
              !findsWithoutOwner<ArticlesHelper>);
} // namespace

class TestArticles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Adding a list whose id is already stored leaves that row exactly as it was, including a body
    // and mark written after the first insert; only the new ids are inserted.
    void listInsertSkipsStoredRows()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        articles.addArticlesList({StoreFixture::article(2, 7, base, "原标题")});
        // The body is written raw so the later insert of id 2 has a stored body it could
        // overwrite.
        setRaw(*store.manager, 2, "html", "<p>正文</p>");
        auto kept = articles.findArticlesById(2);
        kept->iscollect = base;
        QVERIFY(awaitFlag([&](auto done) { articles.update(kept, "iscollect", Store::noOwner, done); }));

        auto changed = StoreFixture::article(2, 9, base.addDays(1), "新标题");
        changed->category = "小说";
        QVERIFY(awaitFlag([&](auto done) {
            articles.addArticlesList({StoreFixture::article(1), changed, StoreFixture::article(3)}, Store::noOwner,
                                     done);
        }));
        // Ids 1, 2 and 3 each appear once, so the repeated id 2 made no second row.
        QCOMPARE(idsOf(awaitList([&](auto done) { articles.getTopicsArticlesByTopicsId(0, Store::noOwner, done); })),
                 QList<qint64>({1, 2, 3}));
        const ArticlesPtr second = articles.findArticlesById(2);
        QCOMPARE(second->title, QStringLiteral("原标题"));
        QCOMPARE(second->channelId, qint64(7));
        QCOMPARE(second->html, QStringLiteral("<p>正文</p>"));
        QCOMPARE(second->iscollect, base);

        // A single add of an id already stored reports false through its block; a new id reports
        // true.
        QVERIFY(!awaitFlag(
            [&](auto done) { articles.addArticles(StoreFixture::article(3, 1, base, "x"), Store::noOwner, done); }));
        QVERIFY(awaitFlag([&](auto done) { articles.addArticles(StoreFixture::article(4), Store::noOwner, done); }));
        // Row 4 was created without a publish time, which is stored as empty text rather than
        // NULL; row 2's time is stored as integer seconds.
        QCOMPARE(rawValue(*store.manager, 4, "publish"), QStringLiteral("text:")); // no date: the empty text
        QCOMPARE(rawValue(*store.manager, 2, "publish"), QStringLiteral("integer:%1").arg(base.toSecsSinceEpoch()));
        QCOMPARE(rawValue(*store.manager, 4, "summary"), QStringLiteral("text:"));
        // An empty list still completes and reports success.
        QVERIFY(awaitFlag([&](auto done) { articles.addArticlesList({}, Store::noOwner, done); }));
    }

    // For a stored id only some columns change: title and publish stay, while sectionId and
    // orderId take the new values; a new row keeps its author, but category and hitCount stay
    // NULL.
    void insertOrUpdate()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        auto stored = StoreFixture::article(1, 144, base, "旧书");
        articles.addArticlesList({stored});
        auto update = StoreFixture::article(1, 144, base.addDays(3), "新书名");
        update->sectionId = 2;
        update->orderId = 5;
        auto fresh = StoreFixture::article(2, 144, base, "新书");
        fresh->author = "作者";
        fresh->category = "不存";
        fresh->hitCount = 9;
        bool called = false;
        articles.insertOrUpdateArticlesList({update, fresh}, [&](bool ok) { called = ok; });
        QVERIFY(called); // on the caller's thread, before returning
        const ArticlesPtr one = articles.findArticlesById(1);
        QCOMPARE(one->title, QStringLiteral("旧书"));
        QCOMPARE(one->publish, base);
        QCOMPARE(one->sectionId, qint64(2));
        QCOMPARE(one->orderId, qint64(5));
        QCOMPARE(articles.findArticlesById(2)->author, QStringLiteral("作者"));
        QCOMPARE(rawValue(*store.manager, 2, "category"), QStringLiteral("null:"));
        QCOMPARE(rawValue(*store.manager, 2, "hitCount"), QStringLiteral("null:"));
        called = false;
        // An empty list still calls its block with true.
        articles.insertOrUpdateArticlesList({}, [&](bool ok) { called = ok; });
        QVERIFY(called);
    }

    // Twenty-five rows of channel 7 one minute apart, plus a future row, a row without publish
    // time, a row of channel 8 and row 29 at ten and a half minutes, which falls between rows 10
    // and 11.
    void channelPage()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        const QDateTime now = QDateTime::currentDateTime();
        ArticlesList rows;
        for (int i = 1; i <= 25; ++i)
            rows.append(StoreFixture::article(i, 7, base.addSecs(i * 60)));
        rows.append(StoreFixture::article(26, 7, now.addSecs(3600))); // in the future
        rows.append(StoreFixture::article(27, 7, QDateTime()));       // no publish time
        rows.append(StoreFixture::article(28, 8, base.addSecs(600))); // another channel
        rows.append(StoreFixture::article(29, 7, base.addSecs(10 * 60 + 30)));
        articles.addArticlesList(rows);

        const auto page = [&](const QDateTime &last, qint64 size) {
            return idsOf(
                awaitList([&](auto done) { articles.listArticlesByChannelid(7, last, size, Store::noOwner, done); }));
        };
        // A null time means start from the newest row that is not in the future.
        const QList<qint64> first = page(QDateTime(), 0);
        QCOMPARE(first.size(), 20); // 0 means 20
        QCOMPARE(first.mid(0, 3), QList<qint64>({25, 24, 23}));
        QVERIFY(!first.contains(26) && !first.contains(27) && !first.contains(28));
        // Before a given time; the same whole second is left out.
        QCOMPARE(page(base.addSecs(11 * 60), 3), QList<qint64>({29, 10, 9}));
        // The limit equals row 29's own time, so row 29 is left out and paging continues from row
        // 10.
        QCOMPARE(page(base.addSecs(10 * 60 + 30), 3), QList<qint64>({10, 9, 8}));
        // Row 1 sits exactly at the limit and nothing is older, so the page is empty.
        QCOMPARE(page(base.addSecs(60), 5), QList<qint64>());
    }

    // Rows sharing a publish second must each appear exactly once when the
    // list pages from its last row.
    void pagingAcrossEqualPublishTimes()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        ArticlesList rows;
        for (int i = 1; i <= 47; ++i)
            rows.append(StoreFixture::article(i * 3 % 47 + 100, 7, base.addSecs(i / 6)));
        // A row without publish time must never show in the channel pages.
        rows.append(StoreFixture::article(500, 7, QDateTime()));
        articles.addArticlesList(rows);

        QList<qint64> seen;
        ArticlesPtr last;
        // Caps the loop so a cursor that never advances fails the test instead of hanging it.
        for (int guard = 0; guard < 10; ++guard) {
            const ArticlesList page =
                awaitList([&](auto done) { articles.listArticlesByChannelid(7, last, 10, Store::noOwner, done); });
            if (page.isEmpty())
                break;
            QVERIFY(page.size() <= 10);
            if (last) {
                // Each page must start strictly after the cursor in newest-first, then
                // id-descending, order.
                QVERIFY(page.first()->publish < last->publish ||
                        (page.first()->publish == last->publish && page.first()->id < last->id));
            }
            seen += idsOf(page);
            last = page.last();
        }
        // Using the row without publish time as cursor yields nothing.
        QVERIFY(awaitList([&](auto done) {
                    articles.listArticlesByChannelid(7, StoreFixture::article(500, 7, QDateTime()), 10, Store::noOwner,
                                                     done);
                }).isEmpty());
        QCOMPARE(seen.size(), 47);
        // Forty-seven distinct ids means no row was repeated or skipped across page boundaries.
        QCOMPARE(QSet<qint64>(seen.begin(), seen.end()).size(), 47);
        QVERIFY(!seen.contains(500));
    }

    // Asks SQLite how it would run both query shapes of the channel page, without running them.
    void channelPageUsesTheIndex()
    {
        StoreFixture store;
        SqliteDatabase db(store.manager->name());
        const QStringList queries{
            "SELECT * FROM articles WHERE channelId=? AND publish<? ORDER BY publish DESC LIMIT ?",
            "SELECT * FROM articles WHERE channelId=? AND (publish,id)<(?,?) ORDER BY publish DESC, id DESC LIMIT ?"};
        for (const QString &query : queries) {
            // Arguments are channelId 7, publish 1.0 and limit 2; the row-value shape gets id 3
            // inserted at index 2, giving 7, 1.0, 3, 2.
            QVariantList arguments{7, 1.0, 2};
            if (query.contains("(?,?)"))
                arguments.insert(2, 3);
            SqliteResultSet rs = db.executeQuery("EXPLAIN QUERY PLAN " + query, arguments);
            QString plan;
            while (rs.next())
                plan += rs.text("detail") + "\n";
            // The channel is matched by equality on the articles_channel_publish index.
            QVERIFY2(plan.contains("USING INDEX articles_channel_publish (channelId=? AND"), qPrintable(plan));
            // No temporary B-tree means the sort comes straight from the index order rather than a
            // separate sort step.
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
        }
    }

    void bookPage()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        ArticlesList books;
        for (int i = 0; i < 45; ++i) {
            // Since 7 and 45 share no factor, (i*7)%45 takes every value 0..44 once, so each book
            // has a distinct orderId and an articleId of 1000 plus it.
            auto book = StoreFixture::article(1000 + (i * 7) % 45, 144, base);
            book->orderId = (i * 7) % 45;
            book->category = "科普";
            book->author = "作者";
            books.append(book);
        }
        // A channel 7 row that must not appear among the books of channel 144.
        books.append(StoreFixture::article(1, 7, base));
        articles.addArticlesList(books, Store::noOwner);
        const ArticlesList page2 =
            awaitList([&](auto done) { articles.getBooksListByChannelId(144, 2, 20, Store::noOwner, done); });
        QCOMPARE(page2.size(), 20);
        // Page 2 of size 20 skips the first twenty books by orderId, so it holds orderIds 20
        // through 39.
        QCOMPARE(page2.first()->orderId, qint64(20));
        QCOMPARE(page2.last()->orderId, qint64(39));
        QCOMPARE(page2.first()->articleId, qint64(1020));
        QCOMPARE(page2.first()->id, qint64(0)); // book rows carry no id
        QCOMPARE(page2.first()->category, QStringLiteral("科普"));
        QCOMPARE(page2.first()->author, QStringLiteral("作者"));
        QCOMPARE(page2.first()->publish, base);
        // With size 0 on page 1 all 45 books come back.
        QCOMPARE(
            awaitList([&](auto done) { articles.getBooksListByChannelId(144, 1, 0, Store::noOwner, done); }).size(),
            45);
        // Page 4 of size 20 starts at offset 60, past the 45 books, so it is empty.
        QCOMPARE(
            awaitList([&](auto done) { articles.getBooksListByChannelId(144, 4, 20, Store::noOwner, done); }).size(),
            0);
    }

    void markLists()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        ArticlesList rows;
        for (int i = 1; i <= 8; ++i)
            rows.append(StoreFixture::article(i));
        articles.addArticlesList(rows);
        const auto mark = [&](qint64 id, const QString &column, const QVariant &value) {
            setRaw(*store.manager, id, column, value);
        };
        // Marks are written raw so the test controls the stored type: times, the epoch, and empty
        // text.
        mark(1, "iscollect", base.addSecs(1));
        mark(1, "hasread", base.addSecs(50));
        mark(2, "iscollect", base.addSecs(2)); // never read
        mark(3, "iscollect", epoch);           // cleared
        mark(4, "iscollect", "");
        mark(5, "iscollect", base.addSecs(3));
        mark(5, "hasread", ""); // read mark cleared
        mark(6, "iscollect", base.addSecs(4));
        mark(6, "hasread", base.addSecs(60));
        mark(6, "isreadlater", base.addSecs(7));
        mark(7, "isreadlater", base.addSecs(8));
        mark(8, "isreadlater", epoch);
        mark(8, "hasread", epoch);

        const auto collected = [&] {
            return idsOf(
                awaitList([&](auto done) { articles.collectionArticlesListWithResult(Store::noOwner, done); }));
        };
        // Collected means a real collect time: rows 1, 2, 5 and 6; row 3's epoch and row 4's empty
        // text are left out.
        QCOMPARE(collected(), QList<qint64>({5, 6, 1, 2}));
        // Read-later rows come newest mark first: 7 at base+8 before 6 at base+7; row 8's epoch is
        // left out.
        QCOMPARE(idsOf(awaitList([&](auto done) { articles.listReadlaterWithResult(Store::noOwner, done); })),
                 QList<qint64>({7, 6}));
        // Row 8, whose read mark holds the raw epoch, still lists as read, while row 5's empty
        // text does not; the order is newest read first.
        QCOMPARE(idsOf(awaitList([&](auto done) { articles.listHasReadWithBlock(Store::noOwner, done); })),
                 QList<qint64>({6, 1, 8}));
        const ArticlesList later =
            awaitList([&](auto done) { articles.listReadlaterWithResult(Store::noOwner, done); });
        QCOMPARE(later.first()->isreadlater, base.addSecs(8));

        // Clearing one row's read mark takes it off the read list but leaves its other marks.
        QVERIFY(awaitFlag([&](auto done) { articles.updateClearHasreadById(6, Store::noOwner, done); }));
        QCOMPARE(idsOf(awaitList([&](auto done) { articles.listHasReadWithBlock(Store::noOwner, done); })),
                 QList<qint64>({1, 8}));
        QCOMPARE(articles.findArticlesById(6)->hasRead, epoch); // reads back as unread
        // Clearing every read mark empties the read list while the four collected rows stay
        // collected.
        QVERIFY(awaitFlag([&](auto done) { articles.updateClearHasread(Store::noOwner, done); }));
        QVERIFY(awaitList([&](auto done) { articles.listHasReadWithBlock(Store::noOwner, done); }).isEmpty());
        QCOMPARE(collected().size(), 4);
    }

    void findById()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        // An id above 2^32 checks that ids round-trip as 64-bit values.
        const qint64 big = (qint64(1) << 42) + 5;
        articles.addArticlesList({StoreFixture::article(big, 7, base, "大号")});
        const ArticlesPtr found =
            awaitResult<const ArticlesPtr &>([&](auto done) { articles.findArticlesById(big, Store::noOwner, done); });
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("大号"));
        QCOMPARE(found->articleId, big);
        // The asynchronous find delivers a null pointer for a missing id.
        QVERIFY(!awaitResult<const ArticlesPtr &>(
            [&](auto done) { articles.findArticlesById(404, Store::noOwner, done); }));
        // The synchronous find instead returns an empty record with id 0, so callers test the id
        // rather than the pointer.
        const ArticlesPtr none = articles.findArticlesById(404);
        QVERIFY(none);
        QCOMPARE(none->id, qint64(0));
        QVERIFY(none->title.isEmpty());
    }

    void updateOneColumn_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        // Property names are matched without regard to case; half a second past base is stored as
        // a real with fraction .5.
        QTest::newRow("hasread in capitals") << "HASREAD"
                                             << "hasread" << true << QString("real:%1.5").arg(base.toSecsSinceEpoch());
        QTest::newRow("hasRead") << "hasRead"
                                 << "hasread" << true << QString("real:%1.5").arg(base.toSecsSinceEpoch());
        // A time equal to the epoch is stored as integer 0.
        QTest::newRow("collect cleared to the epoch") << "isreadlater"
                                                      << "isreadlater" << true << "integer:0";
        // The record's collect time is unset, so the update fails and the column stays NULL.
        QTest::newRow("collect unset") << "iscollect"
                                       << "iscollect" << false << "null:";
        QTest::newRow("praised") << "isHadPraised"
                                 << "isHadPraised" << true << "integer:1";
        // The property name and the column differ in case: hitcount writes hitCount.
        QTest::newRow("read count") << "hitcount"
                                    << "hitCount" << true << "integer:321";
        QTest::newRow("comment count") << "commentCount"
                                       << "commentcount" << true << "integer:0";
        // An unknown name, or text that would alter the SQL, is refused and the title is left as
        // inserted.
        QTest::newRow("unknown name") << "nosuch"
                                      << "title" << false << "text:标题 1";
        QTest::newRow("injection") << "title=1,html"
                                   << "title" << false << "text:标题 1";
    }
    void updateOneColumn()
    {
        QFETCH(QString, property);
        QFETCH(QString, column);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        articles.addArticlesList({StoreFixture::article(1)});
        auto a = StoreFixture::article(1);
        a->hasRead = base.addMSecs(500);
        a->isreadlater = epoch;
        a->isHadPraised = 1;
        a->hitCount = 321;
        // An unmapped property logs a critical "no field" message, which must be declared expected
        // or the test fails.
        if (ArticlesHelper::columnForProperty(property).isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no field"));
        QCOMPARE(awaitFlag([&](auto done) { articles.update(a, property, Store::noOwner, done); }), ok);
        QCOMPARE(rawValue(*store.manager, 1, column), stored);
    }

    void updateBody()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        auto original = StoreFixture::article(1, 7, base, "原标题");
        original->summary = "摘要";
        articles.addArticlesList({original, StoreFixture::article(2)});
        // The byte count of all bodies starts at zero, and listIds lists only rows that have a
        // body.
        QCOMPARE(articles.getSizeByColumn("html"), qint64(0));
        QVERIFY(articles.listIds().isEmpty());

        auto body = Articles::create();
        body->id = 1;
        body->html = "<p>澜屿</p>";
        body->title = "";
        body->author = "记者";
        body->isTraced = 3;
        bool answer = true;
        // The function's own return value is false even though the block reports success, so the
        // block is the result to trust.
        QVERIFY(awaitFlag([&](auto done) { answer = articles.updateArticles(body, Store::noOwner, done); }));
        QVERIFY(!answer);
        ArticlesPtr stored = articles.findArticlesById(1);
        QCOMPARE(stored->html, QStringLiteral("<p>澜屿</p>"));
        QCOMPARE(stored->title, QStringLiteral("原标题")); // an empty title keeps the stored one
        QCOMPARE(stored->publish, base);                   // no date keeps the stored one
        QCOMPARE(stored->author, QStringLiteral("记者"));
        QCOMPARE(stored->summary, QStringLiteral("摘要"));
        // isTraced, like author, is written from the body record.
        QCOMPARE(rawValue(*store.manager, 1, "isTraced"), QStringLiteral("integer:3"));
        QCOMPARE(articles.listIds(), QList<qint64>{1});
        // "<p>" is 3 bytes, the two characters 6, and "</p>" 4: 13 bytes.
        QCOMPARE(articles.getSizeByColumn("HTML"), qint64(13)); // UTF-8 bytes, not characters

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no column"));
        // A column name that is not a real column is refused with a critical "no column" message
        // and a size of 0.
        QCOMPARE(articles.getSizeByColumn("html) FROM articles; --"), qint64(0));

        body->html = "";
        // An empty body clears the stored one, so the row leaves listIds.
        QVERIFY(awaitFlag([&](auto done) { articles.updateArticles(body, Store::noOwner, done); }));
        QVERIFY(articles.listIds().isEmpty());
        // Updating an id that is not stored still reports true.
        QVERIFY(
            awaitFlag([&](auto done) { articles.updateArticles(StoreFixture::article(404), Store::noOwner, done); }));

        body->html = "<p>又一次</p>";
        articles.updateArticles(body, Store::noOwner);
        QCOMPARE(articles.listIds(), QList<qint64>{1}); // the synchronous read waits for the queued write
        // Clears every stored body at once.
        QVERIFY(awaitFlag([&](auto done) { articles.updateClearHtml(Store::noOwner, done); }));
        QVERIFY(articles.listIds().isEmpty());

        // A batch updates each record as one update does.
        auto second = Articles::create();
        second->id = 2;
        second->html = "<p>二</p>";
        second->title = "新标题";
        // Body 1 keeps its stored title because its title is empty; body 2 brings a non-empty
        // title and takes it.
        QVERIFY(awaitFlag([&](auto done) { articles.updateArticlesList({body, second}, Store::noOwner, done); }));
        QCOMPARE(articles.listIds(), (QList<qint64>{1, 2}));
        QCOMPARE(articles.findArticlesById(1)->title, QStringLiteral("原标题"));
        QCOMPARE(articles.findArticlesById(2)->title, QStringLiteral("新标题"));
        QCOMPARE(articles.findArticlesById(2)->html, QStringLiteral("<p>二</p>"));
    }

    void deleteOld()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        ArticlesList rows;
        for (int i = 1; i <= 5; ++i)
            rows.append(StoreFixture::article(i));
        articles.addArticlesList(rows);
        setRaw(*store.manager, 1, "iscollect", base);
        setRaw(*store.manager, 2, "isreadlater", base);
        setRaw(*store.manager, 3, "iscollect", epoch);
        // Attaches a note to row 4, which keeps that row from being deleted.
        QVERIFY(NoteHelper(*store.manager).addNote({0, 4, "笔记", base, "", 0, {}}));
        // Rows with no real mark and no note are deleted: 3, whose collect holds the epoch, and 5;
        // 1, 2 and 4 remain.
        QVERIFY(awaitFlag([&](auto done) { articles.deleteOldArticle(Store::noOwner, done); }));
        QCOMPARE(idsOf(awaitList([&](auto done) { articles.getTopicsArticlesByTopicsId(0, Store::noOwner, done); })),
                 QList<qint64>({1, 2, 4}));
    }

    // Only a table made before versions were kept is dropped.
    void dropTableOnlyBeforeVersions()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        articles.addArticlesList({StoreFixture::article(1)});
        const QString key = QLatin1String(ArticlesHelper::tableVersionKey);
        // After setup the table version key reads 1 in the process-wide user defaults.
        QCOMPARE(UserDefaults::standard().integerForKey(key), 1);
        // While a version is recorded the drop is refused and the rows stay.
        QVERIFY(!awaitFlag([&](auto done) { articles.dropTable(Store::noOwner, done); }));
        QCOMPARE(articles.findArticlesById(1)->id, qint64(1));
        QVERIFY(SqliteDatabase(store.manager->name()).tableExists("articles"));

        // Removing the key makes the table look older than versioning, so the drop goes ahead.
        UserDefaults::standard().removeObjectForKey(key);
        QVERIFY(awaitFlag([&](auto done) { articles.dropTable(Store::noOwner, done); }));
        QVERIFY(!SqliteDatabase(store.manager->name()).tableExists("articles"));
    }

    // The queue runs in call order and every result arrives on the main
    // thread in that order, so a list read right after a mark sees it.
    void resultsInCallOrder()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        articles.addArticlesList({StoreFixture::article(1), StoreFixture::article(2)});
        QStringList events;
        bool allOnMain = true;
        const auto note = [&](const QString &what) {
            // Records whether every block ran on the application's main thread.
            allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
            events.append(what);
        };
        auto a = StoreFixture::article(1);
        a->isreadlater = base;
        const Store::NoOwner none = Store::noOwner;
        // The list queued right after this mark must already count row 1.
        articles.update(a, "isreadlater", none, [&](bool ok) { note(ok ? "mark" : "mark failed"); });
        articles.listReadlaterWithResult(none, [&](const ArticlesList &l) { note(QString("list %1").arg(l.size())); });
        articles.addArticles(StoreFixture::article(3), none, [&](bool ok) { note(ok ? "add" : "add failed"); });
        // The unknown property below logs a critical message that must be declared expected.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no field"));
        articles.update(a, "nosuch", none, [&](bool ok) { note(ok ? "bad name ok" : "bad name"); });
        articles.findArticlesById(3, none, [&](const ArticlesPtr &p) { note(p ? "found" : "missing"); });
        a->isreadlater = epoch;
        // An update without a block still runs in its queue place, so the next list sees the
        // cleared mark and counts zero.
        articles.update(a, "isreadlater", none);
        articles.listReadlaterWithResult(none, [&](const ArticlesList &l) { note(QString("list %1").arg(l.size())); });
        // Six events, since the blockless update delivers none.
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 6; }));
        QCOMPARE(events, QStringList({"mark", "list 1", "add", "bad name", "found", "list 0"}));
        QVERIFY(allOnMain);
    }

    // A block runs only while its owner lives; one without an owner always.
    void blocksDroppedWithTheirOwner()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        QStringList ran;
        // The label is captured by value because the argument is gone before the block runs.
        const auto note = [&](const QString &what) { return [&ran, what](bool) { ran.append(what); }; };
        auto gone = std::make_unique<QObject>();
        QObject alive;
        articles.updateClearHasread(gone.get(), note("gone"));
        // The owner dies before the queued result arrives, so its block is dropped.
        gone.reset();
        const QObject *alreadyGone = nullptr;
        // A null QObject pointer variable compiles, unlike the nullptr literal, and counts as an
        // owner already gone.
        articles.updateClearHasread(alreadyGone, note("already gone"));
        articles.updateClearHasread(&alive, note("alive"));
        articles.updateClearHasread(Store::noOwner, note("no owner"));
        // Results arrive in call order, so once the no-owner block has run the others have been
        // settled.
        QVERIFY(QTest::qWaitFor([&] { return ran.contains("no owner"); }));
        QCOMPARE(ran, QStringList({"alive", "no owner"}));
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc output included here.
LANYU_TEST(TestArticles)
#include "tst_articles.moc"
