/*
 * Tests the bridge that lets a page's script call named native handlers of a WebView. Each test
 * serves pages from a local server and builds a fixture whose handler keeps every call's data and
 * answer callback, so the test decides when, and how often, to answer. Covered are an answer given
 * later and only once, a default handler for names with no handler, refusal of pages and frames
 * whose origin was not allowed, and an answer kept from the document that follows. An origin must
 * be allowed before the load. Refusal cases first wait for a flag the page sets once it has tried,
 * then wait a fixed real time.
 */
#include "LocalPageServer.h"
#include "WebViewTestSupport.h"

#include "platform/widgets/ScriptBridge.h"
#include "platform/widgets/WebView.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using lanyu::test::waitFor;

namespace {

// A page script that bypasses `lanyuBridge` and talks to the web channel
// itself, as a hostile page would; it sets window.rawDone once it has sent.
QByteArray rawChannelCall()
{
    // Qt WebChannel's own client script is read from Qt's resource and put inline ahead of the raw
    // call, so the page can build a QWebChannel without any help from `lanyuBridge`.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    return "<script>" + file.readAll() +
           "</script><script>"
           "if (window.qt && qt.webChannelTransport) {"
           "  new QWebChannel(qt.webChannelTransport, function (c) {"
           "    var o = c.objects.lanyuBridge;"
           "    if (o) o.send('shareGoods', {goodsName: 'forged'}, '');"
           "    window.rawDone = o ? 'sent' : 'no object';"
           "  });"
           "} else { window.rawDone = 'no transport'; }"
           "</script>";
}

// One fixture per test: a view, a recording delegate and a single "shareGoods" handler that
// appends to `received` and `responders` together, so index i of both lists belongs to the same
// call.
struct BridgeFixture
{
    WebView view;
    RecordingWebDelegate delegate;
    QList<QJsonValue> received;
    QList<ScriptBridge::ResponseCallback> responders;

    BridgeFixture()
    {
        view.setDelegate(&delegate);
        // The handler never answers itself; a test calls a stored responder later, which is how
        // late, repeated and misdirected answers are exercised.
        view.scriptBridge()->registerHandler("shareGoods", [this](const QJsonValue &data, auto respond) {
            received.append(data);
            responders.append(respond);
        });
    }
    // True only if loadAndWait saw the load finish through the delegate; every test checks it
    // before looking at the page.
    bool load(const QUrl &url)
    {
        return loadAndWait(view, delegate, [&] { view.loadRequest(url); });
    }
};

} // namespace

class TestScriptBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageCallsAHandlerAndGetsItsAnswer()
    {
        LocalPageServer server;
        // The call is made while the document is still being parsed, before the channel is up.
        server.setPage("/store", "<script>"
                                 "lanyuBridge.callHandler('shareGoods', {goodsName: '澜屿帆布包', desc: 'd'},"
                                 "  function (answer) { window.answer = answer; });"
                                 "</script>");
        BridgeFixture f;
        // The server's root is allowed before loading, so the call the page makes while it is
        // still being parsed is accepted.
        f.view.scriptBridge()->allowOrigin(server.url("/"));
        QVERIFY(f.load(server.url("/store")));

        QVERIFY(waitFor([&] { return f.received.size() == 1; }, 20000));
        QCOMPARE(f.received.first().toObject().value("goodsName").toString(), QStringLiteral("澜屿帆布包"));
        // No responder has been called yet, so the page's callback has not run and `window.answer`
        // is still unset.
        QCOMPARE(evaluate(f.view, "typeof window.answer"), QVariant("undefined"));

        // Answered later, once; a second answer is not delivered.
        QTimer::singleShot(100, [&] { f.responders.first()(QJsonValue("1")); });
        QVERIFY2(waitForScript(f.view, "window.answer === '1'"),
                 qPrintable(evaluate(f.view, "JSON.stringify(window.answer)").toString()));
        // The same responder is called a second time with "0"; the check after the wait shows the
        // page still holds "1".
        f.responders.first()(QJsonValue("0"));
        // Realtime: a dropped answer leaves no trace in the page but the real clock's span.
        QTest::qWait(300);
        QCOMPARE(evaluate(f.view, "window.answer"), QVariant("1"));
    }

    // 'userLogin' has its own handler; 'whatever' has none, so it reaches the default handler with
    // its data 7. `seen` ends as "userLogin", "default 7", in the order the page called.
    void namesWithoutAHandlerGoToTheDefaultHandler()
    {
        LocalPageServer server;
        server.setPage("/", "<script>lanyuBridge.callHandler('userLogin');"
                            "lanyuBridge.callHandler('whatever', 7);</script>");
        BridgeFixture f;
        QStringList seen;
        f.view.scriptBridge()->registerHandler("userLogin", [&](const QJsonValue &, auto) { seen << "userLogin"; });
        f.view.scriptBridge()->setDefaultHandler(
            [&](const QJsonValue &data, auto) { seen << QStringLiteral("default %1").arg(data.toInt()); });
        f.view.scriptBridge()->allowOrigin(server.url("/"));
        QVERIFY(f.load(server.url("/")));
        QVERIFY(waitFor([&] { return seen.size() == 2; }));
        QCOMPARE(seen, QStringList({"userLogin", "default 7"}));
    }

    void pagesOfOtherOriginsCannotCall_data()
    {
        QTest::addColumn<QString>("allowedHost");
        QTest::addColumn<QString>("pageHost");
        QTest::addColumn<bool>("asText");
        QTest::newRow("another host") << "127.0.0.1"
                                      << "localhost" << false;
        QTest::newRow("text without a base address") << "127.0.0.1"
                                                     << "" << true;
        QTest::newRow("nothing allowed") << ""
                                         << "127.0.0.1" << false;
    }
    void pagesOfOtherOriginsCannotCall()
    {
        QFETCH(QString, allowedHost);
        QFETCH(QString, pageHost);
        QFETCH(bool, asText);
        LocalPageServer server;
        // The page first records whether `lanyuBridge` exists, then tries the raw channel call;
        // both must come to nothing.
        const QByteArray page = "<script>window.hasBridge = typeof window.lanyuBridge;</script>" + rawChannelCall();
        server.setPage("/", page);
        BridgeFixture f;
        if (!allowedHost.isEmpty())
            f.view.scriptBridge()->allowOrigin(server.url("/", allowedHost));
        if (asText)
            QVERIFY(loadAndWait(f.view, f.delegate, [&] { f.view.loadHTMLString(QString::fromUtf8(page)); }));
        else
            QVERIFY(f.load(server.url("/", pageHost)));

        QCOMPARE(evaluate(f.view, "window.hasBridge"), QVariant("undefined"));
        // `rawDone` is set whatever the outcome ("sent", "no object" or "no transport"), and it
        // goes into the failure message below.
        QVERIFY(waitForScript(f.view, "!!window.rawDone"));
        // Realtime: a refused channel call leaves no trace but the real clock's span.
        QTest::qWait(500);
        QVERIFY2(f.received.isEmpty(), qPrintable(evaluate(f.view, "window.rawDone").toString()));
    }

    // The top page's origin is allowed but its iframe is loaded from localhost. The frame keeps
    // posting its `rawDone` to the parent, which stores it as `frameDone`, so the test knows when
    // the frame's attempt is over.
    void aFrameOfAnotherOriginCannotCall()
    {
        LocalPageServer server;
        server.setPage("/frame", rawChannelCall() + "<script>setInterval(function () {"
                                                    "  if (window.rawDone) parent.postMessage(window.rawDone, '*');"
                                                    "}, 50);</script>");
        BridgeFixture f;
        f.view.scriptBridge()->allowOrigin(server.url("/"));
        server.setPage("/", "<script>window.addEventListener('message', function (e) { window.frameDone = e.data; });"
                            "</script><iframe src='" +
                                server.url("/frame", "localhost").toEncoded() + "'></iframe>");
        QVERIFY(f.load(server.url("/")));
        QVERIFY(waitForScript(f.view, "!!window.frameDone"));
        // Realtime: a refused frame's call leaves no trace but the real clock's span.
        QTest::qWait(500);
        QVERIFY2(f.received.isEmpty(), qPrintable(evaluate(f.view, "window.frameDone").toString()));
    }

    // Both documents make the same call. Responder 0 belongs to /one and responder 1 to /two,
    // because they load in that order.
    void aLateAnswerNeverReachesTheNextDocument()
    {
        LocalPageServer server;
        const QByteArray page =
            "<script>lanyuBridge.callHandler('shareGoods', {}, function (a) { window.answer = a; });"
            "</script>";
        server.setPage("/one", page);
        server.setPage("/two", page);
        BridgeFixture f;
        f.view.scriptBridge()->allowOrigin(server.url("/"));
        QVERIFY(f.load(server.url("/one")));
        QVERIFY(waitFor([&] { return f.received.size() == 1; }));
        QVERIFY(f.load(server.url("/two")));
        QVERIFY(waitFor([&] { return f.received.size() == 2; }));

        // /one's answer comes after /two has loaded and must leave /two's `window.answer`
        // undefined, while /two's own responder still reaches it below.
        f.responders.at(0)(QJsonValue("late"));
        // Realtime: an answer kept from the next document leaves no trace but the real clock's span.
        QTest::qWait(500);
        QCOMPARE(evaluate(f.view, "typeof window.answer"), QVariant("undefined"));
        f.responders.at(1)(QJsonValue("1"));
        QVERIFY(waitForScript(f.view, "window.answer === '1'"));
    }
};

LANYU_TEST(TestScriptBridge)
#include "tst_script_bridge.moc"
