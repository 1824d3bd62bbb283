/*
 * Drives HomePageNewsListDataController directly against the sample server fixture and the store,
 * with a RecordingDelegate standing in for the list screen. Each test sets up what the server will
 * send through m_control: the sample data, a canned body or a fault. It then calls one fetch
 * method and waits on the delegate's queues with awaitPage or awaitAdverts. Finally it checks what
 * was handed on, what ArticlesHelper or AdvertisementHelper now hold, and, through m_control's
 * request log, what the controller sent. init builds a new controller and delegate for every test,
 * so no recorded answer carries over.
 */
#include "browsing/newslist/HPNewsContentLastRefreshOperation.h"
#include "browsing/newslist/HomePageNewsListDataController.h"
#include "store/AdvertisementHelper.h"
#include "store/ArticlesHelper.h"
#include "store/UserInfo.h"
#include "support/AppServerFixture.h"
#include "support/ServerRoundTrip.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

// Records what the data controller hands its delegate.
class RecordingDelegate : public QObject, public HomePageNewsListDataCtlProtocol
{
public:
    // One getArtilcels answer, with its arguments kept as given. type starts at -1, a value none
    // of the tests expect, so a page whose type was never passed on cannot pass for type 0 or 1.
    struct Page
    {
        ArticlesList articles;
        int page = 0;
        bool successed = false;
        int type = -1;
        Channels channel;
    };
    // Answers are kept in arrival order. The await helpers take from the front, so each answer is
    // checked once, and any extra answer stays queued where a later isEmpty check sees it.
    QList<Page> pages;
    QList<QList<Advertisement>> adverts;

    void getArtilcels(const ArticlesList &articles, int page, bool successed, int type,
                      const Channels &channel) override
    {
        pages << Page{articles, page, successed, type, channel};
    }
    void getAdverts(const QList<Advertisement> &list) override { adverts << list; }
    void doHeaderRefresh() override {}
};

// A list reply's "articleList" of count rows, ids from firstId on.
QJsonArray manyRows(int count, qint64 firstId, int channelId)
{
    // Every row gets the same date, so rows differ only in id and title. For example, count 64 and
    // firstId 880001 give ids 880001 to 880064.
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"articleId", firstId + i},
                                {"channelId", channelId},
                                {"title", QStringLiteral("行%1").arg(i)},
                                {"date", "20240305101010"}});
    return rows;
}

Channels channel(int id)
{
    Channels c;
    c.id = id;
    c.name = QStringLiteral("频道%1").arg(id);
    return c;
}

} // namespace

// The channel data controller against the sample server and the sandbox's store.
class TestNewsListData : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    std::unique_ptr<HomePageNewsListDataController> m_ctl;
    std::unique_ptr<RecordingDelegate> m_delegate;

    // Runs the event loop for up to 15 seconds until a page is recorded, then removes it. A
    // timeout calls qFatal, which ends the whole run and not only the current test.
    RecordingDelegate::Page awaitPage()
    {
        if (!QTest::qWaitFor([&] { return !m_delegate->pages.isEmpty(); }, 15000))
            qFatal("no page answer");
        return m_delegate->pages.takeFirst();
    }
    QList<Advertisement> awaitAdverts()
    {
        if (!QTest::qWaitFor([&] { return !m_delegate->adverts.isEmpty(); }, 15000))
            qFatal("no adverts answer");
        return m_delegate->adverts.takeFirst();
    }

private Q_SLOTS:
    // The store is started once and outlives each test. Tests that must not meet other tests' rows
    // use channel ids of their own, such as 9904 to 9907.
    void initTestCase() { QVERIFY(m_control.startWithStore()); }
    void init()
    {
        // Runs before each test, ahead of the new controller and delegate, so they start with a
        // fresh reader.
        QVERIFY(m_control.freshReader());
        m_ctl = std::make_unique<HomePageNewsListDataController>();
        m_delegate = std::make_unique<RecordingDelegate>();
        m_ctl->setDelegate(m_delegate.get());
    }

    void serverPageIsStoredThenHandedOnWithTheRequestFields()
    {
        // Writes user 4711 with an empty session before the request. The last check expects the
        // request's userId as a JSON number.
        UserInfo login;
        login.userId = QStringLiteral("4711");
        login.sessionId = QString();
        QVERIFY(UserInfo::writeUserInfo(login));

        // A refresh with an invalid date goes to the server. The answer is type 1, yet the
        // request's refresh field is still the string "0".
        m_ctl->getNewsWithChannel(channel(2), 1, QDateTime(), true);
        const auto page = awaitPage();
        QVERIFY(page.successed);
        QCOMPARE(page.type, 1);
        QCOMPARE(page.page, 1);
        QCOMPARE(page.channel.id, 2);
        QCOMPARE(page.articles.size(), 20);
        for (const ArticlesPtr &a : page.articles) {
            QCOMPARE(a->channelId, 2);
            // A stored record's id and articleId are both the server's articleId. publish must
            // parse from the row's date.
            QCOMPARE(a->id, a->articleId);
            QVERIFY(a->publish.isValid());
            // Stored before the delegate heard of it.
            QCOMPARE(ArticlesHelper().findArticlesById(a->id)->title, a->title);
        }

        // lastBody(1021) is the body of the latest list request the server received. It shows the
        // channel, a page size of 20 and the page index asked for.
        const QJsonObject body = m_control.lastBody(1021);
        QCOMPARE(body.value(QLatin1String("channelId")), QJsonValue(2));
        QCOMPARE(body.value(QLatin1String("pageSize")), QJsonValue(20));
        QCOMPARE(body.value(QLatin1String("pageIndex")), QJsonValue(1));
        QCOMPARE(body.value(QLatin1String("refresh")), QJsonValue(QStringLiteral("0")));
        QVERIFY(body.value(QLatin1String("userId")).isDouble());
    }

    // However many rows the server sends, a page keeps, and stores, the rows it asked for.
    void pageKeepsNoMoreRowsThanItAskedFor()
    {
        // A channel of its own, so the other tests' store pages never see these rows.
        const QJsonArray rows = manyRows(64, 880001, 9906);
        // The canned body replaces the sample server's answer to the list request with 64 rows of
        // channel 9906.
        QVERIFY(
            m_control.fault(serverFault(QStringLiteral("body"), 1021, {{"body", QJsonObject{{"articleList", rows}}}})));
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(9906), 1);
        const auto page = awaitPage();
        QVERIFY(page.successed);
        // Only the first page-size rows are kept and stored. With firstId 880001, the kept ids run
        // 880001 to 880020, and 880021 to 880064 are dropped.
        QCOMPARE(page.articles.size(), HomePageNewsListDataController::kPageSize);
        QCOMPARE(page.articles.first()->id, 880001);
        QCOMPARE(page.articles.last()->id, 880020);
        // findArticlesById gives a record of id 0 for an id the store lacks. The checks below rely
        // on that.
        QCOMPARE(ArticlesHelper().findArticlesById(880020)->id, 880020);
        QCOMPARE(ArticlesHelper().findArticlesById(880021)->id, 0); // never stored
        QCOMPARE(ArticlesHelper().findArticlesById(880064)->id, 0);
    }

    // Rows the server sends without a usable article id are neither stored
    // nor handed on: they made one blank row of id 0 in the store, and blank
    // rows in the list.
    void rowsWithoutAnArticleIdAreLeftOut()
    {
        // Seven elements, two of them usable: the numeric id 880101 and the string "880102". The
        // others are an id of 1e30, a 20-digit string beyond qint64, an object without an id, and
        // two values that are not objects.
        const QJsonArray rows{QJsonObject{{"articleId", 880101}, {"channelId", 9905}, {"title", "好行"}},
                              QJsonObject{{"articleId", 1e30}, {"channelId", 9905}, {"title", "坏行"}},
                              QJsonObject{{"articleId", "99999999999999999999"}, {"channelId", 9905}},
                              QJsonObject{{"channelId", 9905}, {"title", "坏行"}},
                              QStringLiteral("坏行"),
                              42,
                              QJsonObject{{"articleId", "880102"}, {"channelId", 9905}, {"title", "好行"}}};
        QVERIFY(
            m_control.fault(serverFault(QStringLiteral("body"), 1021, {{"body", QJsonObject{{"articleList", rows}}}})));
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(9905), 1);
        const auto page = awaitPage();
        QVERIFY(page.successed);
        QList<qint64> ids;
        for (const ArticlesPtr &a : page.articles)
            ids << a->id;
        // The usable rows keep their server order. The id held as a string arrives as the number
        // 880102.
        QCOMPARE(ids, (QList<qint64>{880101, 880102}));
        QCOMPARE(ArticlesHelper().findArticlesById(880102)->title, QStringLiteral("好行"));
        // An empty record from findArticlesById also has channel 0. A stored row of id 0 from
        // channel 9905 would fail this check.
        QCOMPARE(ArticlesHelper().findArticlesById(0)->channelId, 0); // no row of id 0
    }

    void pagePastTheEndIsAnEmptySuccessStoringNothing()
    {
        // Page 50 lies past the end of the sample channel. The answer is a success with no rows,
        // still type 1 and still page 50.
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(3), 50);
        const auto page = awaitPage();
        QVERIFY(page.successed);
        QCOMPARE(page.type, 1);
        QCOMPARE(page.page, 50);
        QVERIFY(page.articles.isEmpty());
    }

    void serverFaultsFailThePageOnce_data()
    {
        // Each row is one fault on the list request. Every row must end in exactly one failed
        // answer.
        QTest::addColumn<QJsonObject>("fault");
        // The HTTP stack resends a request once on a dropped kept-alive
        // connection, so a drop fires twice.
        QTest::newRow("dropped") << serverFault(QStringLiteral("drop"), 1021, {{"count", 2}});
        QTest::newRow("http 500") << serverFault(QStringLiteral("http"), 1021);
        QTest::newRow("bad json") << serverFault(QStringLiteral("badJson"), 1021);
        QTest::newRow("wrong type") << serverFault(QStringLiteral("wrongType"), 1021);
        QTest::newRow("empty body") << serverFault(QStringLiteral("emptyBody"), 1021);
        QTest::newRow("truncated") << serverFault(QStringLiteral("truncate"), 1021);
        QTest::newRow("ret 1 with text") << serverFault(QStringLiteral("ret"), 1021,
                                                        {{"ret", 1}, {"errorDesc", QStringLiteral("出错了")}});
        QTest::newRow("ret 1 without text") << serverFault(QStringLiteral("ret"), 1021, {{"ret", 1}});
        // A ret of 2, without text, fails the page like the ret 1 rows.
        QTest::newRow("invalid session") << serverFault(QStringLiteral("ret"), 1021, {{"ret", 2}});
    }
    void serverFaultsFailThePageOnce()
    {
        QFETCH(QJsonObject, fault);
        QVERIFY(m_control.fault(fault));
        // Made before the request, so the advance below covers any timer the controller starts for
        // it.
        lanyu::test::TestTime time;
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(4), 2);
        const auto page = awaitPage();
        QVERIFY(!page.successed);
        QCOMPARE(page.type, 1);
        QCOMPARE(page.page, 2);
        QCOMPARE(page.channel.id, 4);
        QVERIFY(page.articles.isEmpty());
        // Past anything deferred, and after the answers the server owed.
        time.advance(1000);
        QVERIFY(lanyu::test::serverRoundTrip());
        // The single failed answer was taken above. Nothing else came after the clock moved and
        // the server's replies were drained.
        QVERIFY(m_delegate->pages.isEmpty());
    }

    void storedArticleKeepsItsRowAndReadMark()
    {
        // Fetches channel 5's first page, marks its first article read in the store, then fetches
        // the same page again.
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(5), 1);
        const ArticlesList list = awaitPage().articles;
        QVERIFY(!list.isEmpty());
        const ArticlesPtr first = list.first();
        const QDateTime read = QDateTime::fromSecsSinceEpoch(1700000000);
        first->hasRead = read;
        // Only the hasRead column is written.
        ArticlesHelper().update(first, QStringLiteral("hasRead"), Store::noOwner);

        m_ctl->getArtilcelListWithChannelFromNetwork(channel(5), 1);
        const auto again = awaitPage();
        // The refetch builds new records, so the mark set on the old object does not travel with
        // it.
        QVERIFY(again.articles.first() != first);            // a fresh record
        QVERIFY(!again.articles.first()->hasRead.isValid()); // that knows nothing of the mark
        // The server's copy of the row did not wipe the stored read mark.
        QCOMPARE(ArticlesHelper().findArticlesById(first->id)->hasRead, read);
    }

    void storePagesByDateNewestFirst()
    {
        // Two server pages put 40 rows of channel 6 in the store. The reads below then go to the
        // store alone: refresh is false, and each answer is type 0.
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(6), 1);
        const ArticlesList server = awaitPage().articles;
        QCOMPARE(server.size(), 20);
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(6), 2);
        awaitPage();

        // With the current time as the upper bound, the store's newest 20 rows come first. The
        // first matches the server's newest.
        m_ctl->getNewsWithChannel(channel(6), 1, QDateTime::currentDateTime(), false);
        auto page = awaitPage();
        QVERIFY(page.successed);
        QCOMPARE(page.type, 0);
        QCOMPARE(page.articles.size(), 20);
        QCOMPARE(page.articles.first()->id, server.first()->id);
        // Publish dates never rise down the page, with equal dates allowed.
        for (int i = 1; i < page.articles.size(); ++i)
            QVERIFY(page.articles.at(i - 1)->publish >= page.articles.at(i)->publish);

        // Page 2 takes page 1's last publish date as its bound. addSecs(1) allows a first row
        // equal to the server page's last, at one-second resolution.
        m_ctl->getNewsWithChannel(channel(6), 2, page.articles.last()->publish, false);
        page = awaitPage();
        QCOMPARE(page.page, 2);
        QCOMPARE(page.articles.size(), 20);
        QVERIFY(page.articles.first()->publish < server.last()->publish.addSecs(1));

        // A bound of 1000 seconds after the epoch is older than every stored row. The result is an
        // empty success, not a failure.
        m_ctl->getNewsWithChannel(channel(6), 3, QDateTime::fromSecsSinceEpoch(1000), false);
        page = awaitPage();
        QVERIFY(page.successed);
        QCOMPARE(page.type, 0);
        QVERIFY(page.articles.isEmpty());
    }

    void advertsFromServerReplaceTheStoredOnes()
    {
        AdvertisementHelper table;
        Advertisement old;
        old.channelsId = 1;
        old.title = QStringLiteral("旧广告");
        // A stored advert for channel 1 that the server's list must replace.
        table.addAdvertisement(old);

        m_ctl->getNewsListAdvertsWithChannel(channel(1), true);
        const QList<Advertisement> fresh = awaitAdverts();
        // The sample server sends three adverts for channel 1. The first is an article advert
        // (type 0) and the third a web-page advert (type 1).
        QCOMPARE(fresh.size(), 3);
        for (const Advertisement &ad : fresh) {
            QCOMPARE(ad.channelsId, 1);
            QVERIFY(ad.imageUrl.startsWith(QLatin1String("http")));
        }
        QCOMPARE(fresh.at(0).type, 0);
        QCOMPARE(fresh.at(2).type, 1);

        // From the store: answered before the call returns, in the same order.
        m_ctl->getNewsListAdvertsWithChannel(channel(1), false);
        // The store read answers before the call returns. The queue already holds exactly one
        // list, with no wait.
        QCOMPARE(m_delegate->adverts.size(), 1);
        const QList<Advertisement> stored = m_delegate->adverts.takeFirst();
        QCOMPARE(stored.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stored.at(i).articleId, fresh.at(i).articleId);
            QCOMPARE(stored.at(i).title, fresh.at(i).title);
        }

        // A failure keeps what is stored and answers with no adverts.
        QVERIFY(m_control.fault(serverFault(QStringLiteral("drop"), 1027, {{"count", 2}})));
        m_ctl->getNewsListAdvertsWithChannel(channel(1), true);
        QVERIFY(awaitAdverts().isEmpty());
        // The failed refresh left the three adverts stored by the earlier fetch.
        QCOMPARE(table.listAdvertisementByChannelsId(1).size(), 3);
    }

    void emptyAdvertListClearsTheChannel()
    {
        AdvertisementHelper table;
        Advertisement old;
        old.channelsId = 99;
        table.addAdvertisement(old);
        // The server's empty list for channel 99 also deletes the advert stored for it just above.
        m_ctl->getNewsListAdvertsWithChannel(channel(99), true); // a channel the server has no adverts for
        QVERIFY(awaitAdverts().isEmpty());
        QVERIFY(table.listAdvertisementByChannelsId(99).isEmpty());
    }

    // Elements of an advert list that name no article to open are neither
    // stored nor handed on; a web-page advert is kept whatever its id.
    void advertsWithoutAnArticleToOpenAreLeftOut()
    {
        // Eight elements, two of them kept. The kept ones are an article advert with a numeric id
        // and a web-page advert with a url but no id. The other six are a null, a number, a
        // string, the id "12abc", the id -5, and an object with neither type nor id.
        const QJsonArray list{QJsonObject{{"type", 0}, {"articleId", qint64(3000001002)}, {"title", "文章"}},
                              QJsonValue::Null,
                              42,
                              QStringLiteral("广告"),
                              QJsonObject{{"type", 0}, {"articleId", "12abc"}, {"title", "坏"}},
                              QJsonObject{{"type", 0}, {"articleId", -5}, {"title", "坏"}},
                              QJsonObject{{"title", "坏"}},
                              QJsonObject{{"type", 1}, {"url", "http://127.0.0.1:1/p.html"}, {"title", "网页"}}};
        QVERIFY(
            m_control.fault(serverFault(QStringLiteral("body"), 1027, {{"body", QJsonObject{{"imageList", list}}}})));
        // The warning must match exactly, counting the six elements left out of eight.
        // ignoreMessage also fails the test if it never appears.
        QTest::ignoreMessage(QtWarningMsg, "reply 1027: 6 of 8 items left out, no article or no valid article id");
        m_ctl->getNewsListAdvertsWithChannel(channel(9904), true);
        const QList<Advertisement> adverts = awaitAdverts();
        const QList<Advertisement> stored = AdvertisementHelper().listAdvertisementByChannelsId(9904);
        // The delegate's answer and the stored list are checked alike, and their order is kept.
        // The web-page advert's articleId is 0.
        for (const QList<Advertisement> &kept : {adverts, stored}) {
            QCOMPARE(kept.size(), 2);
            QCOMPARE(kept.at(0).title, QStringLiteral("文章"));
            QCOMPARE(kept.at(0).articleId, 3000001002);
            QCOMPARE(kept.at(1).title, QStringLiteral("网页"));
            QCOMPARE(kept.at(1).type, 1);
            QCOMPARE(kept.at(1).articleId, 0);
        }
    }

    void advertMapping()
    {
        // The static mapping takes the channel as its second argument, not from the item. A null
        // imageUrl maps to an empty string.
        const Advertisement ad = HomePageNewsListDataController::advertisementFromItem(
            QJsonObject{{"articleId", 5}, {"imageUrl", QJsonValue::Null}, {"type", 1}}, 8);
        QCOMPARE(ad.articleId, 5);
        QVERIFY(ad.imageUrl.isEmpty());
        QCOMPARE(ad.type, 1);
        QCOMPARE(ad.channelsId, 8);
    }

    // Answers that come once the delegate is gone are still stored, and reach nobody.
    void answersAfterTheDelegateIsGoneAreDropped()
    {
        // Counts outlive the delegate, so a call into the dead one shows.
        struct Counted : RecordingDelegate
        {
            // Points at a local count that outlives the object, so a call into a deleted delegate
            // still shows as a count.
            int *calls = nullptr;
            void getArtilcels(const ArticlesList &, int, bool, int, const Channels &) override { ++*calls; }
            void getAdverts(const QList<Advertisement> &) override { ++*calls; }
        };
        int calls = 0;
        auto gone = std::make_unique<Counted>();
        gone->calls = &calls;
        m_ctl->setDelegate(gone.get());
        // Clears channel 2's adverts, so the wait below can see only the answer to this fetch.
        AdvertisementHelper().deleteAdvertisementByChannelsId(2);
        QVERIFY(m_control.fault(serverFault(QStringLiteral("body"), 1021,
                                            {{"body", QJsonObject{{"articleList", manyRows(3, 990001, 9907)}}}})));
        m_ctl->getArtilcelListWithChannelFromNetwork(channel(9907), 1);
        m_ctl->getNewsListAdvertsWithChannel(channel(2), true);
        // The delegate is destroyed while both requests are still in flight.
        gone.reset();

        // Both answers handled: the adverts stored (then handed on at once),
        // the page stored, and its hand-on, queued behind the store's write,
        // run before a later read of the store answers.
        QTRY_VERIFY_WITH_TIMEOUT(!AdvertisementHelper().listAdvertisementByChannelsId(2).isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(ArticlesHelper().findArticlesById(990003)->id == 990003, 15000);
        // This store read is queued behind the page's write and its hand-on. By the time it
        // answers, any call into the deleted delegate would already have been counted.
        bool read = false;
        ArticlesHelper().listArticlesByChannelid(9907, QDateTime(), 20, this,
                                                 [&](const ArticlesList &) { read = true; });
        QTRY_VERIFY(read);
        QCOMPARE(calls, 0);
    }
};

LANYU_TEST(TestNewsListData)
#include "tst_news_list_data.moc"
