/*
 * Runs the topic page, hot list and book category data controllers against the sample server
 * fixture and the sandbox's store, through both the server route (last argument true) and the
 * store route (false). Each controller answers through a callback that takes an optional result
 * and a failure flag; Answers collects these calls, and await pumps events until one arrives.
 * Writes started by a server answer complete asynchronously, so tests call settleStore before
 * reading the store or taking the store route. m_control sets how the server answers a message
 * code, initTestCase starts the server with a store, and init gives each test a fresh reader.
 */
#include "browsing/books/BooksCategoryDataController.h"
#include "browsing/books/HotRecomDataController.h"
#include "browsing/topics/NewsTopicsPageDataController.h"
#include "browsing/topics/SectionedArticles.h"
#include "platform/core/DispatchQueue.h"
#include "store/ArticlesHelper.h"
#include "store/TopicsHelper.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/AppServerFixture.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The book channel; the hot list's request body carries it as channelId 144.
constexpr qint64 kBooks = 144;

// Collects the answers of one data controller call.
template <typename Result> struct Answers
{
    // Each answer's optional result and failure flag, in the order they arrived.
    QList<std::pair<std::optional<Result>, bool>> calls;
    auto block()
    {
        // The callback captures this, so the Answers object must outlive every answer the
        // controller can still send.
        return [this](const std::optional<Result> &r, bool failed) { calls.append({r, failed}); };
    }
    std::pair<std::optional<Result>, bool> await()
    {
        // Pumps events for up to 15 seconds and aborts the whole run if nothing arrives. It
        // removes only the oldest answer, so any extra answer stays in calls for later checks.
        if (!QTest::qWaitFor([&] { return !calls.isEmpty(); }, 15000))
            qFatal("no answer");
        return calls.takeFirst();
    }
};

// Titles in order, so sections from the server and from the store can be compared row by row.
QStringList titlesOf(const ArticlesList &list)
{
    QStringList titles;
    for (const ArticlesPtr &a : list)
        titles << a->title;
    return titles;
}

// Waits until the store has written what the last server answer started: the
// store's queue runs dry, then the calls it answered on the main thread run
// (twice, for a write that an answered write starts).
void settleStore()
{
    for (int round = 0; round < 2; ++round) {
        // An empty block queued behind the store's pending work; the next line lets main-thread
        // completions run.
        VqDBManager::defaultDBManager()->dbQueue()->inDatabase([](SqliteDatabase &) {});
        QVERIFY(lanyu::test::passTurn());
    }
}

} // namespace

// The topic page's and the book store's data controllers against the sample
// server and the sandbox's store.
class TestBookAndTopicData : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

    // The first hot list page when the server answers these books; none
    // when it failed.
    std::optional<HotRecomPage> hotPageOf(const QJsonArray &books)
    {
        // Replaces message 1223's body with the given books. Returns nullopt if the fault cannot
        // be set or the controller reports a failure.
        if (!m_control.fault(
                serverFault(QStringLiteral("body"), 1223, {{"body", QJsonObject{{"articleList", books}}}})))
            return std::nullopt;
        HotRecomDataController ctl;
        Answers<HotRecomPage> answers;
        ctl.getBooksListDataWithChannel(kBooks, 1, answers.block(), true);
        const auto [page, failed] = answers.await();
        return failed ? std::nullopt : page;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init() { QVERIFY(m_control.freshReader()); }

    void topicFromServerThenFromStoreAlike()
    {
        NewsTopicsPageDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getNewsTopicsDataWith(2, answers.block(), true);
        const auto [server, failed] = answers.await();
        QVERIFY(!failed);
        // The request for topic 2 carried topicId 2 in its body.
        QCOMPARE(m_control.lastBody(1301).value(QLatin1String("topicId")), QJsonValue(2));
        QCOMPARE(server->topicsName, QStringLiteral("老城骑楼新生记"));
        QCOMPARE(server->channelsNameList, QStringList({QStringLiteral("修缮"), QStringLiteral("老字号"),
                                                        QStringLiteral("新业态"), QStringLiteral("声音")}));
        QCOMPARE(server->channelsArticleList.size(), 4);
        QCOMPARE(server->channelsArticleList.at(2).size(), 4);
        QVERIFY(server->titleImgUrl.startsWith(QLatin1String("http")));
        // Every article in every section gets the topic's id, an id equal to its articleId and a
        // valid publish time.
        for (const ArticlesList &section : server->channelsArticleList) {
            for (const ArticlesPtr &a : section) {
                QCOMPARE(a->topicId, 2);
                QCOMPARE(a->id, a->articleId);
                QVERIFY(a->publish.isValid());
            }
        }
        settleStore();

        // The store route must return the same header, and the same titles in the same order
        // within each section.
        ctl.getNewsTopicsDataWith(2, answers.block(), false);
        const auto [stored, storeFailed] = answers.await();
        QVERIFY(!storeFailed);
        QCOMPARE(stored->topicsName, server->topicsName);
        QCOMPARE(stored->topicsDescription, server->topicsDescription);
        QCOMPARE(stored->titleImgUrl, server->titleImgUrl);
        QCOMPARE(stored->channelsNameList, server->channelsNameList);
        QCOMPARE(stored->channelsArticleList.size(), server->channelsArticleList.size());
        for (int s = 0; s < server->channelsArticleList.size(); ++s)
            QCOMPARE(titlesOf(stored->channelsArticleList.at(s)), titlesOf(server->channelsArticleList.at(s)));
    }

    void openingRowKeepsItsTypeAndPlaceInTheStore()
    {
        // A list stored the row that opened the topic as a topic row.
        NewsTopicsPageDataController probe;
        Answers<NewsTopics> answers;
        probe.getNewsTopicsDataFromNetwork(3, answers.block());
        const NewsTopics topic = *answers.await().first;
        // The third article of the second section, so its place is section 1 and order 2, counted
        // from 0.
        const ArticlesPtr inside = topic.channelsArticleList.at(1).at(2);

        settleStore();
        // Start again with only the list's row stored.
        ArticlesHelper().operationWithSql(QStringLiteral("delete from articles where topicId=3"), {}, Store::noOwner);
        // Together with the delete above, this empties topic 3 and every topic header, so only
        // listRow stands in the store.
        ArticlesHelper().operationWithSql(QStringLiteral("delete from topics"), {}, Store::noOwner);
        settleStore();
        const ArticlesPtr listRow = Articles::create();
        listRow->id = listRow->articleId = inside->articleId;
        listRow->title = inside->title;
        listRow->type = 2;
        listRow->topicId = 3;
        ArticlesHelper().addArticlesList(ArticlesList{listRow});

        NewsTopicsPageDataController ctl;
        // Tells the controller which article opened the topic; the stored header then records that
        // article's id, type and place.
        ctl.setTopicsEntryId(inside->articleId);
        ctl.getNewsTopicsDataWith(3, answers.block(), true);
        QVERIFY(!answers.await().second);
        settleStore();
        const std::optional<Topics> record = TopicsHelper().getTopicsByTopicsId(3);
        QVERIFY(record);
        QCOMPARE(record->entryId, inside->articleId);
        QCOMPARE(record->entryType, inside->type);
        QCOMPARE(record->sectionId, 1);
        // sectionId 1 and orderId 2 match at(1).at(2): both are 0-based.
        QCOMPARE(record->orderId, 2);
        QCOMPARE(record->channelsNameStr, topic.channelsNameList.join(QLatin1Char('-')));

        ctl.getNewsTopicsDataWith(3, answers.block(), false);
        const NewsTopics stored = *answers.await().first;
        // The stored second section still has its three rows. The opening article is among them,
        // with the type from the server's record rather than listRow's.
        QCOMPARE(stored.channelsArticleList.at(1).size(), 3);
        bool found = false;
        for (const ArticlesPtr &a : stored.channelsArticleList.at(1)) {
            if (a->articleId == inside->articleId) {
                found = true;
                QCOMPARE(a->type, inside->type);
            }
        }
        QVERIFY(found);
    }

    void topicFailures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<qint64>("topic");
        // Topic 99 fails with no fault set; every other row breaks message 1301 for topic 1.
        QTest::newRow("unknown topic") << QJsonObject() << qint64(99);
        QTest::newRow("dropped") << serverFault(QStringLiteral("drop"), 1301, {{"count", 2}}) << qint64(1);
        QTest::newRow("http 500") << serverFault(QStringLiteral("http"), 1301) << qint64(1);
        QTest::newRow("bad json") << serverFault(QStringLiteral("badJson"), 1301) << qint64(1);
        QTest::newRow("empty body") << serverFault(QStringLiteral("emptyBody"), 1301) << qint64(1);
        QTest::newRow("invalid session") << serverFault(QStringLiteral("ret"), 1301, {{"ret", 2}}) << qint64(1);
    }
    void topicFailures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(qint64, topic);
        if (!fault.isEmpty())
            QVERIFY(m_control.fault(fault));
        lanyu::test::TestTime time;
        NewsTopicsPageDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getNewsTopicsDataWith(topic, answers.block(), true);
        const auto [result, failed] = answers.await();
        // A failure means both that the flag is set and that no result came.
        QVERIFY(failed);
        QVERIFY(!result);
        // Past any deferred second answer; a second call's answer comes after
        // any late one from the server.
        time.advance(1000);
        Answers<NewsTopics> later;
        ctl.getNewsTopicsDataWith(topic, later.block(), true);
        later.await();
        // The first Answers received no second call.
        QVERIFY(answers.calls.isEmpty());
    }

    void topicNotStoredFailsOffline()
    {
        NewsTopicsPageDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getNewsTopicsDataWith(4711, answers.block(), false);
        // Nothing was ever stored for topic 4711, so the store route reports a failure.
        QVERIFY(answers.await().second);
    }

    void hotListPagesSplitTopBooksAndStoreThem()
    {
        HotRecomDataController ctl;
        Answers<HotRecomPage> answers;
        ctl.getBooksListDataWithChannel(kBooks, 1, answers.block(), true);
        const auto [first, failed] = answers.await();
        QVERIFY(!failed);
        const QJsonObject body = m_control.lastBody(1223);
        QCOMPARE(body.value(QLatin1String("channelId")), QJsonValue(144));
        // Pages are asked for 20 at a time, starting at index 1.
        QCOMPARE(body.value(QLatin1String("pageSize")), QJsonValue(20));
        QCOMPARE(body.value(QLatin1String("pageIndex")), QJsonValue(1));
        QVERIFY(first->advertise);
        QCOMPARE(first->advertise->size(), 4);
        // The first page splits into 4 top books, for the carousel, and 16 list books: 20 in all.
        QCOMPARE(first->bookslist.size(), 16);
        for (const ArticlesPtr &book : first->bookslist) {
            QCOMPARE(book->channelId, kBooks);
            QVERIFY(!book->category.isEmpty());
            QVERIFY(book->publish.isValid());
        }
        // Written before the list heard of it.
        std::optional<ArticlesPtr> stored;
        // The asynchronous lookup's callback fills stored; the test expects the record to be
        // present and non-null.
        ArticlesHelper().findArticlesById(first->advertise->first()->id, Store::noOwner,
                                          [&](const ArticlesPtr &a) { stored = a; });
        QTRY_VERIFY(stored.has_value());
        QVERIFY(*stored);

        ctl.getBooksListDataWithChannel(kBooks, 2, answers.block(), true);
        const auto second = answers.await().first;
        // The second page has 4 books and no top books, and the third page is empty: 24 books in
        // all.
        QCOMPARE(second->advertise->size(), 0);
        QCOMPARE(second->bookslist.size(), 4);
        ctl.getBooksListDataWithChannel(kBooks, 3, answers.block(), true);
        QVERIFY(answers.await().first->bookslist.isEmpty());

        // The store route: pages of 20 stored rows, without adverts.
        ctl.getBooksListDataWithChannel(kBooks, 1, answers.block(), false);
        const auto offline = answers.await();
        QVERIFY(!offline.second);
        QVERIFY(!offline.first->advertise);
        // The store route makes no split, so page 1 holds 20 stored rows and page 2 holds the
        // remaining 4 of the 24.
        QCOMPARE(offline.first->bookslist.size(), 20);
        ctl.getBooksListDataWithChannel(kBooks, 2, answers.block(), false);
        QCOMPARE(answers.await().first->bookslist.size(), 4);
    }

    // However many books the server sends, a page keeps, and stores, the books
    // it asked for (kept in a channel of their own, apart from the other tests' books).
    void hotListPageKeepsNoMoreBooksThanItAskedFor()
    {
        QJsonArray books;
        // 50 books with ids from 770001, in their own channel 9907.
        for (int i = 0; i < 50; ++i)
            books.append(
                QJsonObject{{"articleId", 770001 + i}, {"channelId", 9907}, {"title", QStringLiteral("书%1").arg(i)}});
        const std::optional<HotRecomPage> page = hotPageOf(books);
        QVERIFY(page);
        QCOMPARE(page->advertise->size() + page->bookslist.size(), HotRecomDataController::kPageSize);
        // kPageSize books are kept, the last being 770020, the 20th id, so the rest are dropped
        // before being stored.
        QCOMPARE(page->bookslist.last()->id, 770020);
        settleStore();
        // The synchronous lookup returns a record with id 0 when nothing matches, as it does for
        // 770021.
        QCOMPARE(ArticlesHelper().findArticlesById(770020)->id, 770020);
        QCOMPARE(ArticlesHelper().findArticlesById(770021)->id, 0); // never stored
    }

    // "isTop" is a flag as the phone platform reads one: numbers and texts
    // such as 1, "1" and "YES" put a book in the carousel too.
    void topBooksAreReadAsThePlatformReadsAFlag()
    {
        // The first six values count as top and the rest do not. The null value means the key is
        // left out altogether.
        const QJsonValue isTop[] = {true,
                                    1,
                                    QStringLiteral("1"),
                                    QStringLiteral("YES"),
                                    QStringLiteral("true"),
                                    2.5,
                                    false,
                                    0,
                                    QStringLiteral("0"),
                                    QStringLiteral("no"),
                                    QJsonValue()};
        const int tops = 6;
        QJsonArray books;
        for (const QJsonValue &value : isTop) {
            // The id is 770101 plus the number of books added so far, so the six top books are
            // 770101 to 770106.
            QJsonObject book{{"articleId", 770101 + books.size()}, {"channelId", 9908}, {"title", "书"}};
            if (!value.isNull())
                book.insert("isTop", value);
            books.append(book);
        }
        const std::optional<HotRecomPage> page = hotPageOf(books);
        QVERIFY(page);
        QList<qint64> advertised;
        for (const ArticlesPtr &book : *page->advertise)
            advertised << book->id;
        QList<qint64> expected;
        for (int i = 0; i < tops; ++i)
            expected << 770101 + i;
        QCOMPARE(advertised, expected);
        // The five books that are not top stay in the list.
        QCOMPARE(page->bookslist.size(), books.size() - tops);
    }

    void categoriesFromServerThenFromStoreAlike()
    {
        BooksCategoryDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getBooksCategoryDataWithChannel(kBooks, 1, answers.block(), true);
        const auto [server, failed] = answers.await();
        QVERIFY(!failed);
        const QJsonObject body = m_control.lastBody(1221);
        // The categories are fetched in one page of 9999.
        QCOMPARE(body.value(QLatin1String("pageSize")), QJsonValue(9999));
        QCOMPARE(body.value(QLatin1String("pageIndex")), QJsonValue(1));
        QCOMPARE(server->channelsNameList.size(), 4);
        QCOMPARE(server->channelsNameList.first(), QStringLiteral("澜屿文史"));
        QCOMPARE(server->channelsArticleList.size(), 4);
        for (const ArticlesList &category : server->channelsArticleList) {
            QCOMPARE(category.size(), 6);
            // Each category's first book has no category text set.
            QVERIFY(category.first()->category.isNull());
        }
        settleStore();
        // The category names are stored under topics id −1, joined with '-'.
        QCOMPARE(TopicsHelper().getTopicsByTopicsId(-1)->channelsNameStr, server->channelsNameList.join('-'));

        ctl.getBooksCategoryDataWithChannel(kBooks, 1, answers.block(), false);
        const auto [stored, storeFailed] = answers.await();
        QVERIFY(!storeFailed);
        QCOMPARE(stored->channelsNameList, server->channelsNameList);
        for (int s = 0; s < 4; ++s)
            QCOMPARE(titlesOf(stored->channelsArticleList.at(s)), titlesOf(server->channelsArticleList.at(s)));
    }

    // The header of a topic, and the book categories' names, are stored by
    // the first reply; a later reply's are refused (and logged) and the
    // first stay for the store route.
    void aStoredHeaderKeepsItsFirstValues_data()
    {
        QTest::addColumn<int>("msgCode");
        QTest::addColumn<qint64>("topicsId");
        QTest::addColumn<QJsonObject>("laterBody");
        QTest::newRow("topic page")
            << 1301 << qint64(2)
            << QJsonObject{
                   {"classify", QJsonArray{"甲"}},
                   {"map",
                    QJsonObject{{"甲", QJsonArray{QJsonObject{{"articleId", 3000999101LL}, {"title", "新文章"}}}}}},
                   {"topicName", "新专题名"},
                   {"descr", "新的描述"},
                   {"titleImg", "t"},
                   {"contentImg", "c"}};
        QTest::newRow("book categories")
            << 1221 << BooksCategoryDataController::kCategoriesTopicsId
            << QJsonObject{{"classify", QJsonArray{"新分类"}},
                           {"map", QJsonObject{{"新分类", QJsonArray{QJsonObject{{"articleId", 3000999102LL},
                                                                                 {"channelId", kBooks},
                                                                                 {"title", "新书"}}}}}}};
    }
    void aStoredHeaderKeepsItsFirstValues()
    {
        QFETCH(int, msgCode);
        QFETCH(qint64, topicsId);
        QFETCH(QJsonObject, laterBody);
        // One server round trip through the chosen controller, followed by settleStore, so its
        // writes are in the store before it is read.
        const auto load = [&] {
            if (msgCode == 1301) {
                NewsTopicsPageDataController ctl;
                Answers<NewsTopics> answers;
                ctl.getNewsTopicsDataWith(topicsId, answers.block(), true);
                QVERIFY(!answers.await().second);
            } else {
                BooksCategoryDataController ctl;
                Answers<NewsTopics> answers;
                ctl.getBooksCategoryDataWithChannel(kBooks, 1, answers.block(), true);
                QVERIFY(!answers.await().second);
            }
            settleStore();
        };
        // Empties every header, so the first load stores one afresh.
        ArticlesHelper().operationWithSql(QStringLiteral("delete from topics"), {}, Store::noOwner);
        load();
        const std::optional<Topics> first = TopicsHelper().getTopicsByTopicsId(topicsId);
        QVERIFY(first);
        // The first header holds at least two names joined with '-'.
        QVERIFY(first->channelsNameStr.contains(QLatin1Char('-')));

        // The second reply carries a different header and different names.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("body"), msgCode, {{"body", laterBody}})));
        // The refused insert logs this warning, which the test expects exactly once.
        QTest::ignoreMessage(QtWarningMsg, "插入专题缓存数据失败");
        load();
        const std::optional<Topics> kept = TopicsHelper().getTopicsByTopicsId(topicsId);
        QVERIFY(kept);
        QCOMPARE(kept->channelsNameStr, first->channelsNameStr);
        QCOMPARE(kept->topicsName, first->topicsName);
        QCOMPARE(kept->topicsDescription, first->topicsDescription);
        QCOMPARE(kept->titleImgUrl, first->titleImgUrl);
        QCOMPARE(kept->contentImgUrl, first->contentImgUrl);
    }

    void categoriesOfAnotherChannelAreEmpty()
    {
        BooksCategoryDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getBooksCategoryDataFromNetwork(5, 1, answers.block());
        const auto [result, failed] = answers.await();
        QVERIFY(!failed);
        // Channel 5 has no categories: the answer succeeds with empty lists.
        QVERIFY(result->channelsNameList.isEmpty());
        QVERIFY(result->channelsArticleList.isEmpty());
    }

    void bookFailures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("categories");
        for (bool categories : {false, true}) {
            // Both controllers get every fault: 1221 is the categories message and 1223 the hot
            // list.
            const int code = categories ? 1221 : 1223;
            const char *list = categories ? "categories" : "hot list";
            QTest::addRow("%s dropped", list)
                << serverFault(QStringLiteral("drop"), code, {{"count", 2}}) << categories;
            QTest::addRow("%s http 500", list) << serverFault(QStringLiteral("http"), code) << categories;
            QTest::addRow("%s wrong type", list) << serverFault(QStringLiteral("wrongType"), code) << categories;
            QTest::addRow("%s empty body", list) << serverFault(QStringLiteral("emptyBody"), code) << categories;
            QTest::addRow("%s truncated", list) << serverFault(QStringLiteral("truncate"), code) << categories;
            QTest::addRow("%s ret 1", list) << serverFault(QStringLiteral("ret"), code, {{"ret", 1}}) << categories;
        }
    }
    void bookFailures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, categories);
        QVERIFY(m_control.fault(fault));
        lanyu::test::TestTime time;
        bool failed = false;
        int calls = 0;
        BooksCategoryDataController categoryCtl;
        HotRecomDataController hotCtl;
        // Reports f && !r, which is true only for a failure that came without a result.
        const auto ask = [&](const std::function<void(bool)> &answered) {
            if (categories)
                categoryCtl.getBooksCategoryDataWithChannel(
                    kBooks, 1, [answered](const auto &r, bool f) { answered(f && !r); }, true);
            else
                hotCtl.getBooksListDataWithChannel(
                    kBooks, 1, [answered](const auto &r, bool f) { answered(f && !r); }, true);
        };
        ask([&](bool f) {
            ++calls;
            failed = f;
        });
        // The first request must answer within 15 seconds, and as a failure.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 15000);
        QVERIFY(failed);
        // Past any deferred second answer; a second call's answer comes after
        // any late one from the server.
        time.advance(1000);
        bool laterAnswered = false;
        ask([&](bool) { laterAnswered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(laterAnswered, 15000);
        // Once the later request has answered, the first request's callback has still been called
        // only once.
        QCOMPARE(calls, 1);
    }

    void categoriesWithNothingStoredFail()
    {
        BooksCategoryDataController ctl;
        Answers<NewsTopics> answers;
        ctl.getBooksCategoryDataFromDB(4242, 1, answers.block());
        // Channel 4242 has nothing stored, so the store route fails.
        QVERIFY(answers.await().second);
    }

    void sectionsGroupAndSplit()
    {
        using namespace SectionedArticles;
        // An empty string splits into no names, and "a-b" splits into two; joining no names gives
        // a null string.
        QCOMPARE(splitNames(QString()), QStringList());
        QCOMPARE(splitNames(QStringLiteral("a-b")), QStringList({"a", "b"}));
        QVERIFY(joinNames({}).isNull());
        QList<ArticlesList> sections(3);
        // Rows go into sections 0, 2 and 2, leaving section 1 empty.
        for (int s : {0, 2, 2})
            sections[s] << Articles::create();
        const ArticlesList flat = numberAndFlatten(sections);
        QCOMPARE(flat.size(), 3);
        // The flattened rows are numbered with their section and their place within it: the third
        // row is section 2, order 1.
        QCOMPARE(flat.at(2)->sectionId, 2);
        QCOMPARE(flat.at(2)->orderId, 1);
        // Fewer names than sections: rows past the names are left out.
        const QList<ArticlesList> grouped = groupBySection(flat, 2);
        QCOMPARE(grouped.size(), 2);
        // With two names, only sections 0 and 1 are kept: section 0 has its row, section 1 is
        // empty and section 2's rows are left out.
        QCOMPARE(grouped.at(0).size(), 1);
        QVERIFY(grouped.at(1).isEmpty());
    }
};

LANYU_TEST(TestBookAndTopicData)
#include "tst_book_and_topic_data.moc"
