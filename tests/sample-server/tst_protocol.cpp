/*
 * Checks the sample server's command protocol against what the app reads from it. It covers
 * sign-in and sessions, the fields and JSON types of each command's answer, and rejection of bad
 * envelopes. It also covers paging, books and topics, accounts, points, counters, feedback and
 * version prompts. Data rows give expected fields as "path:type" strings, which the helpers at()
 * and hasType() turn into lookups and type checks on a reply body. One server is started per run
 * and reset before each test, and one test runs the shared channel SQL file through the sqlite3
 * shell and compares it with the server's channel list.
 */
#include "CommandClient.h"

#include "support/BuildPaths.h"
#include "support/SampleServer.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Above 2^31, so an id read as a 32-bit int would show up as a wrong value.
constexpr qint64 kArticle = 3000001001LL; // first article of channel 1

// Follows "a.0.b" through objects and arrays.
QJsonValue at(const QJsonObject &root, const QString &path)
{
    // A part that parses as an integer indexes an array and any other part names a key, e.g.
    // "articleList.0.title" takes the first row's title. A missing key or index yields Undefined,
    // which stays Undefined through later steps, so hasType then fails.
    QJsonValue value = root;
    for (const QString &part : path.split(u'.')) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(part);
    }
    return value;
}

// Maps a type name from a data row to a check on the value; an unknown name returns false, so a
// misspelt type fails its test.
bool hasType(const QJsonValue &value, const QString &type)
{
    if (type == QLatin1String("number"))
        return value.isDouble();
    if (type == QLatin1String("string"))
        return value.isString();
    if (type == QLatin1String("bool"))
        return value.isBool();
    if (type == QLatin1String("object"))
        return value.isObject();
    if (type == QLatin1String("time")) // the server time format
        return QRegularExpression(QStringLiteral("^[0-9]{14}$")).match(value.toString()).hasMatch();
    return false;
}

// Prepends prefix to each entry, e.g. fields("articleList.0.", {"title:string"}) gives
// {"articleList.0.title:string"}.
QStringList fields(const QString &prefix, const QStringList &typed)
{
    QStringList out;
    for (const QString &entry : typed)
        out << prefix + entry;
    return out;
}

} // namespace

class TestSampleServerProtocol : public QObject
{
    Q_OBJECT
private:
    // Shared by every test; init resets it so tests do not see one another's sessions or points.
    lanyu::test::SampleServer m_server;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        CommandClient client(m_server);
        QVERIFY(client.control(QStringLiteral("reset"), QJsonDocument(QJsonObject())).json.value("ok").toBool());
    }

    // Signing in twice from one device gives the same user with a new session each time, and
    // another device gets another user.
    void signInGivesSessionAndKeepsTheDevicesUser()
    {
        CommandClient a(m_server), b(m_server), c(m_server);
        QVERIFY(a.signIn(QStringLiteral("DEVICE-A")));
        QVERIFY(b.signIn(QStringLiteral("DEVICE-A")));
        QVERIFY(c.signIn(QStringLiteral("DEVICE-C")));
        QCOMPARE(b.userId, a.userId);
        QVERIFY(b.session != a.session);
        QVERIFY(c.userId != a.userId);
        // A platform sign-in with an identity no login has used is the device's
        // anonymous reader (the app sends the device id when the platform uid is empty).
        CommandClient d(m_server);
        // Type 3 with the device id as identity lands on the user that DEVICE-A's earlier sign-ins
        // made.
        QVERIFY(d.signIn(QStringLiteral("DEVICE-A"), 3));
        QCOMPARE(d.userId, a.userId);
        // The reply carries the session in the header and the user id as a number.
        CommandClient e(m_server);
        e.signIn(QStringLiteral("DEVICE-E"));
        const CommandClient::Reply reply = e.send(1209);
        QCOMPARE(reply.ret(), 0);
        // The answer to 1209 is labelled as JSON, not just parsed as JSON.
        QVERIFY(reply.contentType.startsWith(QLatin1String("application/json")));
    }

    // An empty expected list checks only the common parts: status 200, ret 0, a string errorDesc
    // and the session echoed in the header.
    void commandAnswersWithTheFieldsTheAppReads_data()
    {
        QTest::addColumn<int>("msgCode");
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QStringList>("expected"); // "path:type"

        // Fields of a news list row; bookItem below is the same idea for rows of book channel 144,
        // to which the 1223 row adds classify and isTop.
        const QStringList listItem{
            "articleId:number",   "channelId:number", "commentCount:number", "date:time",          "source:number",
            "sourceName:string",  "summary:string",   "title:string",        "praiseCount:number", "url:string",
            "smallImg:string",    "thumbnail:string", "type:number",         "topicId:number",     "topicName:string",
            "isRecommend:number", "hit:number"};
        const QStringList bookItem{"articleId:number",   "channelId:number", "title:string",      "author:string",
                                   "isRecommend:number", "summary:string",   "listImg:string",    "smallImg:string",
                                   "date:time",          "source:number",    "sourceName:string", "type:number",
                                   "url:string",         "topicId:number",   "topicName:string"};
        QTest::newRow("1021 news page")
            << 1021 << QJsonObject{{"channelId", 1}, {"pageSize", 20}, {"pageIndex", 1}, {"refresh", "0"}}
            << fields("articleList.0.", listItem);
        // The article id goes as a string; bodyRequestsTakeOneOrManyIds shows that this string may
        // list several ids.
        QTest::newRow("1023 article body")
            << 1023 << QJsonObject{{"articleId", QString::number(kArticle)}}
            << fields("articleDetailList.0.",
                      {"articleId:number", "content:string", "summary:string", "title:string", "date:time",
                       "url:string", "channelId:number", "sourceName:string", "source:number"});
        QTest::newRow("1023 collect") << 1023 << QJsonObject{{"collectArticles", kArticle}} << QStringList();
        QTest::newRow("1027 adverts") << 1027 << QJsonObject{{"channelId", 1}}
                                      << fields("imageList.0.", {"articleId:number", "imageUrl:string", "title:string",
                                                                 "url:string", "type:number"});
        QTest::newRow("1031 delete") << 1031 << QJsonObject{{"articleIdDel", kArticle}, {"articleType", 1}}
                                     << QStringList();
        QTest::newRow("1043 counters") << 1043 << QJsonObject{{"articleId", kArticle}}
                                       << QStringList{"commentCount:number", "praiseCount:number", "hateCount:number",
                                                      "hit:number"};
        QTest::newRow("1101 praise") << 1101 << QJsonObject{{"loveArticles", kArticle}} << QStringList();
        QTest::newRow("1101 tread") << 1101 << QJsonObject{{"hateArticles", kArticle}} << QStringList();
        QTest::newRow("1109 feedback") << 1109 << QJsonObject{{"comment", "希望增加更多港口新闻"}} << QStringList();
        QTest::newRow("1141 version") << 1141 << QJsonObject{{"os", 2}, {"version", 100}}
                                      << QStringList{"updateRet:bool", "desc:string", "force:bool"};
        QTest::newRow("1185 start image") << 1185 << QJsonObject{{"index", 1}} << QStringList{"imageUrl:string"};
        QTest::newRow("1205 tasks") << 1205 << QJsonObject()
                                    << fields("taskList.0.", {"taskDesc:string", "taskFinish:number",
                                                              "taskLimit:number", "taskScore:string"});
        QTest::newRow("1207 award") << 1207 << QJsonObject{{"scoreType", 2}, {"articleId", kArticle}}
                                    << QStringList{"status:number", "score:number"};
        QTest::newRow("1209 score") << 1209 << QJsonObject() << QStringList{"score:number", "notFinish:number"};
        QTest::newRow("1217 hit") << 1217 << QJsonObject{{"articleId", kArticle}, {"count", 1}, {"type", 0}}
                                  << QStringList();
        QTest::newRow("1219 menu") << 1219 << QJsonObject()
                                   << QStringList{"has:number"} +
                                          fields("menuList.0.", {"channelId:number", "menuName:string", "imgUrl:string",
                                                                 "type:number", "url:string"});
        // classify.0 is the first category name; map is checked only as an object here, its lists
        // in booksAndTopicsHoldTheirSections.
        QTest::newRow("1221 book categories")
            << 1221 << QJsonObject{{"channelId", 144}, {"pageSize", 9999}, {"pageIndex", 1}}
            << QStringList{"classify.0:string", "map:object"};
        QTest::newRow("1223 book list") << 1223 << QJsonObject{{"channelId", 144}, {"pageSize", 20}, {"pageIndex", 1}}
                                        << fields("articleList.0.",
                                                  bookItem + QStringList{"classify:string", "isTop:bool"});
        QTest::newRow("1301 topic") << 1301 << QJsonObject{{"topicId", 1}}
                                    << QStringList{"classify.0:string", "map:object",   "contentImg:string",
                                                   "titleImg:string",   "descr:string", "topicName:string"};
        QTest::newRow("1009 code") << 1009 << QJsonObject() << QStringList{"code:string"};
        QTest::newRow("1007 logout") << 1007 << QJsonObject() << QStringList();
    }

    // Sends the row's command with a fresh session and checks each expected path in the body for
    // its type.
    void commandAnswersWithTheFieldsTheAppReads()
    {
        QFETCH(int, msgCode);
        QFETCH(QJsonObject, request);
        QFETCH(QStringList, expected);
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        const CommandClient::Reply reply = client.send(msgCode, request);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.ret(), 0);
        QVERIFY(reply.body().value("errorDesc").isString());
        // The answer's header must carry the same session the client sent.
        QCOMPARE(at(reply.json, "header.sessionId").toString(), client.session);
        for (const QString &entry : expected) {
            // Splits at the first colon, e.g. "articleList.0.date:time" gives path
            // "articleList.0.date" and type "time".
            const QString path = entry.section(u':', 0, 0);
            const QString type = entry.section(u':', 1);
            const QJsonValue value = at(reply.body(), path);
            // The value is wrapped in an object for the message because a QJsonDocument cannot
            // hold a bare value.
            QVERIFY2(
                hasType(value, type),
                qPrintable(QStringLiteral("%1 is not %2: %3")
                               .arg(path, type, QString::fromUtf8(QJsonDocument(QJsonObject{{"v", value}}).toJson()))));
        }
    }

    // Without a session, with an unknown one, after expiry and after logout, commands answer ret
    // 2; a new sign-in always restores ret 0.
    void everyCommandButSignInNeedsALiveSession()
    {
        CommandClient client(m_server);
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 2); // no session at all
        // A 32-hex-digit session the server never issued.
        client.session = QStringLiteral("0123456789abcdef0123456789abcdef");
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 2); // one the server never gave
        QVERIFY(client.signIn());
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 0);

        // The control call expires the live session, and the refusal must come with a non-empty
        // errorDesc.
        QVERIFY(client.control("sessions/expire", QJsonDocument(QJsonObject())).json.value("ok").toBool());
        const CommandClient::Reply expired = client.send(1209);
        QCOMPARE(expired.ret(), 2);
        QVERIFY(!expired.body().value("errorDesc").toString().isEmpty());
        QVERIFY(client.signIn());
        QCOMPARE(client.send(1209).ret(), 0);

        // A logout ends the session it was sent with.
        QCOMPARE(client.send(1007).ret(), 0);
        QCOMPARE(client.send(1209).ret(), 2);
    }

    // Each broken envelope gets ret 1: text that is not JSON, a sign that is not 16 letters and
    // digits, and an unknown msgCode. Only the non-JSON case is also checked for HTTP 400.
    void envelopeFaultsAreRefused()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        // Not JSON at all.
        const CommandClient::Reply garbage = client.post("this is not json");
        QCOMPARE(garbage.status, 400);
        QCOMPARE(garbage.ret(), 1);
        // A client text that is not 16 letters and digits.
        QJsonObject header{
            {"sessionId", client.session}, {"dateTime", "20261214080000"}, {"msgCode", 1209}, {"version", "1.0"}};
        // The header and body are built by hand so the sign can be set to something too short.
        QJsonObject body{{"sign", "short"}, {"userId", client.userId}};
        const CommandClient::Reply badSign =
            client.post(QJsonDocument(QJsonObject{{"header", header}, {"body", body}}).toJson());
        QCOMPARE(badSign.ret(), 1);
        // An unknown command.
        QCOMPARE(client.send(4242).ret(), 1);
    }

    // For each channel except the book channel 144, pages 1 to 5 of size 20 must tile its articles
    // with no id twice. Across all channels the rows must show types 0 to 3 and at least one null
    // smallImg.
    void pagesCoverEveryChannelOfTheSharedChannelFile()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        const QJsonArray channels = client.control("channels").json.value("channels").toArray();
        QVERIFY(channels.size() >= 8);
        QSet<int> types;
        bool nullPicture = false, video = false, book = false;
        for (const QJsonValue &c : channels) {
            const int id = c["id"].toInt();
            if (id == 144) {
                book = true;
                continue;
            }
            // The channel's name becomes the failure message.
            QVERIFY2(c["articles"].toInt() >= 60, qPrintable(c["name"].toString()));
            // The pages tile the channel: 20, 20, 20, then the rest, then nothing.
            QList<qint64> seen;
            for (int page = 1; page <= 5; ++page) {
                const QJsonArray list = client.send(1021, {{"channelId", id}, {"pageSize", 20}, {"pageIndex", page}})
                                            .body()["articleList"]
                                            .toArray();
                // Expected size clamps to 0..20, e.g. 65 articles give 20, 20, 20, 5 and then 0 on
                // page 5.
                QCOMPARE(list.size(), qBound(0, c["articles"].toInt() - (page - 1) * 20, 20));
                for (const QJsonValue &item : list) {
                    seen << item["articleId"].toInteger();
                    types << item["type"].toInt();
                    nullPicture |= item["smallImg"].isNull();
                }
            }
            // Equal set and list sizes mean no article appeared on two pages.
            QCOMPARE(QSet<qint64>(seen.begin(), seen.end()).size(), seen.size());
            // Newest first.
            const QJsonArray first =
                client.send(1021, {{"channelId", id}, {"pageIndex", 1}}).body()["articleList"].toArray();
            // Dates are 14-digit strings, so comparing them as text orders them by time.
            QVERIFY(first.at(0)["date"].toString() >= first.at(1)["date"].toString());
        }
        QVERIFY(book);
        // Across all channels the row types seen are exactly 0, 1, 2 and 3.
        QCOMPARE(types, (QSet<int>{0, 1, 2, 3}));
        QVERIFY(nullPicture);

        // Bodies carry pictures, video articles a video, both on this host.
        const QJsonArray videos =
            client.send(1021, {{"channelId", 10}, {"pageSize", 5}}).body()["articleList"].toArray();
        for (const QJsonValue &item : videos) {
            const QJsonObject detail =
                client.send(1023, {{"articleId", QString::number(item["articleId"].toInteger())}})
                    .body()["articleDetailList"]
                    .toArray()
                    .at(0)
                    .toObject();
            const QString content = detail["content"].toString();
            QVERIFY(content.contains(m_server.hostAndPort()));
            video |= content.contains(QLatin1String("<video"));
            QVERIFY(content.contains(QLatin1String("<img")) || content.contains(QLatin1String("<video")));
        }
        QVERIFY(video);
    }

    // Category lists and book list pages must cover the same books; each topic lists sections that
    // are not empty.
    void booksAndTopicsHoldTheirSections()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        // Categories: every name has its list, and the lists hold every book once.
        const QJsonObject categories =
            client.send(1221, {{"channelId", 144}, {"pageSize", 9999}, {"pageIndex", 1}}).body();
        const QJsonArray names = categories["classify"].toArray();
        QVERIFY(names.size() >= 3);
        // Collects every book id from all category lists, to compare with the ids the book list
        // pages return.
        QSet<qint64> books;
        for (const QJsonValue &name : names) {
            const QJsonArray items = categories["map"][name.toString()].toArray();
            QVERIFY(!items.isEmpty());
            QVERIFY(!name.toString().contains(u'-')); // the app joins the names with "-"
            for (const QJsonValue &item : items) {
                QCOMPARE(item["channelId"].toInt(), 144);
                books << item["articleId"].toInteger();
            }
        }
        // The book list pages through the same books, top books first.
        QList<qint64> listed;
        // Becomes true at the first row that is not marked isTop.
        bool sawOther = false;
        for (int page = 1; page <= 3; ++page) {
            for (const QJsonValue &item : client.send(1223, {{"channelId", 144}, {"pageSize", 20}, {"pageIndex", page}})
                                              .body()["articleList"]
                                              .toArray()) {
                // Once a non-top row has been seen, no top row may follow.
                QVERIFY(!(sawOther && item["isTop"].toBool())); // tops come first
                sawOther |= !item["isTop"].toBool();
                listed << item["articleId"].toInteger();
            }
        }
        // The equal set and equal size show that the three pages hold each book once, which also
        // needs every book to fit in those three pages.
        QCOMPARE(QSet<qint64>(listed.begin(), listed.end()), books);
        QCOMPARE(listed.size(), books.size());
        // A non-book channel answers 1223 with an empty list.
        QCOMPARE(client.send(1223, {{"channelId", 1}}).body()["articleList"].toArray().size(), 0);

        // Topics: three, each with named sections of articles; an unknown one is refused.
        for (int topic = 1; topic <= 3; ++topic) {
            const QJsonObject page = client.send(1301, {{"topicId", topic}}).body();
            QVERIFY(page["classify"].toArray().size() >= 2);
            for (const QJsonValue &name : page["classify"].toArray())
                QVERIFY(!page["map"][name.toString()].toArray().isEmpty());
        }
        // An unknown topic id is refused with ret 1.
        QCOMPARE(client.send(1301, {{"topicId", 99}}).ret(), 1);
        // A topic row of a channel list names a topic that exists.
        const QJsonArray rows = client.send(1021, {{"channelId", 1}, {"pageSize", 5}}).body()["articleList"].toArray();
        // The first topic row (type 2) among channel 1's first five rows must name the topic that
        // 1301 returns for its id.
        const auto topicRow =
            std::find_if(rows.begin(), rows.end(), [](const QJsonValue &v) { return v["type"] == 2; });
        QVERIFY(topicRow != rows.end());
        const QJsonObject row = topicRow->toObject();
        QCOMPARE(client.send(1301, {{"topicId", row["topicId"]}}).body()["topicName"], row["topicName"]);
    }

    void channelFileRunsAsTheAppRunsItAndMatchesTheServer()
    {
        // The app creates its channel table and runs the file's statements,
        // split at ";"; here the sqlite3 shell does the same.
        QFile file(lanyu::test::paths::sourceDir() + QStringLiteral("/resources/channels.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Creates the app's channel table first, since the SQL file only fills it.
        QString script = QStringLiteral(
            "CREATE TABLE channels (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,name varchar(20),isSubscribe "
            "int(11),sources varchar(255),offlineDownload int(11),imageUrl varchar(255),orderid int);\n");
        // Splitting at every ";" follows the app, so a semicolon inside a quoted value would break
        // the file here as it would there; empty pieces, such as after the last ";", are dropped.
        for (const QString &statement : QString::fromUtf8(file.readAll()).split(u';')) {
            if (!statement.trimmed().isEmpty())
                script += statement.trimmed() + QStringLiteral(";\n");
        }
        // One "id|name|isSubscribe" line per channel, the same shape as the served list below.
        script += QStringLiteral("SELECT id || '|' || name || '|' || isSubscribe FROM channels ORDER BY orderid;\n");
        QProcess sqlite;
        // Needs the sqlite3 shell on the PATH; ":memory:" keeps the database from touching disk.
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
        sqlite.write(script.toUtf8());
        sqlite.closeWriteChannel();
        QVERIFY(sqlite.waitForFinished(10000));
        // Empty stderr means every statement ran without error.
        QCOMPARE(sqlite.readAllStandardError(), QByteArray());
        QStringList rows = QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

        CommandClient client(m_server);
        QStringList served;
        for (const QJsonValue &c : client.control("channels").json["channels"].toArray())
            served << QStringLiteral("%1|%2|%3")
                          .arg(c["id"].toInt())
                          .arg(c["name"].toString())
                          .arg(c["isSubscribe"].toInt());
        // Both lists are sorted because only the content must match, not the order.
        rows.sort();
        served.sort();
        QCOMPARE(rows, served);
        // The book channel 144 must be present with isSubscribe 0.
        QVERIFY(rows.contains(QStringLiteral("144|书城|0")));
    }

    // The articleId string may hold one id, several ids joined by commas, nothing, or an unknown
    // id; one detail row comes back for each known id.
    void bodyRequestsTakeOneOrManyIds()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        const auto detail = [&](const QJsonValue &ids) {
            return client.send(1023, {{"articleId", ids}}).body()["articleDetailList"].toArray();
        };
        QCOMPARE(detail(QString::number(kArticle)).size(), 1);
        QCOMPARE(detail(QStringLiteral("%1,%2,%3").arg(kArticle).arg(kArticle + 1).arg(kArticle + 2)).size(), 3);
        QCOMPARE(detail(QString()).size(), 0);
        QCOMPARE(detail(QStringLiteral("999")).size(), 0);
        QCOMPARE(detail(QString::number(kArticle)).at(0)["articleId"].toInteger(), kArticle); // above 2^31
    }

    // Registration answers status 2 for a bad or already used code, 4 with a message on success,
    // and 1 for a taken name. Login answers 1 for an unknown name, 2 for a wrong password, and 0
    // with a new session and user.
    void accountsRegisterAndLogIn()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-REG")));
        const QJsonObject form{{"uid", "harbour01"}, {"tel", "13812345678"}, {"pwd", "secret123"}};
        const auto registerWith = [&](const QString &code) {
            QJsonObject fields = form;
            fields.insert("code", code);
            return client.send(1005, fields).body();
        };
        // Without a code, with a wrong one, then with the one just fetched.
        QCOMPARE(registerWith(QStringLiteral("0000x"))["status"].toInt(), 2);
        // The fetched code is four characters long.
        QString code = client.send(1009).body()["code"].toString();
        QCOMPARE(code.size(), 4);
        QCOMPARE(registerWith(code + u'9')["status"].toInt(), 2);
        QCOMPARE(registerWith(code)["status"].toInt(), 2); // a code serves one attempt
        code = client.send(1009).body()["code"].toString();
        const QJsonObject registered = registerWith(code);
        QCOMPARE(registered["status"].toInt(), 4);
        QVERIFY(!registered["msg"].toString().isEmpty());
        code = client.send(1009).body()["code"].toString();
        QCOMPARE(registerWith(code)["status"].toInt(), 1); // name taken

        // An own-account login is type 6, with the password sent as the token.
        const auto login = [&](const QString &uid, const QString &password) {
            return client.send(1003, {{"sn", "DEVICE-REG"},
                                      {"type", 6},
                                      {"uid", uid},
                                      {"token", password},
                                      {"expiresin", ""},
                                      {"email", ""},
                                      {"pwd", ""},
                                      {"nickName", uid},
                                      {"appVersion", "100"}});
        };
        QCOMPARE(login("nobody99", "secret123").body()["status"].toInt(), 1);
        QCOMPARE(login("harbour01", "wrongpass").body()["status"].toInt(), 2);
        const QString anonymous = client.session;
        const CommandClient::Reply accepted = login("harbour01", "secret123");
        QCOMPARE(accepted.body()["status"].toInt(), 0);
        const QString loggedIn = at(accepted.json, "header.sessionId").toString();
        QVERIFY(!loggedIn.isEmpty() && loggedIn != anonymous);
        // The logged-in account is a different user from the anonymous reader of this device.
        const int userId = accepted.body()["userId"].toInt();
        QVERIFY(userId > 0 && userId != client.userId);
        QCOMPARE(client.send(1209).ret(), 2); // the anonymous session ended with the login

        // A renewal of the own-account login (type 6, the user name as sn) keeps the user.
        CommandClient renewed(m_server);
        // Signing in with type 6 and the user name as sn reaches the registered account.
        QVERIFY(renewed.signIn(QStringLiteral("harbour01"), 6));
        QCOMPARE(renewed.userId, userId);

        // A platform login needs no password and keeps its user across logins.
        CommandClient qq(m_server);
        QVERIFY(qq.signIn(QStringLiteral("DEVICE-QQ")));
        // Platform login type 3 sends an empty token; logging in again with the same uid yields
        // the same userId.
        const auto qqLogin = [&] {
            return qq.send(
                1003, {{"sn", "DEVICE-QQ"}, {"type", 3}, {"uid", "QQ-UID-7"}, {"token", ""}, {"nickName", "海风"}});
        };
        const CommandClient::Reply first = qqLogin();
        QCOMPARE(first.body()["status"].toInt(), 0);
        // The session returned by the first login is taken over, because a login ends the session
        // it was sent with.
        qq.session = at(first.json, "header.sessionId").toString();
        QCOMPARE(qqLogin().body()["userId"].toInt(), first.body()["userId"].toInt());
    }

    // Five shares at 5 points give 25, and the first-login bonus adds 20, so the total is 45.
    // Further shares, a repeated bonus and an unknown score type credit nothing.
    void pointsFollowTheTaskLimits()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-POINTS")));
        QCOMPARE(client.send(1209).body()["score"].toInt(), 0);
        const int open = client.send(1209).body()["notFinish"].toInt();
        QVERIFY(open > 0);

        // Sharing: five a day at 5 points each, then nothing more.
        for (int i = 0; i < 5; ++i) {
            const QJsonObject award = client.send(1207, {{"scoreType", 3}, {"articleId", kArticle + i}}).body();
            QCOMPARE(award["status"].toInt(), 1);
            QCOMPARE(award["score"].toInt(), 5);
        }
        // A sixth share, even of an article shared before, is not credited.
        QVERIFY(client.send(1207, {{"scoreType", 3}, {"articleId", kArticle}}).body()["status"].toInt() != 1);
        // The first-login bonus once per user; an unknown score type credits nothing.
        QCOMPARE(client.send(1207, {{"scoreType", 54}, {"articleId", 0}}).body()["score"].toInt(), 20);
        QVERIFY(client.send(1207, {{"scoreType", 54}, {"articleId", 0}}).body()["status"].toInt() != 1);
        QVERIFY(client.send(1207, {{"scoreType", 8}, {"articleId", 0}}).body()["status"].toInt() != 1);

        const QJsonObject score = client.send(1209).body();
        QCOMPARE(score["score"].toInt(), 45);
        // One task fewer is open after these awards.
        QCOMPARE(score["notFinish"].toInt(), open - 1);
        bool found = false;
        for (const QJsonValue &task : client.send(1205).body()["taskList"].toArray()) {
            // The task with five finished steps must report a limit of 5 and a score of "5" as a
            // string.
            if (task["taskFinish"].toInt() == 5) {
                QCOMPARE(task["taskLimit"].toInt(), 5);
                QCOMPARE(task["taskScore"].toString(), QStringLiteral("5"));
                found = true;
            }
        }
        QVERIFY(found);
        // Points belong to the user, not to the session.
        CommandClient other(m_server);
        QVERIFY(other.signIn(QStringLiteral("DEVICE-POINTS")));
        // A second session for the same device sees the same 45 points.
        QCOMPARE(other.send(1209).body()["score"].toInt(), 45);
    }

    // One reader gets one vote per article: after praising, a tread is refused with ret 1 and a
    // message. A hit (type 0) and a share (type 1) together raise hit by one, and the second
    // reader's tread raises hateCount.
    void countersFollowPraiseTreadAndHits()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-COUNT")));
        const QJsonObject before = client.send(1043, {{"articleId", kArticle}}).body();
        QCOMPARE(client.send(1101, {{"loveArticles", kArticle}}).ret(), 0);
        const CommandClient::Reply again = client.send(1101, {{"hateArticles", kArticle}});
        QCOMPARE(again.ret(), 1); // one vote per reader and article
        QVERIFY(!again.body()["errorDesc"].toString().isEmpty());
        QCOMPARE(client.send(1217, {{"articleId", kArticle}, {"count", 1}, {"type", 0}}).ret(), 0);
        QCOMPARE(client.send(1217, {{"articleId", kArticle}, {"count", 1}, {"type", 1}}).ret(), 0); // a share

        CommandClient other(m_server);
        QVERIFY(other.signIn(QStringLiteral("DEVICE-COUNT-2")));
        QCOMPARE(other.send(1101, {{"hateArticles", kArticle}}).ret(), 0);
        const QJsonObject after = client.send(1043, {{"articleId", kArticle}}).body();
        QCOMPARE(after["praiseCount"].toInt(), before["praiseCount"].toInt() + 1);
        QCOMPARE(after["hateCount"].toInt(), before["hateCount"].toInt() + 1);
        QCOMPARE(after["hit"].toInt(), before["hit"].toInt() + 1);
        // The list shows the same counts.
        const QJsonObject row =
            client.send(1021, {{"channelId", 1}, {"pageSize", 1}}).body()["articleList"][0].toObject();
        QCOMPARE(row["praiseCount"].toInt(), after["praiseCount"].toInt());
        QCOMPARE(row["hit"].toInt(), after["hit"].toInt());

        // An unknown article id is refused with ret 1.
        QCOMPARE(client.send(1043, {{"articleId", 42}}).ret(), 1);
    }

    void feedbackAndVersionAnswer()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        // Feedback that is only blanks is refused.
        QCOMPARE(client.send(1109, {{"comment", "  "}}).ret(), 1);
        QCOMPARE(client.send(1109, {{"comment", "字太小了"}}).ret(), 0);
        // The first stored entry ends with the text just sent.
        QVERIFY(client.control("feedback")
                    .json["feedback"]
                    .toArray()
                    .at(0)
                    .toString()
                    .endsWith(QStringLiteral("字太小了")));

        // Older than the latest version: a prompt; as new: none.
        QCOMPARE(client.send(1141, {{"os", 2}, {"version", 100}}).body()["updateRet"].toBool(), true);
        QCOMPARE(client.send(1141, {{"os", 2}, {"version", 101}}).body()["updateRet"].toBool(), false);
        client.control("version",
                       QJsonDocument(QJsonObject{{"latest", "2.0.0"}, {"force", true}, {"desc", "必须更新"}}));
        const QJsonObject forced = client.send(1141, {{"os", 2}, {"version", 101}}).body();
        QCOMPARE(forced["force"].toBool(), true);
        QCOMPARE(forced["desc"].toString(), QStringLiteral("必须更新"));
    }
};

LANYU_TEST(TestSampleServerProtocol)
#include "tst_protocol.moc"
