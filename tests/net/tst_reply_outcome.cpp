/*
 * Tests how outcomeOfReply turns an HTTP reply into the result, the error text and the
 * session-renewal flag that a caller's block receives. reply builds an HttpReply and passes it
 * through JsonReply::fromHttpReply, so each row covers status, content type, JSON parsing and the
 * ret field together. The rows fall into successes, server refusals, empty answers and network
 * failures, and every network failure gives the same text.
 */
#include "net/MRVTQHttpOperation.h"
#include "platform/services/HttpClient.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

// Lets JsonReply be used as a test data column.
Q_DECLARE_METATYPE(JsonReply)

namespace {
JsonReply reply(int status, const QByteArray &contentType, const QByteArray &body, const QString &transportError = {})
{
    HttpReply http;
    http.statusCode = status;
    http.contentType = contentType;
    http.body = body;
    http.transportError = transportError;
    return JsonReply::fromHttpReply(http);
}
} // namespace

// How a reply maps to what the caller's block gets.
class TestReplyOutcome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outcome_data()
    {
        QTest::addColumn<JsonReply>("reply");
        QTest::addColumn<int>("resultType");
        QTest::addColumn<QByteArray>("result"); // compact JSON of the result; empty: none
        QTest::addColumn<QString>("error");     // null: none
        QTest::addColumn<bool>("renew");

        const QByteArray json = "application/json";
        // The text that every network-level failure gives.
        const QString net = QStringLiteral("网络不给力");
        // The text given when ret marks the session as invalid.
        const QString session = QStringLiteral("请求失败,请重试");
        const QByteArray ok = R"({"header":{"sessionId":"s"},"body":{"ret":0,"x":1}})";

        // Result type 0 gives only the body object.
        QTest::newRow("success gives the body")
            << reply(200, json, ok) << 0 << QByteArray(R"({"ret":0,"x":1})") << QString() << false;
        QTest::newRow("result type 1 gives the whole reply")
            << reply(200, json, ok) << 1 << QByteArray(R"({"body":{"ret":0,"x":1},"header":{"sessionId":"s"}})")
            << QString() << false;
        // A 201 status and text/json both pass, and a body without ret counts as a success.
        QTest::newRow("no ret is success") << reply(201, "text/json", R"({"body":{"y":"z"}})") << 0
                                           << QByteArray(R"({"y":"z"})") << QString() << false;
        QTest::newRow("text/javascript is JSON")
            << reply(200, "text/javascript", ok) << 0 << QByteArray(R"({"ret":0,"x":1})") << QString() << false;
        QTest::newRow("ret 2 renews") << reply(200, json, R"({"body":{"ret":2,"errorDesc":"e"}})") << 0 << QByteArray()
                                      << session << true;
        // The string "2" renews just as the number 2 does.
        QTest::newRow("ret \"2\" as text renews")
            << reply(200, json, R"({"body":{"ret":"2"}})") << 0 << QByteArray() << session << true;
        // Any other ret is a refusal, and its errorDesc becomes the error text.
        QTest::newRow("refusal gives errorDesc") << reply(200, json, R"({"body":{"ret":7,"errorDesc":"密码错误"}})")
                                                 << 0 << QByteArray() << QStringLiteral("密码错误") << false;
        QTest::newRow("refusal without errorDesc gives neither")
            << reply(200, json, R"({"body":{"ret":7}})") << 0 << QByteArray() << QString() << false;
        // 1e300 is far beyond any int but is neither 0 nor 2, so it ends as a refusal.
        QTest::newRow("huge ret is a refusal")
            << reply(200, json, R"({"body":{"ret":1e300}})") << 0 << QByteArray() << QString() << false;
        // An empty or blank 2xx body gives neither a result nor an error, even for result type 1.
        QTest::newRow("empty 2xx gives neither") << reply(200, json, "") << 0 << QByteArray() << QString() << false;
        QTest::newRow("one space gives neither") << reply(200, json, " ") << 1 << QByteArray() << QString() << false;
        QTest::newRow("no body member gives neither")
            << reply(200, json, R"({"header":{}})") << 0 << QByteArray() << QString() << false;
        QTest::newRow("transport error") << reply(0, "", "", QStringLiteral("refused")) << 0 << QByteArray() << net
                                         << false;
        QTest::newRow("status 500") << reply(500, json, ok) << 0 << QByteArray() << net << false;
        // Only 2xx counts: 304 fails just as 500 does.
        QTest::newRow("status 304") << reply(304, json, ok) << 0 << QByteArray() << net << false;
        QTest::newRow("wrong content type") << reply(200, "text/html", ok) << 0 << QByteArray() << net << false;
        // Without a content type even an empty body is a network failure, unlike the empty 2xx
        // row.
        QTest::newRow("no content type, empty body") << reply(200, "", "") << 0 << QByteArray() << net << false;
        QTest::newRow("bad JSON") << reply(200, json, "{\"body\":") << 0 << QByteArray() << net << false;
        // Valid JSON that is not an object also fails.
        QTest::newRow("top level array") << reply(200, json, "[1,2]") << 0 << QByteArray() << net << false;
        QTest::newRow("top level number") << reply(200, json, "42") << 0 << QByteArray() << net << false;
    }
    void outcome()
    {
        QFETCH(JsonReply, reply);
        QFETCH(int, resultType);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);
        QFETCH(bool, renew);

        const auto outcome = MRVTQHttpOperation::outcomeOfReply(reply, resultType);
        if (result.isEmpty()) {
            // A missing result is undefined rather than null.
            QVERIFY(outcome.result.isUndefined());
        } else {
            QVERIFY(outcome.result.isObject());
            // Compact output lists keys in sorted order, which is why the expected whole reply has
            // body before header.
            QCOMPARE(QJsonDocument(outcome.result.toObject()).toJson(QJsonDocument::Compact), result);
        }
        // Checking isNull first tells a null error from an empty one, which comparing the strings
        // alone would not.
        QCOMPARE(outcome.error.isNull(), error.isNull());
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.sessionInvalid, renew);
    }
};

LANYU_TEST(TestReplyOutcome)
#include "tst_reply_outcome.moc"
