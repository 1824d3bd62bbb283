/*
 * Checks the sample server's data host. It serves files with a content type and an ETag, answers
 * 304 to a matching If-None-Match and answers byte ranges. It gives 404 for unknown paths and for
 * paths outside its data. The addresses it puts in command answers name the host the client used.
 * Most tests share m_server, started once in initTestCase, and reach it through CommandClient.
 * Others start their own server: a second SampleServer, or the server program itself through
 * QProcess, to test refusing a host and stopping.
 */
#include "CommandClient.h"

#include "platform/widgets/ScriptBridge.h"
#include "platform/widgets/WebView.h"
#include "support/BuildPaths.h"
#include "support/SampleServer.h"
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QVariant evaluate(WebView &view, const QString &script)
{
    // The value stays invalid if no answer comes within 30 s.
    QVariant result;
    bool done = false;
    view.evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    lanyu::test::waitFor([&] { return done; }, 30000);
    return result;
}

} // namespace

class TestSampleServerDataHost : public QObject
{
    Q_OBJECT
private:
    lanyu::test::SampleServer m_server;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void servesWithContentTypeAndETag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("start");

        // Each row gives a path, the start of its content type and the bytes the body must begin
        // with.
        const QByteArray jpeg("\xFF\xD8\xFF", 3), png("\x89PNG"), html("<!DOCTYPE html>");
        QTest::newRow("thumbnail") << "/images/thumb/3000001001.jpg"
                                   << "image/jpeg" << jpeg;
        QTest::newRow("article picture") << "/images/article/3000001001_1.jpg"
                                         << "image/jpeg" << jpeg;
        QTest::newRow("advert") << "/images/ad/1_1.jpg"
                                << "image/jpeg" << jpeg;
        QTest::newRow("start image") << "/images/start/0.jpg"
                                     << "image/jpeg" << jpeg;
        QTest::newRow("menu icon") << "/images/menu/1.png"
                                   << "image/png" << png;
        QTest::newRow("topic header") << "/images/topic/1_title.jpg"
                                      << "image/jpeg" << jpeg;
        QTest::newRow("book cover") << "/images/book/3000144001.jpg"
                                    << "image/jpeg" << jpeg;
        QTest::newRow("book banner") << "/images/banner/3000144001.jpg"
                                     << "image/jpeg" << jpeg;
        QTest::newRow("video") << "/media/video/lanyu-harbour.webm"
                               << "video/webm" << QByteArray("\x1A\x45\xDF\xA3");
        QTest::newRow("article page") << "/newss/3000001001.jhtml"
                                      << "text/html" << html;
        QTest::newRow("store") << "/goods/index.jhtml?client=1"
                               << "text/html" << html;
        QTest::newRow("link page") << "/pages/link/3000001006.html"
                                   << "text/html" << html;
        QTest::newRow("source page") << "/source/3000001001.html"
                                     << "text/html" << html;
        QTest::newRow("advert page") << "/pages/ad/3000001902.html"
                                     << "text/html" << html;
        QTest::newRow("menu page") << "/pages/weather.html"
                                   << "text/html" << html;
    }

    void servesWithContentTypeAndETag()
    {
        QFETCH(QString, path);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, start);
        CommandClient client(m_server);
        const CommandClient::Reply first = client.get(path);
        QCOMPARE(first.status, 200);
        // Only the start of the type is compared, so parameters after it still pass.
        QVERIFY2(first.contentType.startsWith(contentType), qPrintable(first.contentType));
        QVERIFY(first.bytes.startsWith(start));
        const QByteArray etag = first.header("ETag");
        // The ETag must be a quoted string.
        QVERIFY(etag.startsWith('"') && etag.endsWith('"'));

        const CommandClient::Reply again = client.get(path);
        QCOMPARE(again.bytes, first.bytes);
        // A second fetch gives the same bytes and the same ETag.
        QCOMPARE(again.header("ETag"), etag);
        // Sending the ETag back gets 304 with an empty body.
        const CommandClient::Reply cached = client.get(path, {{"If-None-Match", etag}});
        QCOMPARE(cached.status, 304);
        QVERIFY(cached.bytes.isEmpty());
    }

    void rangesAnswerPartOfTheFile()
    {
        CommandClient client(m_server);
        const QString video = QStringLiteral("/media/video/lanyu-harbour.webm");
        const QByteArray whole = client.get(video).bytes;
        QVERIFY(whole.size() > 1000);

        const CommandClient::Reply middle = client.get(video, {{"Range", "bytes=100-199"}});
        QCOMPARE(middle.status, 206);
        // bytes=100-199 is inclusive at both ends: 100 bytes starting at offset 100, and
        // Content-Range gives the file's full size.
        QCOMPARE(middle.bytes, whole.mid(100, 100));
        QCOMPARE(middle.header("Content-Range"), QByteArray("bytes 100-199/") + QByteArray::number(whole.size()));
        // A resumed download asks from an offset to the end.
        const CommandClient::Reply rest = client.get(video, {{"Range", "bytes=1000-"}});
        QCOMPARE(rest.status, 206);
        QCOMPARE(rest.bytes, whole.mid(1000));
        // bytes=-10 asks for the last ten bytes.
        QCOMPARE(client.get(video, {{"Range", "bytes=-10"}}).bytes, whole.right(10));
        // A start ten bytes past the end cannot be answered: 416.
        QCOMPARE(
            client.get(video, {{"Range", QByteArray("bytes=") + QByteArray::number(whole.size() + 10) + "-"}}).status,
            416);
    }

    void unknownAddressesAreNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown article") << "/newss/42.jhtml";
        QTest::newRow("bad picture key") << "/images/thumb/abc.jpg";
        QTest::newRow("unknown picture kind") << "/images/nothing/1.jpg";
        QTest::newRow("other video") << "/media/video/other.webm";
        // These two paths point outside the data the server serves and must not be found.
        QTest::newRow("outside the host") << "/etc/passwd";
        QTest::newRow("climbing up") << "/images/../CMakeLists.txt";
        QTest::newRow("unknown advert page") << "/pages/ad/1.html";
    }

    void unknownAddressesAreNotFound()
    {
        QFETCH(QString, path);
        CommandClient client(m_server);
        QCOMPARE(client.get(path).status, 404);
    }

    void addressesNameTheHostTheClientUsed()
    {
        // A server of its own, on its own port, so the expected host and port belong to this
        // server alone.
        lanyu::test::SampleServer server;
        QVERIFY(server.start());
        CommandClient client(server);
        QVERIFY(client.signIn());
        const QString item =
            client.send(1021, {{"channelId", 1}, {"pageSize", 1}}).body()["articleList"][0]["smallImg"].toString();
        QVERIFY2(item.startsWith(QStringLiteral("http://%1/images/").arg(server.hostAndPort())), qPrintable(item));
        // The address's path is also served by the same server.
        QCOMPARE(client.get(QUrl(item).path()).status, 200);
    }

    void storeShowsTheReaderNamedByItsQuery()
    {
        CommandClient client(m_server);
        QVERIFY(client.signIn(QStringLiteral("DEVICE-STORE")));
        // A 1003 login of type 3 with uid QQ-STORE-1, whose session replaces the one from signIn.
        const CommandClient::Reply login =
            client.send(1003, {{"sn", "DEVICE-STORE"}, {"type", 3}, {"uid", "QQ-STORE-1"}, {"token", ""}});
        client.session = login.json["header"]["sessionId"].toString();
        const int userId = login.body()["userId"].toInt();
        // The 1207 command must answer with status 1. After it, the store page below shows 20
        // points.
        QCOMPARE(client.send(1207, {{"scoreType", 54}, {"articleId", 0}}).body()["status"].toInt(), 1);

        const auto store = [&](const QString &suffix) {
            return QString::fromUtf8(client.get(QStringLiteral("/goods/index.jhtml?client=1") + suffix).bytes);
        };
        // With no reader in the query, the store page shows nobody as logged in.
        QVERIFY(store({}).contains(QLatin1String("data-logged-in=\"0\"")));
        // The userId, token and type from the login mark the reader as logged in and show the
        // score.
        const QString mine = store(QStringLiteral("&userId=%1&token=QQ-STORE-1&type=3").arg(userId));
        QVERIFY(mine.contains(QLatin1String("data-logged-in=\"1\"")));
        QVERIFY(mine.contains(QLatin1String("<b id=\"score\">20</b>")));
        // Another reader's id with a token that is not theirs shows nobody's points.
        QVERIFY(store(QStringLiteral("&userId=%1&token=QQ-OTHER&type=3").arg(userId))
                    .contains(QLatin1String("data-logged-in=\"0\"")));
    }

    void storeCallsTheAppsScriptBridge()
    {
        WebView view;
        view.resize(375, 600);
        QStringList calls;
        QJsonValue shared;
        // The bridge accepts calls only from origins allowed here, so the server's base URL is
        // allowed.
        view.scriptBridge()->allowOrigin(m_server.baseUrl());
        view.scriptBridge()->registerHandler(QStringLiteral("shareGoods"), [&](const QJsonValue &data, auto respond) {
            calls << QStringLiteral("shareGoods");
            shared = data;
            // The share handler answers "1", which the page should turn into its success text.
            respond(QStringLiteral("1"));
        });
        view.scriptBridge()->registerHandler(QStringLiteral("userLogin"),
                                             [&](const QJsonValue &, auto) { calls << QStringLiteral("userLogin"); });
        view.show();
        view.loadRequest(m_server.baseUrl().resolved(QUrl(QStringLiteral("goods/index.jhtml?client=1"))));
        // Loading can be slow, so the test waits up to 60 s for the first share button.
        QVERIFY(lanyu::test::waitFor(
            [&] { return evaluate(view, QStringLiteral("!!document.getElementById('share-button-1')")).toBool(); },
            60000));

        evaluate(view, QStringLiteral("document.getElementById('login').click()"));
        QVERIFY(lanyu::test::waitFor([&] { return calls.contains(QStringLiteral("userLogin")); }, 20000));
        evaluate(view, QStringLiteral("document.getElementById('share-button-1').click()"));
        // The page stores the bridge's answer in a data-share-answer attribute on the body.
        QVERIFY(lanyu::test::waitFor(
            [&] { return evaluate(view, QStringLiteral("document.body.getAttribute('data-share-answer')")) == "1"; },
            20000));
        QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('share-1').textContent")).toString(),
                 QStringLiteral("分享成功"));
        const QJsonObject goods = shared.toObject();
        // Every one of the six fields the share panel reads must be a non-empty string.
        for (const char *key : {"imgUrl", "content", "defaultcontent", "goodsName", "shareUrl", "desc"})
            QVERIFY2(!goods.value(QLatin1String(key)).toString().isEmpty(), key);
        QVERIFY(goods["shareUrl"].toString().startsWith(m_server.baseUrl().toString()));
    }

    void refusesOutsideAddressesAndStopsCleanly()
    {
        QProcess refused;
        refused.start(lanyu::test::paths::sampleServer(), {QStringLiteral("--host"), QStringLiteral("192.0.2.10"),
                                                           QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(refused.waitForFinished(60000));
        QCOMPARE(refused.exitCode(), 2);
        QVERIFY(refused.readAllStandardError().contains("loopback"));

        QProcess server;
        // Port 0 leaves the choice of port to the server, which reports the address it is
        // listening on.
        server.start(lanyu::test::paths::sampleServer(), {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(lanyu::test::waitFor(
            [&] {
                server.waitForReadyRead(50);
                // peek leaves the output unread, so each poll sees everything printed so far.
                return server.peek(256).contains("listening on http://127.0.0.1:");
            },
            60000));
        // A terminate request must end the server normally, with exit code 0.
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
    }
};

LANYU_TEST(TestSampleServerDataHost)
#include "tst_datahost.moc"
