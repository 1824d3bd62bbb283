/*
 * Tests the sample server's fault injection, request log and reset through its control endpoints.
 * One server is started in initTestCase, and init resets it before every test. A typical test
 * signs in a CommandClient and arms a fault through the "fault" control call, aimed at a msgCode
 * or a path. It then sends the targeted command or download and checks the changed answer.
 * Afterwards it checks that the fault was spent: the next answer is normal and the "faults" list
 * shows nothing pending.
 */
#include "CommandClient.h"

#include "support/SampleServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

class TestSampleServerFaults : public QObject
{
    Q_OBJECT
private:
    // Shared by every test in the class; only what the "reset" call in init clears is restored
    // between tests.
    lanyu::test::SampleServer m_server;

    // Returns true only when the control answer's JSON carries "ok" set to true, so a refused
    // fault makes the callers' QVERIFY fail at once.
    bool addFault(CommandClient &client, const QJsonObject &fault)
    {
        return client.control(QStringLiteral("fault"), QJsonDocument(fault)).json.value("ok").toBool();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Resetting before each test keeps faults, sessions and scores from one test out of the next,
    // as resetForgetsEverything checks.
    void init()
    {
        CommandClient client(m_server);
        QVERIFY(client.control(QStringLiteral("reset"), QJsonDocument(QJsonObject())).json.value("ok").toBool());
    }

    // Each row pairs a fault with the answer it must produce; every row is aimed at command 1209
    // by the test itself, so the fault objects here carry no msgCode.
    void faultChangesTheNextAnswer_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("status");          // 0: no HTTP answer at all
        QTest::addColumn<QString>("contentType"); // prefix
        QTest::addColumn<bool>("validJson");
        QTest::addColumn<QJsonObject>("body"); // fields the answer's body must hold exactly

        const QJsonObject none;
        // With no "status" the http kind answers 500.
        QTest::newRow("http 500") << QJsonObject{{"kind", "http"}} << 500 << "text/plain" << false << none;
        QTest::newRow("http 503") << QJsonObject{{"kind", "http"}, {"status", 503}} << 503 << "text/plain" << false
                                  << none;
        QTest::newRow("invalid json") << QJsonObject{{"kind", "badJson"}} << 200 << "application/json" << false << none;
        // The only row whose broken answer still parses, so validJson is true even though the type
        // is wrong.
        QTest::newRow("wrong content type") << QJsonObject{{"kind", "wrongType"}} << 200 << "text/html" << true << none;
        QTest::newRow("empty body") << QJsonObject{{"kind", "emptyBody"}} << 200 << "application/json" << false << none;
        // A ret fault with no "ret" field answers 2, and the body holds nothing else, not even an
        // "errorDesc".
        QTest::newRow("ret 2") << QJsonObject{{"kind", "ret"}} << 200 << "application/json" << true
                               << QJsonObject{{"ret", 2}};
        QTest::newRow("ret with text") << QJsonObject{{"kind", "ret"}, {"ret", 7}, {"errorDesc", "系统维护中"}} << 200
                                       << "application/json" << true
                                       << QJsonObject{{"ret", 7}, {"errorDesc", "系统维护中"}};
        QTest::newRow("ret without text")
            << QJsonObject{{"kind", "ret"}, {"ret", 7}} << 200 << "application/json" << true << QJsonObject{{"ret", 7}};
        // The status line arrives as 200 but the body is cut short, so it does not parse and the
        // transfer ends in an error.
        QTest::newRow("truncated") << QJsonObject{{"kind", "truncate"}} << 200 << "application/json" << false << none;
        // Qt's client resends a request once when a reused connection closes
        // before any answer, so a drop that must reach the caller fires twice.
        QTest::newRow("dropped") << QJsonObject{{"kind", "drop"}, {"count", 2}} << 0 << "" << false << none;
    }

    // Arms the row's fault on 1209, sends 1209 once to see the faulty answer, then sends it again
    // to see that the fault is used up.
    void faultChangesTheNextAnswer()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(bool, validJson);
        QFETCH(QJsonObject, body);
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        // Every row targets 1209 so the same follow-up send can check that the fault is gone.
        fault.insert("msgCode", 1209);
        QVERIFY(addFault(client, fault));

        const CommandClient::Reply reply = client.send(1209);
        QCOMPARE(reply.status, status);
        // The dropped row has an empty prefix because there is no answer whose type could be
        // checked.
        QVERIFY2(contentType.isEmpty() || reply.contentType.startsWith(contentType), qPrintable(reply.contentType));
        // validJson is compared with whether the reply produced a non-empty JSON object, so an
        // empty body and unparsable text both count as invalid.
        QCOMPARE(!reply.json.isEmpty(), validJson);
        if (!body.isEmpty())
            QCOMPARE(reply.body(), body); // "errorDesc" only when the fault gives one
        // A 200 with bad JSON, an empty body or the wrong type still counts as a successful
        // transfer; only non-200 answers, truncation and drops must surface as network errors.
        if (status != 200 || fault["kind"] == "truncate" || fault["kind"] == "drop")
            QVERIFY(reply.error != QNetworkReply::NoError);

        if (fault["kind"] == "drop") // over a fresh connection the second drop is left
            client.control("faults/clear", QJsonDocument(QJsonObject()));
        // Spent: the next answer is the normal one, and nothing is pending.
        const CommandClient::Reply normal = client.send(1209);
        // Clearing before this send matters for the dropped row: otherwise the leftover drop would
        // swallow this check.
        QCOMPARE(normal.ret(), 0);
        // The cut answer must be shorter than the normal one and share its first ten bytes,
        // showing that it is a prefix of a real answer rather than other data.
        if (fault["kind"] == "truncate")
            QVERIFY(reply.bytes.size() < normal.bytes.size() && normal.bytes.startsWith(reply.bytes.left(10)));
        // An empty pending list proves the fault's count reached zero, not just that it did not
        // fire.
        QCOMPARE(client.control("faults").json["pending"].toArray().size(), 0);
    }

    // A fault with count 2 on 1021 leaves 1209 alone, fires on exactly two 1021 sends with the
    // default ret 2, and the third 1021 answers normally.
    void faultsCountDownForTheirCommandOnly()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        QVERIFY(addFault(client, {{"kind", "ret"}, {"msgCode", 1021}, {"count", 2}}));
        QCOMPARE(client.send(1209).ret(), 0);
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 2);
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 2);
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 0);

        // A fault on the command path hits whatever command comes next; a
        // cleared fault never fires.
        QVERIFY(addFault(client, {{"kind", "ret"}, {"ret", 9}, {"path", "/reader-web/"}}));
        // The path fault names no msgCode, so 1185 is hit with the fault's ret 9.
        QCOMPARE(client.send(1185, {{"index", 1}}).ret(), 9);
        QVERIFY(addFault(client, {{"kind", "ret"}, {"msgCode", 1209}}));
        client.control("faults/clear", QJsonDocument(QJsonObject()));
        QCOMPARE(client.send(1209).ret(), 0);

        // An unknown kind is refused with HTTP 400 instead of being stored.
        const CommandClient::Reply refused = client.control("fault", QJsonDocument(QJsonObject{{"kind", "melt"}}));
        QCOMPARE(refused.status, 400);
    }

    // The delayed answer is otherwise normal; only the elapsed time shows the fault.
    void delayHoldsTheAnswerBack()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn());
        QVERIFY(addFault(client, {{"kind", "delay"}, {"msgCode", 1209}, {"delayMs", 400}}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(client.send(1209).ret(), 0);
        QVERIFY(timer.elapsed() >= 400);
    }

    // A second client must get its answer while another client's command is held back for 1500 ms.
    // The held request goes through its own QNetworkAccessManager so it runs in the background
    // while the quick client's send waits for its answer.
    void aDelayedAnswerHoldsUpNoOther()
    {
        CommandClient slow(m_server), quick(m_server);
        QVERIFY(slow.signIn());
        QVERIFY(quick.signIn());
        QVERIFY(addFault(slow, {{"kind", "delay"}, {"msgCode", 1209}, {"delayMs", 1500}}));
        QNetworkAccessManager nam;
        QNetworkRequest request(m_server.baseUrl().resolved(QUrl("reader-web/servlet/MyServlet.do")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QJsonObject envelope{
            {"header", QJsonObject{{"sessionId", slow.session}, {"msgCode", 1209}, {"version", "1.0"}}},
            {"body", QJsonObject{{"sign", CommandClient::kSign}}}};
        // Declared after nam, so the reply is destroyed before its manager.
        std::unique_ptr<QNetworkReply> delayed(nam.post(request, QJsonDocument(envelope).toJson()));
        // The server has it (it logs a command before holding it up).
        QTRY_VERIFY(!quick.control("log?msgCode=1209").json["requests"].toArray().isEmpty());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(quick.send(1021, {{"channelId", 1}}).ret(), 0);
        // Under 1000 ms with a 1500 ms delay means the quick answer did not wait for the held one.
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(!delayed->isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(delayed->isFinished(), 5000);
        // The -1 default makes a missing or unparsable body fail instead of reading as 0.
        QCOMPARE(QJsonDocument::fromJson(delayed->readAll())["body"]["ret"].toInt(-1), 0);
    }

    // Data-host faults are matched by path and need no session, so no sign-in is done.
    void dataHostPathFaults()
    {
        CommandClient client(m_server);
        QVERIFY(addFault(client, {{"kind", "http"}, {"status", 503}, {"path", "/images/"}}));
        QCOMPARE(client.get("/images/thumb/3000001001.jpg").status, 503);
        // Same path again: the one-shot 503 is spent and the file comes back with 200.
        QCOMPARE(client.get("/images/thumb/3000001001.jpg").status, 200);

        // A truncated download announces the whole length and stops half way.
        const QByteArray video = client.get("/media/video/lanyu-harbour.webm").bytes;
        // The full file must be larger than 1000 bytes so that a cut half way is clearly shorter.
        QVERIFY(video.size() > 1000);
        QVERIFY(addFault(client, {{"kind", "truncate"}, {"path", "/media/"}}));
        const CommandClient::Reply cut = client.get("/media/video/lanyu-harbour.webm");
        QVERIFY(cut.error != QNetworkReply::NoError);
        QVERIFY(cut.bytes.size() < video.size());
        QVERIFY(video.startsWith(cut.bytes));

        // A host that ignores ranges sends the whole file.
        QVERIFY(addFault(client, {{"kind", "noRange"}, {"path", "/media/"}}));
        // Under noRange the Range header is ignored, so the answer is 200 with the whole file
        // instead of 206 with the tail.
        const CommandClient::Reply whole = client.get("/media/video/lanyu-harbour.webm", {{"Range", "bytes=100-"}});
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.bytes, video);
        // The fault is spent after one request, so the same range request now gets 206.
        QCOMPARE(client.get("/media/video/lanyu-harbour.webm", {{"Range", "bytes=100-"}}).status, 206);
    }

    void logShowsWhatTheClientSent()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-LOG")));
        // Takes the sequence number of the last entry, the sign-in, so the since query returns
        // only what this test sends afterwards.
        const qint64 since = client.control("log").json["requests"].toArray().last()["seq"].toInteger();
        QCOMPARE(client.send(1021, {{"channelId", 3}, {"pageIndex", 2}}).ret(), 0);
        client.get("/newss/3000001001.jhtml");

        const QJsonArray all = client.control(QStringLiteral("log?since=%1").arg(since)).json["requests"].toArray();
        // Exactly the 1021 command and the page GET, in send order.
        QCOMPARE(all.size(), 2);
        const QJsonObject command = all.at(0).toObject();
        QCOMPARE(command["msgCode"].toInt(), 1021);
        QCOMPARE(command["method"].toString(), QStringLiteral("POST"));
        QCOMPARE(command["headers"]["Accept"].toString(), QStringLiteral("application/json"));
        const QJsonObject envelope = command["envelope"].toObject();
        QCOMPARE(envelope["header"]["sessionId"].toString(), client.session);
        QCOMPARE(envelope["body"]["sign"].toString(), QLatin1String(CommandClient::kSign));
        // pageIndex is logged as the number that was sent, not as text.
        QVERIFY(envelope["body"]["pageIndex"].isDouble());
        QCOMPARE(all.at(1)["path"].toString(), QStringLiteral("/newss/3000001001.jhtml"));
        // A plain GET has no envelope, so that field is absent.
        QVERIFY(all.at(1)["envelope"].isUndefined());

        // A command posted without a content type (as the offline download
        // sends it; Qt then labels it a form) is logged and answered like any other.
        const qint64 before = all.last()["seq"].toInteger();
        QCOMPARE(client.post(client.envelope(1209), QByteArray()).ret(), 0);
        const QJsonObject bare =
            client.control(QStringLiteral("log?since=%1").arg(before)).json["requests"].toArray().at(0).toObject();
        // The bare post has no query string, so its entry has no "query" field.
        QVERIFY(!bare.contains("query"));
        QCOMPARE(bare["envelope"]["header"]["msgCode"].toInt(), 1209);
        QCOMPARE(bare["headers"]["Content-Type"].toString(), QStringLiteral("application/x-www-form-urlencoded"));

        // Filtered by command; cleared on request.
        const QJsonArray signIns = client.control("log?msgCode=1001").json["requests"].toArray();
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns.at(0)["envelope"]["body"]["sn"].toString(), QStringLiteral("DEVICE-LOG"));
        client.control("log/clear", QJsonDocument(QJsonObject()));
        QCOMPARE(client.control("log").json["requests"].toArray().size(), 0);
    }

    // After reset the old session is gone (ret 2) and the armed 1021 fault no longer fires.
    // Signing in again with the same device finds the points earned through 1207 gone as well.
    void resetForgetsEverything()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-RESET")));
        QCOMPARE(client.send(1207, {{"scoreType", 2}, {"articleId", 3000001001LL}}).body()["status"].toInt(), 1);
        QVERIFY(addFault(client, {{"kind", "ret"}, {"msgCode", 1021}}));
        client.control("reset", QJsonDocument(QJsonObject()));
        QCOMPARE(client.send(1209).ret(), 2);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-RESET")));
        QCOMPARE(client.send(1209).body()["score"].toInt(), 0);
        QCOMPARE(client.send(1021, {{"channelId", 1}}).ret(), 0);
    }
};

LANYU_TEST(TestSampleServerFaults)
#include "tst_faults.moc"
