/*
 * Table-driven tests of how ArticleReplies turns JSON items from several server replies into
 * article records, and which list elements it keeps. Each item row feeds one object to newsItem,
 * detailItem, bookItem or topicItem and names only the fields expected to differ from a default
 * Articles record. compareRecord then checks every field against that default, patched with the
 * changes. The list tests feed arrays to articleItems, advertsOf and ArticleItems::of. They also
 * expect exactly one warning per reply naming how many elements were left out, and fail on any
 * other such warning.
 */
#include "net/ArticleReplies.h"
#include "support/ArticleFields.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using lanyu::test::articleFields;

namespace {

// The topic id handed to topicItem; every topic row expects this value, whatever topic the item
// itself names.
constexpr qint64 kTopicId = 77;

// Expected publish time for the date text 20240305081500: year 2024, month 03, day 05, 08:15:00,
// as a local QDateTime.
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(8, 15));

// Parses one row's item; broken JSON or a non-object stops the whole run with qFatal, instead of
// silently testing an empty object.
QJsonObject itemOf(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("a test item that is no JSON object: %s", json.constData());
    return doc.object();
}

// Columns shared by the four item tests: the raw item and the field changes expected against an
// empty record.
void addColumns()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariantMap>("changes");
}

// What a reply left out is logged once for the reply, naming how many; and
// nothing when it left out none.
void expectLeftOutLogged(int msgCode, qsizetype leftOut, qsizetype read)
{
    // Only a nonzero count is expected as a message, and ignoreMessage has to be set before the
    // code under test logs. For example, 5 elements with 1 kept expect the text reply 1021: 4 of 5
    // items left out, no article or no valid article id.
    if (leftOut > 0)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("reply %1: %2 of %3 items left out, no article or no valid article id")
                           .arg(msgCode)
                           .arg(leftOut)
                           .arg(read)));
    // Any further warning containing left out fails the test, so a second message for the same
    // reply, or one logged when nothing was left out, is caught.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("left out")));
}

// The record equals an empty one but for `changes`, field by field.
void compareRecord(const ArticlesPtr &record, const QVariantMap &changes)
{
    // A null record fails here, and QVERIFY returns from compareRecord before the record is
    // dereferenced.
    QVERIFY(record);
    // The baseline is a default-constructed Articles, so each row lists only what it changes.
    QVariantMap expected = articleFields(Articles());
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A change naming a field that articleFields does not produce fails, which catches
        // misspelt keys in the tables.
        QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
        expected.insert(it.key(), it.value());
    }
    const QVariantMap fields = articleFields(*record);
    // Every field is compared, not only the changed ones, so a parser that sets a field it should
    // leave alone fails too; the message shows both values with their variant type names.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(fields.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1 is \"%2\" (%3), not \"%4\" (%5)")
                                .arg(it.key(), fields.value(it.key()).toString(),
                                     QLatin1String(fields.value(it.key()).typeName()), it.value().toString(),
                                     QLatin1String(it.value().typeName()))));
}

// The record's id and articleId both come from the item's articleId, so every row that carries an
// id builds its changes through this.
QVariantMap ids(qint64 id)
{
    return {{"id", id}, {"articleId", id}};
}

// Returns fields with more's entries added; a key present in both takes more's value.
QVariantMap with(QVariantMap fields, const QVariantMap &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

} // namespace

// What each server reply that carries articles makes of its items,
// awkward values included.
// (Addresses in the items are written with JSON's "\/" for "/": moc takes
// two slashes in a raw string for a comment.)
class TestArticleReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 1021, a channel news page.
    void newsItem_data()
    {
        addColumns();
        // Every field a news item maps: smallImg becomes smallImage, isRecommend becomes
        // isRecommended, hit becomes hitCount and date becomes publish. The numeric source comes
        // out as the text 12.
        QTest::newRow("every field")
            << QByteArray(R"({"articleId":9007199254740,"channelId":3,"commentCount":7,"date":"20240305081500",
                 "source":12,"sourceName":"澜屿晨报","summary":"摘要","title":"澜屿港新航线开通","praiseCount":4,
                 "url":"http:\/\/127.0.0.1\/x","smallImg":"http:\/\/127.0.0.1\/s.jpg","thumbnail":"http:\/\/127.0.0.1\/t.jpg",
                 "type":3,"topicId":8,"topicName":"专题","isRecommend":1,"hit":12})")
            << with(ids(9007199254740LL), {{"channelId", 3},
                                           {"commentCount", 7},
                                           {"publish", kMarch5},
                                           {"source", "12"},
                                           {"sourceName", "澜屿晨报"},
                                           {"summary", "摘要"},
                                           {"title", "澜屿港新航线开通"},
                                           {"praiseCount", 4},
                                           {"url", "http://127.0.0.1/x"},
                                           {"smallImage", "http://127.0.0.1/s.jpg"},
                                           {"thumbnail", "http://127.0.0.1/t.jpg"},
                                           {"type", 3},
                                           {"topicId", 8},
                                           {"topicName", "专题"},
                                           {"isRecommended", 1},
                                           {"hitCount", 12}});
        // An empty item yields exactly the default record.
        QTest::newRow("no fields") << QByteArray("{}") << QVariantMap();
        // Texts read null-safe become the empty text; the rest stay no text
        // (a null picture is no picture), numbers 0.
        QTest::newRow("nulls") << QByteArray(R"({"articleId":null,"channelId":null,"commentCount":null,"date":null,
                 "source":null,"sourceName":null,"summary":null,"title":null,"praiseCount":null,"url":null,
                 "smallImg":null,"thumbnail":null,"type":null,"topicId":null,"topicName":null,"isRecommend":null,
                 "hit":null})") << QVariantMap{{"title", ""}, {"sourceName", ""}, {"topicName", ""}};
        // Numbers sent as text are parsed, and surrounding spaces are allowed, as the channel's "
        // 3 " shows.
        QTest::newRow("numbers as text") << QByteArray(R"({"articleId":"3000001001","channelId":" 3 ",
                 "commentCount":"7","praiseCount":"4","type":"3","topicId":"8","isRecommend":"1","hit":"12"})")
                                         << with(ids(3000001001LL), {{"channelId", 3},
                                                                     {"commentCount", 7},
                                                                     {"praiseCount", 4},
                                                                     {"type", 3},
                                                                     {"topicId", 8},
                                                                     {"isRecommended", 1},
                                                                     {"hitCount", 12}});
        // Only the source takes a number as its text.
        QTest::newRow("texts as numbers") << QByteArray(R"({"title":5,"sourceName":5,"summary":5,"url":5,
                 "smallImg":5,"thumbnail":5,"topicName":5,"date":20240305081500,"source":5})")
                                          << QVariantMap{{"source", "5"}};
        // A source sent as text is kept as it came.
        QTest::newRow("source as text") << QByteArray(R"({"source":"新华"})") << QVariantMap{{"source", "新华"}};
        // Fractions round to the nearest whole number, and -3.7 goes away from zero to -4. A true
        // flag counts as 1, while false leaves type at its default. The source keeps 1.5 as the
        // text 1.5.
        QTest::newRow("fractions and flags")
            << QByteArray(R"({"commentCount":3.7,"hit":-3.7,"praiseCount":true,"type":false,"source":1.5})")
            << QVariantMap{{"commentCount", 4}, {"hitCount", -4}, {"praiseCount", 1}, {"source", "1.5"}};
        // Text that is not wholly a number, objects and arrays all leave their fields at the
        // defaults; even "3.7" as text gives no type.
        QTest::newRow("wrong types") << QByteArray(R"({"articleId":"12abc","channelId":{},"commentCount":[1],
                 "type":"3.7","date":["20240305081500"],"title":{"x":1},"sourceName":[1],"source":{},"hit":"x"})")
                                     << QVariantMap();
        // Ids keep all 64 bits, as numbers or as text; a number past them is 0.
        QTest::newRow("huge ids") << QByteArray(R"({"articleId":9007199254740993,"channelId":1e30,"hit":99999999999})")
                                  << with(ids(9007199254740993LL), {{"hitCount", 99999999999LL}});
        // The largest 64-bit value sent as text is kept whole; a topic of -1e30 is past 64 bits
        // and stays 0.
        QTest::newRow("huge id as text, topic past 64 bits")
            << QByteArray(R"({"articleId":"9223372036854775807","topicId":-1e30})") << ids(9223372036854775807LL);
        // Empty texts are kept as empty texts rather than no text, but an empty date still gives
        // no publish time.
        QTest::newRow("empty texts") << QByteArray(R"({"title":"","sourceName":"","summary":"","url":"",
                 "smallImg":"","thumbnail":"","topicName":"","date":"","source":""})")
                                     << QVariantMap{{"title", ""},     {"sourceName", ""}, {"summary", ""},
                                                    {"url", ""},       {"smallImage", ""}, {"thumbnail", ""},
                                                    {"topicName", ""}, {"source", ""}};
        // A list item carries no body, author, category, section or order.
        QTest::newRow("unknown and other replies' fields")
            << QByteArray(R"({"articleId":5,"content":"<p>x</p>","author":"a","classify":"c","listImg":"l",
                 "sectionId":2,"orderId":3,"isTop":true,"hasRead":"20240305081500","extra":{"a":[1]}})")
            << ids(5);
        // Only the compact fourteen-digit form is read; a date with dashes and colons gives no
        // publish time.
        QTest::newRow("time in another form") << QByteArray(R"({"date":"2024-03-05 08:15:00"})") << QVariantMap();
        // Digits that form no real date, 31 February, give no publish time rather than a date
        // rolled into March.
        QTest::newRow("time that does not exist") << QByteArray(R"({"date":"20240231030405"})") << QVariantMap();
    }
    void newsItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, changes);
        // The row's item goes through newsItem and must match the default record patched with the
        // row's changes.
        compareRecord(ArticleReplies::newsItem(itemOf(json)), changes);
    }

    // 1023, an article's body.
    void detailItem_data()
    {
        addColumns();
        // The source is read as a 32-bit number: there is always one.
        const QVariantMap none{{"source", "0"}};
        // A body maps content to html and url to originalUrl; the JSON's escaped slashes come out
        // as plain slashes in both.
        QTest::newRow("every field")
            << QByteArray(R"({"articleId":3000001001,"content":"<p>正文</p><img src='http:\/\/127.0.0.1\/a.jpg'>",
                 "summary":"摘要","title":"澜屿港新航线开通","date":"20240305081500","url":"http:\/\/127.0.0.1\/source",
                 "channelId":5,"sourceName":"澜屿晨报","source":3})")
            << with(ids(3000001001LL), {{"html", "<p>正文</p><img src='http://127.0.0.1/a.jpg'>"},
                                        {"summary", "摘要"},
                                        {"title", "澜屿港新航线开通"},
                                        {"publish", kMarch5},
                                        {"originalUrl", "http://127.0.0.1/source"},
                                        {"channelId", 5},
                                        {"sourceName", "澜屿晨报"},
                                        {"source", "3"}});
        QTest::newRow("no fields") << QByteArray("{}") << none;
        // The summary is taken as received; the other texts null-safe.
        QTest::newRow("nulls") << QByteArray(R"({"articleId":null,"content":null,"summary":null,"title":null,
                 "date":null,"url":null,"channelId":null,"sourceName":null,"source":null})")
                               << with(none, {{"html", ""}, {"title", ""}, {"originalUrl", ""}, {"sourceName", ""}});
        // Ids, channel and source sent as text are parsed, and the source is written back as text.
        QTest::newRow("numbers as text") << QByteArray(R"({"articleId":"3000001001","channelId":"5","source":"12"})")
                                         << with(ids(3000001001LL), {{"channelId", 5}, {"source", "12"}});
        // Texts sent as numbers are dropped, and a numeric date gives no publish time, leaving
        // only the default source.
        QTest::newRow("texts as numbers") << QByteArray(R"({"content":5,"title":5,"url":5,"sourceName":5,
                 "summary":5,"date":20240305081500})")
                                          << none;
        // The channel keeps 64 bits; the source is cut to 32.
        QTest::newRow("huge numbers") << QByteArray(R"({"articleId":1e30,"channelId":4294967301,"source":4294967297})")
                                      << QVariantMap{{"channelId", 4294967301LL}, {"source", "1"}};
        // Text that is not a number, like 5x or abc, leaves channel and source at their defaults,
        // and the source stays "0".
        QTest::newRow("wrong types") << QByteArray(R"({"articleId":[1],"content":{"p":1},"channelId":"5x",
                 "source":"abc","date":{}})")
                                     << none;
        // Empty texts stay empty, but an empty source still reads as the number 0.
        QTest::newRow("empty texts")
            << QByteArray(R"({"content":"","summary":"","title":"","url":"","sourceName":"",
                 "source":"","date":""})")
            << with(none, {{"html", ""}, {"summary", ""}, {"title", ""}, {"originalUrl", ""}, {"sourceName", ""}});
        // A body carries no counters, picture, type, topic or marks.
        QTest::newRow("unknown and other replies' fields")
            << QByteArray(R"({"articleId":7,"hit":9,"smallImg":"s","thumbnail":"t","type":3,"topicId":4,
                 "praiseCount":2,"commentCount":1,"isRecommend":1,"author":"a","extra":null})")
            << with(ids(7), none);
    }
    void detailItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, changes);
        compareRecord(ArticleReplies::detailItem(itemOf(json)), changes);
    }

    // 1223 and 1221, the book store.
    void bookItem_data()
    {
        addColumns();
        // A book maps listImg to the thumbnail and classify to the category; the trailing isTop
        // sets no field.
        QTest::newRow("every field")
            << QByteArray(R"({"articleId":9007199254740,"channelId":144,"title":"潮间带","author":"许澜生",
                 "isRecommend":1,"classify":"海洋科普","summary":"简介","listImg":"l","smallImg":"s",
                 "date":"20240305081500","source":12,"sourceName":"澜屿书局","type":2,"url":"u","topicId":7,
                 "topicName":"专题","isTop":true})")
            << with(ids(9007199254740LL), {{"channelId", 144},
                                           {"title", "潮间带"},
                                           {"author", "许澜生"},
                                           {"isRecommended", 1},
                                           {"category", "海洋科普"},
                                           {"summary", "简介"},
                                           {"thumbnail", "l"},
                                           {"smallImage", "s"},
                                           {"publish", kMarch5},
                                           {"source", "12"},
                                           {"sourceName", "澜屿书局"},
                                           {"type", 2},
                                           {"url", "u"},
                                           {"topicId", 7},
                                           {"topicName", "专题"}});
        // A categories item has no "classify": the category stays unset.
        QTest::newRow("no fields") << QByteArray("{}") << QVariantMap();
        // As with news items, only title, source name and topic name become empty texts; a null
        // classify leaves the category unset.
        QTest::newRow("nulls") << QByteArray(R"({"articleId":null,"channelId":null,"title":null,"author":null,
                 "isRecommend":null,"classify":null,"summary":null,"listImg":null,"smallImg":null,"date":null,
                 "source":null,"sourceName":null,"type":null,"url":null,"topicId":null,"topicName":null})")
                               << QVariantMap{{"title", ""}, {"sourceName", ""}, {"topicName", ""}};
        // Ids, channel, type, topic and recommendation sent as text are parsed as numbers.
        QTest::newRow("numbers as text")
            << QByteArray(R"({"articleId":"12","channelId":"144","type":"2","topicId":"7","isRecommend":"1"})")
            << with(ids(12), {{"channelId", 144}, {"type", 2}, {"topicId", 7}, {"isRecommended", 1}});
        // A numeric classify or title, an array author, an object picture and a numeric date all
        // leave their fields unset.
        QTest::newRow("wrong types") << QByteArray(R"({"articleId":"x","classify":5,"author":[1],"listImg":{},
                 "title":5,"date":20240305})")
                                     << QVariantMap();
        // An empty classify sets the category to the empty text, unlike a missing one.
        QTest::newRow("empty texts") << QByteArray(R"({"classify":"","title":"","author":"","date":""})")
                                     << QVariantMap{{"category", ""}, {"title", ""}, {"author", ""}};
        // Content and hit belong to other replies and set nothing in a book record.
        QTest::newRow("unknown fields") << QByteArray(R"({"articleId":3,"content":"c","hit":4,"extra":[]})") << ids(3);
    }
    void bookItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, changes);
        compareRecord(ArticleReplies::bookItem(itemOf(json)), changes);
    }

    // 1301, a topic page.
    void topicItem_data()
    {
        addColumns();
        // Every topic row expects at least the page's topic id.
        const QVariantMap topic{{"topicId", kTopicId}};
        // A topic item keeps the author and small picture, but no channel, counters or thumbnail.
        QTest::newRow("every field")
            << QByteArray(R"({"articleId":41,"summary":"摘要","author":"许澜生","title":"澜屿港","source":12,
                 "sourceName":"澜屿晨报","smallImg":"s","url":"u","type":3,"date":"20240305081500"})")
            << with(ids(41), {{"topicId", kTopicId},
                              {"summary", "摘要"},
                              {"author", "许澜生"},
                              {"title", "澜屿港"},
                              {"source", "12"},
                              {"sourceName", "澜屿晨报"},
                              {"smallImage", "s"},
                              {"url", "u"},
                              {"type", 3},
                              {"publish", kMarch5}});
        QTest::newRow("no fields") << QByteArray("{}") << topic;
        // Taken as they come: a null stays no text.
        QTest::newRow("nulls") << QByteArray(R"({"articleId":null,"summary":null,"author":null,"title":null,
                 "source":null,"sourceName":null,"smallImg":null,"url":null,"type":null,"date":null})")
                               << topic;
        // Id and type sent as text are parsed; the topic still comes from the page.
        QTest::newRow("numbers as text") << QByteArray(R"({"articleId":"41","type":"1"})")
                                         << with(ids(41), {{"topicId", kTopicId}, {"type", 1}});
        // The page's topic wins over one the item names.
        QTest::newRow("unknown fields") << QByteArray(R"({"topicId":5,"channelId":3,"hit":2,"content":"c"})") << topic;
    }
    void topicItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, changes);
        // The page's topic id is passed in beside the item, which is why every row expects
        // kTopicId.
        compareRecord(ArticleReplies::topicItem(itemOf(json), kTopicId), changes);
    }

    // Which elements of a reply's list are articles: the rest would be
    // stored, and shown, as one blank row of id 0.
    void articleItems_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QList<qint64>>("kept"); // the ids of the items kept, in order
        // An id counts whether it is a number, text, text with spaces or a float with no fraction.
        QTest::newRow("all articles")
            << QByteArray(R"([{"articleId":41},{"articleId":"42"},{"articleId":" 43 "},{"articleId":44.0}])")
            << QList<qint64>{41, 42, 43, 44};
        // Ids beyond a double's exact range, and the largest 64-bit value as text, are kept
        // exactly.
        QTest::newRow("ids at the 64-bit edges")
            << QByteArray(R"([{"articleId":9007199254740993},{"articleId":"9223372036854775807"},{"articleId":1}])")
            << QList<qint64>{9007199254740993LL, 9223372036854775807LL, 1};
        // No article has one: asking for its body would store a blank row.
        QTest::newRow("negative ids")
            << QByteArray(R"([{"articleId":-5},{"articleId":"-1"},{"articleId":"-9223372036854775808"},
                 {"articleId":-9007199254740993},{"articleId":42}])")
            << QList<qint64>{42};
        // Ids past 64 bits, as a number or as text and of either sign, leave their element out.
        QTest::newRow("ids past 64 bits")
            << QByteArray(
                   R"([{"articleId":1e30},{"articleId":"99999999999999999999"},{"articleId":18446744073709551616},
                 {"articleId":-1e30},{"articleId":41}])")
            << QList<qint64>{41};
        // Only object elements count; the object nested inside an array is not searched.
        QTest::newRow("elements that are not objects")
            << QByteArray(R"([1,"42",null,true,[{"articleId":43}],{"articleId":44}])") << QList<qint64>{44};
        // Missing, null, zero, empty, partly numeric, boolean, fractional, array and object ids
        // all leave their element out, so all eleven go.
        QTest::newRow("no id")
            << QByteArray(R"([{},{"title":"x"},{"articleId":null},{"articleId":0},{"articleId":"0"},{"articleId":""},
                 {"articleId":"12abc"},{"articleId":true},{"articleId":3.7},{"articleId":[41]},{"articleId":{}}])")
            << QList<qint64>();
        // An empty list keeps nothing, so no warning is expected.
        QTest::newRow("empty list") << QByteArray("[]") << QList<qint64>();
    }
    void articleItems()
    {
        QFETCH(QByteArray, list);
        QFETCH(QList<qint64>, kept);
        const QJsonArray elements = QJsonDocument::fromJson(list).array();
        // Every element not kept counts as left out, so the expected warning follows from the row;
        // the no id row expects 11 of 11.
        expectLeftOutLogged(1021, elements.size() - kept.size(), elements.size());
        QList<qint64> ids;
        // Kept items go through newsItem to read their ids, so each kept id must parse to the
        // value the record stores.
        for (const QJsonObject &item : ArticleReplies::articleItems(elements, 1021))
            ids << ArticleReplies::newsItem(item)->id;
        QCOMPARE(ids, kept);
    }

    // Which elements of an advert list (1027) can be shown and opened: an
    // article advert needs an article id (without one it was an advert of id
    // 0 whose tap asked for article 0), a web-page advert keeps its place
    // whatever its id.
    void advertItems_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QList<int>>("kept"); // the indices of the elements kept, in order
        // Types 0 and 1, as numbers or as text, are kept when they come with usable ids.
        QTest::newRow("article and web-page adverts")
            << QByteArray(R"([{"type":0,"articleId":41},{"type":1,"articleId":42},{"type":"0","articleId":"43"}])")
            << QList<int>{0, 1, 2};
        // Any nonzero type keeps its advert whatever the id: missing, null, bad text, 0 or past 64
        // bits.
        QTest::newRow("web-page adverts whatever their id")
            << QByteArray(R"([{"type":1},{"type":2,"articleId":null},{"type":1,"articleId":"12abc"},
                 {"type":"1","articleId":0},{"type":1,"articleId":1e30}])")
            << QList<int>{0, 1, 2, 3, 4};
        // Eleven elements and only the last kept. A missing or null type counts as an article
        // advert, and a missing, null, zero, bad, fractional, huge, boolean or negative id drops
        // it.
        QTest::newRow("article adverts without a usable id")
            << QByteArray(R"([{"type":0},{"articleId":0},{"type":0,"articleId":null},{"type":0,"articleId":"12abc"},
                 {"type":0,"articleId":3.7},{"type":0,"articleId":1e30},{"type":null,"articleId":""},
                 {"type":0,"articleId":true},{"type":0,"articleId":-5},{"type":"0","articleId":"-1"},
                 {"type":0,"articleId":44}])")
            << QList<int>{10};
        // The type as the advert's record reads it: these open the reading page.
        QTest::newRow("types that read as 0")
            << QByteArray(R"([{"type":"x","articleId":0},{"type":4294967296},{"type":0.4},{"type":"2"}])")
            << QList<int>{3};
        // Non-object elements drop out; the object with a web-page type stays even without an id.
        QTest::newRow("elements that are not objects")
            << QByteArray(R"([null,42,"广告",true,[{"type":1}],{"type":1,"url":"u"}])") << QList<int>{5};
        QTest::newRow("empty list") << QByteArray("[]") << QList<int>();
    }
    void advertItems()
    {
        QFETCH(QByteArray, list);
        QFETCH(QList<int>, kept);
        const QJsonArray elements = QJsonDocument::fromJson(list).array();
        expectLeftOutLogged(1027, elements.size() - kept.size(), elements.size());
        QList<QJsonObject> expected;
        // Kept elements are compared whole, by index, so advertsOf must return the original
        // objects in their original order.
        for (int index : kept)
            expected << elements.at(index).toObject();
        QCOMPARE(ArticleReplies::ArticleItems(1027).advertsOf(elements), expected);
    }

    // The sections of one reply are one reply: what they leave out is
    // logged once.
    void articleItemsOfSeveralListsLogOnce()
    {
        // The two lists leave out 1 and then 2 elements; the single expected warning sums them to
        // 3 of 5.
        QTest::ignoreMessage(QtWarningMsg, "reply 1301: 3 of 5 items left out, no article or no valid article id");
        QTest::failOnWarning(QRegularExpression(QStringLiteral("left out")));
        ArticleReplies::ArticleItems items(1301);
        QCOMPARE(items.of(QJsonDocument::fromJson(R"([{"articleId":1},2])").array()).size(), 1);
        QCOMPARE(items.of(QJsonDocument::fromJson(R"([{"articleId":0},{"articleId":3},null])").array()).size(), 1);
        // leftOut carries the running total across calls to of on the same ArticleItems.
        QCOMPARE(items.leftOut(), 3);
    }
};

LANYU_TEST(TestArticleReplies)
#include "tst_article_replies.moc"
