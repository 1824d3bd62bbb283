/*
 * Tests the small store tables: image cache, advertisements, notes, topics and channels. Each slot
 * builds a fresh StoreFixture, drives one helper through adds, lookups, updates and deletes, and
 * checks return values or the rows read back. channelMaintenance is data-driven:
 * channelMaintenance_data pairs each ChannelOp with the expected boolean and the expected table
 * contents. The slot seeds three known rows, runs that one operation and compares both. channelIds
 * and channelRows turn store contents into plain lists, so QCOMPARE can show exactly which row or
 * order differs.
 */
#include "StoreFixture.h"
#include "platform/core/UserDefaults.h"
#include "store/AdvertisementHelper.h"
#include "store/ChannelsHelper.h"
#include "store/ImageCacheHelper.h"
#include "store/NoteHelper.h"
#include "store/TopicsHelper.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {
// Keeps the order of the input list, so comparing against an expected id list checks both which
// channels a list method returns and the order it returns them in.
QList<int> channelIds(const QList<Channels> &channels)
{
    QList<int> ids;
    for (const Channels &c : channels)
        ids.append(c.id);
    return ids;
}

// Every row of the channels table, by id, as "id|name|isSubscribe|sources|
// offlineDownload|imageUrl|orderid"; "no table" once it is gone.
QStringList channelRows(ChannelsHelper &channels)
{
    // Checked first so the drop cases can expect a single "no table" row instead of running a
    // query against a missing table.
    if (!channels.db().tableExists(QStringLiteral("channels")))
        return {QStringLiteral("no table")};
    QStringList rows;
    SqliteResultSet rs = channels.db().executeQuery(
        "select id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid from channels order by id");
    while (rs.next()) {
        QStringList cells;
        // Seven matches the seven selected columns; fields a case never set read back as empty
        // cells between the bars, as in "9|天气||||c9.jpg|5".
        for (int i = 0; i < 7; ++i)
            cells << rs.textAt(i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Only id, name, imageUrl and orderid are filled; every other field keeps its Channels default,
// which the update cases treat as "not set".
Channels channel(int id, const QString &name = {}, const QString &imageUrl = {}, int orderid = 0)
{
    Channels c;
    c.id = id;
    c.name = name;
    c.imageUrl = imageUrl;
    c.orderid = orderid;
    return c;
}

// The maintenance operations of the channels table, by name.
enum class ChannelOp {
    DropTableOfVersion1,
    DropTableWithoutVersion,
    UpdateSources,
    UpdateSourcesEmpty,
    AddChannel,
    AddStoredChannel,
    AddChannelList,
    UpdateSetFields,
    UpdateNothingSet,
    DeleteAllBut,
    DeleteAllButNone,
    DeleteById,
    DeleteUnknownId,
};
} // namespace

// Needed so QTest::addColumn<ChannelOp> and QFETCH can carry the enum through the test data table.
Q_DECLARE_METATYPE(ChannelOp)

class TestSmallTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void imageCache()
    {
        StoreFixture store;
        ImageCacheHelper images(*store.manager);
        const QString url = "http://127.0.0.1/img/1.jpg";
        QVERIFY(images.addImageCache({{"requestkey", url}, {"filename", "aaa"}}));
        QVERIFY(!images.addImageCache({{"requestkey", url}, {"filename", "bbb"}})); // the first stays
        QCOMPARE(images.findImageCacheById(url), QStringLiteral("aaa"));
        // isNull tells "no row for this key" apart from a stored empty filename.
        QVERIFY(images.findImageCacheById("http://127.0.0.1/img/2.jpg").isNull());
        QVERIFY(images.deleteAllImageCache());
        QVERIFY(images.findImageCacheById(url).isNull());
    }

    void advertsOfAChannel()
    {
        StoreFixture store;
        AdvertisementHelper ads(*store.manager);
        // Deleting from an empty table still reports success.
        QVERIFY(ads.deleteAdvertisementByChannelsId(3)); // nothing to delete is fine
        for (int i = 0; i < 3; ++i) {
            Advertisement ad;
            // Ads 0 and 2 go to channel 3 and ad 1 to channel 4, so channel 3 lists two ads and
            // channel 4 one.
            ad.channelsId = i == 1 ? 4 : 3;
            // Ids of 2^33 + i need more than 32 bits, so reading them back unchanged shows the id
            // is stored as a 64-bit value.
            ad.articleId = (qint64(1) << 33) + i;
            // The third ad gets a null title, which the checks below expect to read back as
            // non-null empty text.
            ad.title = i == 2 ? QString() : QStringLiteral("广告%1").arg(i);
            ad.url = "http://127.0.0.1/ad";
            ad.type = i;
            QVERIFY(ads.addAdvertisement(ad));
        }
        const QList<Advertisement> list = ads.listAdvertisementByChannelsId(3);
        QCOMPARE(list.size(), 2);
        // Channel 3's ads come back as ad 0 then ad 2 (type 2), the order they were added.
        QCOMPARE(list.at(0).articleId, (qint64(1) << 33));
        QCOMPARE(list.at(0).title, QStringLiteral("广告0"));
        QCOMPARE(list.at(1).type, 2);
        QVERIFY(!list.at(1).title.isNull()); // a missing title is stored as the empty text
        QVERIFY(list.at(1).title.isEmpty());
        // imageUrl was never set on any ad, so it reads back empty.
        QVERIFY(list.at(1).imageUrl.isEmpty());
        QVERIFY(ads.deleteAdvertisementByChannelsId(3));
        QVERIFY(ads.listAdvertisementByChannelsId(3).isEmpty());
        // Deleting by channel 3 left channel 4's single ad in place.
        QCOMPARE(ads.listAdvertisementByChannelsId(4).size(), 1);
        QVERIFY(ads.deleteAllAdvertisement());
        QVERIFY(ads.listAdvertisementByChannelsId(4).isEmpty());
    }

    void notes()
    {
        StoreFixture store;
        ArticlesHelper articles(*store.manager);
        // Article 100 will carry three notes and article 200 none; the voice note below points at
        // article 300, which is never added.
        articles.addArticlesList({StoreFixture::article(100, 1, {}, "有笔记"), StoreFixture::article(200)});
        NoteHelper notes(*store.manager);
        QVERIFY(notes.listAllNote().isEmpty());
        // A fixed time keeps the note dates comparable exactly after storage.
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1780000000);
        for (int i = 0; i < 3; ++i)
            QVERIFY(notes.addNote({0, 100, QStringLiteral("笔记%1").arg(i), t0.addSecs(i * 60), QString(""), 0, {}}));
        // The fourth insert; it is expected to be found later as id 4.
        QVERIFY(notes.addNote({0, 300, QString(""), t0, QStringLiteral("voice.aac"), 0, {}}));

        const QList<Note> byArticle = notes.listNoteByArticleId(100);
        QCOMPARE(byArticle.size(), 3);
        // Newest first, so the note at t0+120, "笔记2", leads the list.
        QCOMPARE(byArticle.first().content, QStringLiteral("笔记2")); // newest first
        QCOMPARE(byArticle.first().date, t0.addSecs(120));

        // Deleting an article keeps its notes; the list then shows them untitled.
        articles.deleteArticle(articles.findArticlesById(100));
        // After deletion the lookup still returns an object, with id 0, so it can be dereferenced
        // directly.
        QCOMPARE(articles.findArticlesById(100)->id, qint64(0));
        QList<Note> all = notes.listAllNote();
        // The order of listAllNote is not relied on; sorting by article id gives article 100 then
        // 300.
        std::sort(all.begin(), all.end(), [](const Note &a, const Note &b) { return a.articlesid < b.articlesid; });
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).articlesid, qint64(100));
        // listAllNote gives one entry per article with the number of its notes: 3 for article 100
        // and 1 for article 300.
        QCOMPARE(all.at(0).count, 3);
        QVERIFY(all.at(0).articlesTitle.isEmpty());
        QCOMPARE(all.at(1).count, 1);

        const Note voice = notes.findNoteById(4);
        QCOMPARE(voice.voiceNotePath, QStringLiteral("voice.aac"));
        // An unknown id yields a default Note: id 0, empty content, invalid date, empty voice
        // path.
        const Note none = notes.findNoteById(99);
        QCOMPARE(none.id, 0);
        QVERIFY(none.content.isEmpty() && !none.date.isValid() && none.voiceNotePath.isEmpty());

        // byArticle.first() is the newest note, so deleting it leaves two for article 100.
        QVERIFY(notes.delNoteById(byArticle.first().id));
        QCOMPARE(notes.listNoteByArticleId(100).size(), 2);
        QVERIFY(notes.deleteNoteByAritcleId(100));
        QVERIFY(notes.listNoteByArticleId(100).isEmpty());
        // Only article 300's voice note is left, as one entry.
        QCOMPARE(notes.listAllNote().size(), 1);
    }

    void noteListTitles()
    {
        StoreFixture store;
        ArticlesHelper(*store.manager).addArticlesList({StoreFixture::article(100, 1, {}, "有笔记")});
        NoteHelper notes(*store.manager);
        QVERIFY(notes.addNote({0, 100, "a", QDateTime::currentDateTime(), QString(""), 0, {}}));
        const QList<Note> all = notes.listAllNote();
        QCOMPARE(all.size(), 1);
        // With its article present, the listed note carries the article's title.
        QCOMPARE(all.first().articlesTitle, QStringLiteral("有笔记"));
        QVERIFY(all.first().date.isValid());
    }

    void topicsKeepTheFirstHeader()
    {
        StoreFixture store;
        TopicsHelper topics(*store.manager);
        // Nothing is stored under topics id -1 yet, so the lookup gives no value.
        QVERIFY(!topics.getTopicsByTopicsId(-1).has_value());
        Topics books;
        books.topicsId = -1;
        books.channelsNameStr = "小说-历史-科普";
        books.topicsName = "书城";
        books.sectionId = 2;
        topics.addTopics(books);
        Topics later = books;
        later.topicsName = "另一个";
        // The second add under the same topicsId must log this warning, and the first header must
        // stay stored.
        QTest::ignoreMessage(QtWarningMsg, "插入专题缓存数据失败");
        topics.addTopics(later);
        const std::optional<Topics> stored = topics.getTopicsByTopicsId(-1);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->topicsName, QStringLiteral("书城"));
        QCOMPARE(stored->channelsNameStr, QStringLiteral("小说-历史-科普"));
        QCOMPARE(stored->sectionId, qint64(2));
        // titleImgUrl was never set, so it reads back empty.
        QVERIFY(stored->titleImgUrl.isEmpty());
    }

    void defaultChannelsAndSubscriptions()
    {
        StoreFixture store;
        ChannelsHelper channels(*store.manager);
        QVERIFY(channels.updateOfflineDownloadAll(0)); // empty unless the default rows are built in
        // Clears whatever rows the fixture made, so only the file's rows are present.
        channels.db().executeUpdate("DELETE FROM channels");
        QFile sql(store.dir.filePath("channels.sql"));
        QVERIFY(sql.open(QIODevice::WriteOnly));
        // A line that is not SQL sits before the last insert; row 4 still appearing shows
        // insertDefaultValue carries on past a failing statement.
        sql.write("INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) "
                  "VALUES(1,'要闻',1,'本地',0,'',2);\n"
                  "INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) "
                  "VALUES(2,'体育',0,'本地',1,'',1);\n"
                  "INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) "
                  "VALUES(3,'财经',1,'本地',1,'',3);\n"
                  "this is not sql;\n"
                  "INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) "
                  "VALUES(4,'天气',1,'本地',0,'',0);\n");
        sql.close();
        channels.insertDefaultValue(sql.fileName());

        // Subscribed channels come first, by orderid (4:0, 1:2, 3:3), then unsubscribed ones
        // (2:1).
        QCOMPARE(channelIds(channels.listChannels()), QList<int>({4, 1, 3, 2}));
        QCOMPARE(channelIds(channels.listSubscribeChannels()), QList<int>({4, 1, 3}));
        // Both 2 and 3 have offline download on, but only subscribed channels are listed.
        QCOMPARE(channelIds(channels.listOfflineDownloadOn()), QList<int>({3})); // 2 is not subscribed
        const Channels sport = channels.findChannelsById(2);
        QCOMPARE(sport.name, QStringLiteral("体育"));
        QCOMPARE(sport.sources, QStringLiteral("本地"));
        // An unknown id yields a default Channels with id 0 and empty fields.
        const Channels none = channels.findChannelsById(99);
        QCOMPARE(none.id, 0);
        QVERIFY(none.name.isEmpty());

        QVERIFY(channels.updateIsSubscribeById(1, 0));
        QCOMPARE(channelIds(channels.listSubscribeChannels()), QList<int>({4, 3}));
        // With 1 unsubscribed, the order becomes subscribed 4 (0) and 3 (3), then unsubscribed 2
        // (1) and 1 (2).
        QCOMPARE(channelIds(channels.listChannels()), QList<int>({4, 3, 2, 1}));
        QVERIFY(channels.updateOfflineDownloadById(4, 1));
        // Channel 4 is subscribed and now on, so it joins 3, in orderid order.
        QCOMPARE(channelIds(channels.listOfflineDownloadOn()), QList<int>({4, 3}));
        QVERIFY(channels.updateOfflineDownloadAll(0));
        QVERIFY(channels.listOfflineDownloadOn().isEmpty());
        QVERIFY(channels.updateIsSubscribeById(99, 1)); // no such row: still a success
    }

    void channelMaintenance_data()
    {
        QTest::addColumn<ChannelOp>("op");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("rows"); // after the operation

        // Each string follows channelRows' layout and matches one of the three rows seeded in
        // channelMaintenance.
        const QString one = QStringLiteral("1|要闻|1|新闻|1|c1.jpg|2");
        const QString two = QStringLiteral("2|体育|0|新闻|0|c2.jpg|1");
        const QString three = QStringLiteral("3|财经|1|财经|0|c3.jpg|3");
        // While the stored table version is 1, dropTable refuses and the rows stay.
        QTest::newRow("drop: table of version 1 stays")
            << ChannelOp::DropTableOfVersion1 << false << QStringList{one, two, three};
        // Once the version key is removed, dropTable succeeds and the table is gone.
        QTest::newRow("drop: table from before versions")
            << ChannelOp::DropTableWithoutVersion << true << QStringList{QStringLiteral("no table")};
        QTest::newRow("sources") << ChannelOp::UpdateSources << true
                                 << QStringList{one, QStringLiteral("2|体育|0|生活|0|c2.jpg|1"), three};
        // The empty text is refused and leaves row 2's sources as they were.
        QTest::newRow("sources: empty text refused")
            << ChannelOp::UpdateSourcesEmpty << false << QStringList{one, two, three};
        // The added row carries only the fields channel() sets; the rest read back empty.
        QTest::newRow("add") << ChannelOp::AddChannel << true
                             << QStringList{one, two, three, QStringLiteral("9|天气||||c9.jpg|5")};
        // Adding an id already stored returns false and leaves the stored row unchanged.
        QTest::newRow("add: stored id keeps its row")
            << ChannelOp::AddStoredChannel << false << QStringList{one, two, three};
        // Ids 9 and 10 are added while id 1 is skipped without stopping the rest of the list.
        QTest::newRow("add list: stored id skipped")
            << ChannelOp::AddChannelList << true
            << QStringList{one, two, three, QStringLiteral("9|天气||||c9.jpg|5"),
                           QStringLiteral("10|旅游||||c10.jpg|6")};
        // Only name and sources change; flags, image and order keep row 1's values.
        QTest::newRow("update: set fields only") << ChannelOp::UpdateSetFields << true
                                                 << QStringList{QStringLiteral("1|头条|1|本地|1|c1.jpg|2"), two, three};
        // A channel with no field set is refused and nothing changes.
        QTest::newRow("update: nothing set") << ChannelOp::UpdateNothingSet << false << QStringList{one, two, three};
        // Keeps the listed ids and deletes the others; id 77 is not stored and is ignored, so only
        // row 2 goes.
        QTest::newRow("delete all but a list") << ChannelOp::DeleteAllBut << true << QStringList{one, three};
        // An empty keep-list deletes every row.
        QTest::newRow("delete all but an empty list") << ChannelOp::DeleteAllButNone << true << QStringList{};
        QTest::newRow("delete by id") << ChannelOp::DeleteById << true << QStringList{one, three};
        // Deleting an id that is not stored still reports success.
        QTest::newRow("delete an unknown id") << ChannelOp::DeleteUnknownId << true << QStringList{one, two, three};
    }
    void channelMaintenance()
    {
        QFETCH(ChannelOp, op);
        QFETCH(bool, answer);
        QFETCH(QStringList, rows);
        StoreFixture store;
        ChannelsHelper channels(*store.manager);
        // Replaces the fixture's rows with three known ones, so each case's expected rows are
        // fixed.
        QVERIFY(channels.db().executeUpdate("DELETE FROM channels"));
        QVERIFY(channels.db().executeUpdate(
            "INSERT INTO channels(id,name,isSubscribe,sources,offlineDownload,imageUrl,orderid) VALUES"
            "(1,'要闻',1,'新闻',1,'c1.jpg',2),(2,'体育',0,'新闻',0,'c2.jpg',1),(3,'财经',1,'财经',0,'c3.jpg',3)"));
        const QString versionKey = QLatin1String(ChannelsHelper::tableVersionKey);
        // The drop cases depend on this key being 1 from the start.
        QCOMPARE(UserDefaults::standard().integerForKey(versionKey), 1); // stored by the table's creation

        // Starts opposite to the expected answer, so a case that never assigns result fails the
        // comparison.
        bool result = !answer;
        switch (op) {
        case ChannelOp::DropTableOfVersion1:
            result = channels.dropTable();
            break;
        case ChannelOp::DropTableWithoutVersion:
            UserDefaults::standard().removeObjectForKey(versionKey);
            result = channels.dropTable();
            break;
        case ChannelOp::UpdateSources:
            result = channels.updateSourcesById(2, QStringLiteral("生活"));
            break;
        case ChannelOp::UpdateSourcesEmpty:
            // A non-null empty string, unlike QString(), so the case tests empty text rather than
            // a missing value.
            result = channels.updateSourcesById(2, QString(QLatin1String("")));
            break;
        case ChannelOp::AddChannel:
            result = channels.addChannels(channel(9, QStringLiteral("天气"), QStringLiteral("c9.jpg"), 5));
            break;
        case ChannelOp::AddStoredChannel:
            result = channels.addChannels(channel(1, QStringLiteral("别的"), QStringLiteral("x.jpg"), 9));
            break;
        case ChannelOp::AddChannelList:
            channels.addChannelsList({channel(9, QStringLiteral("天气"), QStringLiteral("c9.jpg"), 5),
                                      channel(1, QStringLiteral("别的"), QStringLiteral("x.jpg"), 9),
                                      channel(10, QStringLiteral("旅游"), QStringLiteral("c10.jpg"), 6)});
            // addChannelsList returns nothing, so this case is judged by the rows alone.
            result = true;
            break;
        case ChannelOp::UpdateSetFields: {
            Channels c = channel(1, QStringLiteral("头条"));
            c.sources = QStringLiteral("本地");
            result = channels.updateChannels(c); // flags, image and order not set: kept
            break;
        }
        case ChannelOp::UpdateNothingSet:
            result = channels.updateChannels(channel(2));
            break;
        case ChannelOp::DeleteAllBut:
            result = channels.deleteChannels({channel(3), channel(1), channel(77)});
            break;
        case ChannelOp::DeleteAllButNone:
            result = channels.deleteChannels({});
            break;
        case ChannelOp::DeleteById:
            result = channels.deleteById(2);
            break;
        case ChannelOp::DeleteUnknownId:
            result = channels.deleteById(99);
            break;
        }
        QCOMPARE(result, answer);
        // Rows come back ordered by id, so the whole table is compared in one step.
        QCOMPARE(channelRows(channels), rows);
    }

    void builtInChannelRows()
    {
        // Skipped while the default channel rows are not built in, since a fresh store would then
        // have no subscribed channels.
        if (!QFile::exists(ChannelsHelper::defaultRowsResource))
            QSKIP("the default channel rows are not built in yet");
        StoreFixture store;
        QVERIFY(!ChannelsHelper(*store.manager).listSubscribeChannels().isEmpty());
    }
};

LANYU_TEST(TestSmallTables)
#include "tst_small_tables.moc"
