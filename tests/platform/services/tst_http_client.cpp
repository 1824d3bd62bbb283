/*
 * Tests HttpClient's asynchronous JSON posts, its blocking get and post calls, and FileDownload,
 * all against a local TinyHttpServer whose handler each test sets. Asynchronous posts go through
 * postAndWait, which counts handler calls and records whether the handler ran on the main thread.
 * Blocking calls run inside onWorkerThread, since the server answers from threads of its own.
 * postEither sends the same request both ways, so one set of HttpLimits (redirect rule, idle
 * time-out, deadline, byte cap) is checked along both paths. Download tests use FileHost for the
 * served file and target, and inspect the partial file that FileDownload keeps beside the target.
 */
#include "TinyHttpServer.h"
#include "platform/services/FileDownload.h"
#include "platform/services/HttpClient.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>
// Registers HttpLimits::Redirects as a metatype so it can serve as a QTest data column in
// redirectsKeepToTheirRule_data.
Q_DECLARE_METATYPE(HttpLimits::Redirects)

namespace {

// Posts through client and waits for the one reply; counts every call of the handler.
struct PostResult
{
    // Tests check this is still 1 after a later reply has arrived, which shows the first reply was
    // reported only once.
    int calls = 0;
    // The most recent reply handed to the handler.
    JsonReply reply;
    // Set on each call, so it reflects the thread of the last call.
    bool onMainThread = false;
};

// A reply handler that records into result.
HttpClient::JsonHandler recordInto(PostResult &result)
{
    // The lambda holds result by reference, so result must outlive every reply the client can
    // still deliver to it.
    return [&result](const JsonReply &reply) {
        ++result.calls;
        result.reply = reply;
        result.onMainThread = QThread::currentThread() == qApp->thread();
    };
}

// context defaults to nullptr, so by default the handler is tied to no object's lifetime.
void postAndWait(HttpClient &client, const QUrl &url, const QByteArray &body, PostResult &result,
                 QObject *context = nullptr)
{
    client.postJson(url, body, context, recordInto(result));
    // The macro spins the event loop while it waits, which is what lets queued replies reach the
    // handler; it fails if exactly one call has not happened within 10000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
}

// Deterministic bytes: with seed 1, bytes 0, 1 and 2 are 1, 32 and 63. Taking the value modulo 251
// keeps every byte below 251, and a different seed gives a different file of the same size.
QByteArray sampleFile(int size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed) % 251);
    return data;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An empty array when the file cannot be opened, so a missing file and an empty file compare
    // alike.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file served as a video host serves it, and a temporary folder to
// download it into.
struct FileHost
{
    // Declared first, because target below is built from it and members are initialised in
    // declaration order.
    QTemporaryDir dir;
    TinyHttpServer server;
    const QString target = dir.filePath(QStringLiteral("clip.mp4"));
    // Built from server, which is declared earlier, so the URL already carries the server's port.
    const QNetworkRequest request{server.url(QStringLiteral("/clip.mp4"))};

    // Serves content under etag; a cut answer closes after so many body
    // bytes, a delayed one waits first.
    void serve(const QByteArray &content, const QByteArray &etag, bool honourRange = true, int cutAfter = -1,
               int delayMs = 0)
    {
        // Each call replaces the handler; the values captured by copy keep being served until the
        // next call to serve.
        server.setHandler([=](const TinyHttpServer::Request &r) {
            // serveFile builds the answer from the request r and honourRange; the cut and the
            // delay are then applied on top of it.
            TinyHttpServer::Response response = TinyHttpServer::serveFile(r, content, etag, honourRange);
            response.cutAfter = cutAfter;
            response.delayMs = delayMs;
            return response;
        });
    }
};

// Downloads request to target with a new operation; true once it succeeded.
bool downloadAnew(const QNetworkRequest &request, const QString &target)
{
    // A fresh operation each time, so only what is on disk carries over from an earlier download.
    FileDownload download(request, target);
    QSignalSpy ok(&download, &FileDownload::succeeded);
    download.start();
    // Spins the event loop for up to 10000 ms; false means the success signal never came in that
    // time.
    return QTest::qWaitFor([&] { return ok.size() == 1; }, 10000);
}

// Runs work on a thread of Qt's, as the app's queues and pool do (the
// deadline is a timer), and waits for it: the servers answer from threads of
// their own.
void onWorkerThread(const std::function<void()> &work)
{
    // wait() blocks the main thread until work returns; nothing here needs the main event loop in
    // the meantime, because the server runs on threads of its own.
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    worker->wait();
}

// The same request posted through a client, or sent blocking from a worker thread.
JsonReply postEither(bool blocking, const QUrl &url, const HttpLimits &limits)
{
    // A blocking call has to run off the main thread; its HttpReply is then converted into a
    // JsonReply so that both paths are checked the same way.
    if (blocking) {
        HttpReply reply;
        onWorkerThread([&] { reply = HttpClient::postSynchronously(url, "{}", limits); });
        return JsonReply::fromHttpReply(reply);
    }
    // The non-blocking path uses a fresh client with the same limits and waits through
    // postAndWait.
    HttpClient client;
    client.setLimits(limits);
    PostResult result;
    postAndWait(client, url, "{}", result);
    return result.reply;
}

int unusedPort()
{
    // Port 0 lets the system pick a free port. The port is released when probe is destroyed, so a
    // connection to it is expected to be refused unless something else takes the port in between.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the server's response, then the expected statusCode, the normalised
    // contentType and the four reply predicates. The rows show that the content type is
    // lower-cased and stripped of its parameters: "Application/JSON; charset=utf-8" becomes
    // "application/json". They also show that text/json and text/javascript count as JSON, that a
    // single space counts as an empty body, and that JSON is still parsed for error statuses and
    // when there is no content type.
    void jsonPostReports_data()
    {
        QTest::addColumn<TinyHttpServer::Response>("response");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("jsonType");
        QTest::addColumn<bool>("emptyBody");
        QTest::addColumn<bool>("jsonError");
        QTest::addColumn<bool>("document");

        using R = TinyHttpServer;
        QTest::newRow("object") << R::json(R"({"body":{"ret":0}})") << 200 << QByteArray("application/json") << true
                                << false << false << true;
        QTest::newRow("charset parameter") << R::json("[1]", 200, "Application/JSON; charset=utf-8") << 200
                                           << QByteArray("application/json") << true << false << false << true;
        QTest::newRow("text/json") << R::json("{}", 200, "text/json") << 200 << QByteArray("text/json") << true << false
                                   << false << true;
        QTest::newRow("text/javascript") << R::json("{}", 200, "text/javascript") << 200
                                         << QByteArray("text/javascript") << true << false << false << true;
        QTest::newRow("html") << R::json("<html></html>", 200, "text/html") << 200 << QByteArray("text/html") << false
                              << false << true << false;
        QTest::newRow("no content type") << R::json("{}", 200, "") << 200 << QByteArray() << false << false << false
                                         << true;
        QTest::newRow("bad json") << R::json("{\"body\": {", 200) << 200 << QByteArray("application/json") << true
                                  << false << true << false;
        QTest::newRow("empty body") << R::json("", 200) << 200 << QByteArray("application/json") << true << true
                                    << false << false;
        QTest::newRow("one space") << R::json(" ", 200) << 200 << QByteArray("application/json") << true << true
                                   << false << false;
        QTest::newRow("server error keeps body") << R::json(R"({"error":1})", 500) << 500
                                                 << QByteArray("application/json") << true << false << false << true;
        QTest::newRow("not found") << R::json("missing", 404, "text/plain") << 404 << QByteArray("text/plain") << false
                                   << false << true << false;
    }
    void jsonPostReports()
    {
        QFETCH(TinyHttpServer::Response, response);
        TinyHttpServer server;
        // Captured by copy, so every request in this row, including the later one, gets the same
        // response.
        server.setHandler([response](const TinyHttpServer::Request &) { return response; });
        // The relative URLs posted below resolve against this base.
        HttpClient client(server.url());

        PostResult result;
        postAndWait(client, QUrl(QStringLiteral("servlet/Do")), R"({"header":{}})", result);
        const JsonReply &reply = result.reply;
        QVERIFY(result.onMainThread);
        QVERIFY2(!reply.hasTransportError(), qPrintable(reply.transportError));
        QTEST(reply.statusCode, "status");
        QTEST(reply.contentType, "contentType");
        QTEST(reply.hasJsonContentType(), "jsonType");
        QTEST(reply.hasEmptyBody(), "emptyBody");
        QTEST(reply.hasJsonError(), "jsonError");
        // The reply carries a document exactly in the rows whose body parsed.
        QTEST(!reply.json.isNull(), "document");
        // The raw body is kept whether or not it parsed and whatever the status was.
        QCOMPARE(reply.body, response.body);
        // Replies come in the order sent: a second reply proves no second call for the first.
        PostResult later;
        postAndWait(client, QUrl(QStringLiteral("servlet/Do")), "{}", later);
        QCOMPARE(result.calls, 1);
    }

    void jsonPostSendsBodyAndDefaultHeaders()
    {
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) { return TinyHttpServer::json("{}"); });
        // The base ends in a slash, so "MyServlet.do" resolves to
        // /reader-web/servlet/MyServlet.do, as checked below.
        HttpClient client(server.url(QStringLiteral("/reader-web/servlet/")));
        const QByteArray document = "{\n    \"body\": {\"sign\": \"x\"}\n}\n";
        PostResult result;
        postAndWait(client, QUrl(QStringLiteral("MyServlet.do")), document, result);

        const TinyHttpServer::Request request = server.requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/reader-web/servlet/MyServlet.do"));
        // The body goes out byte for byte, its newlines and indentation included.
        QCOMPARE(request.body, document);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The locale's languages ("en" under the C locale).
        QCOMPARE(request.header("Accept-Language"), HttpClient::acceptLanguageFor(QLocale::system().uiLanguages()));
        // A User-Agent header is always sent; only its presence is checked.
        QVERIFY(!request.header("User-Agent").isEmpty());
    }

    // Only language tags go into "Accept-Language": the C and POSIX locales
    // name no language, and then English is asked for.
    void acceptLanguageHoldsLanguageTagsOnly_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("C locale") << QStringList{"C"} << QByteArray("en");
        QTest::newRow("POSIX locale") << QStringList{"POSIX"} << QByteArray("en");
        QTest::newRow("none") << QStringList{} << QByteArray("en");
        // The first tag goes without a weight, and each later one is weighted 0.1 lower: 0.9, then
        // 0.8.
        QTest::newRow("zh_CN") << QStringList{"zh-CN", "zh-Hans-CN", "zh"}
                               << QByteArray("zh-CN, zh-Hans-CN;q=0.9, zh;q=0.8");
        // "C" is left out, and so is the underscore form "en_GB", leaving en-US and then en at
        // 0.9.
        QTest::newRow("C among tags") << QStringList{"C", "en-US", "en_GB", "en"} << QByteArray("en-US, en;q=0.9");
        // "a1" is left out; of the seven tags that remain only the first six appear, so "sv" is
        // dropped and nl ends at q=0.5.
        QTest::newRow("at most six") << QStringList{"a1", "de", "fr", "it", "es", "pt", "nl", "sv"}
                                     << QByteArray("de, fr;q=0.9, it;q=0.8, es;q=0.7, pt;q=0.6, nl;q=0.5");
    }
    void acceptLanguageHoldsLanguageTagsOnly()
    {
        QFETCH(QStringList, languages);
        QFETCH(QByteArray, header);
        QCOMPARE(HttpClient::acceptLanguageFor(languages), header);
    }

    // A redirect loop ends without an answer: a transport error, whichever
    // way the request went, never a status of its own.
    void redirectLoopIsATransportError_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("post through a client") << "client";
        QTest::newRow("blocking post") << "post";
        QTest::newRow("blocking get") << "get";
    }
    void redirectLoopIsATransportError()
    {
        QFETCH(QString, how);
        TinyHttpServer server;
        const QUrl again = server.url(QStringLiteral("/again"));
        // Every answer is a 307 pointing back at /again, so following the redirects never ends.
        server.setHandler([again](const TinyHttpServer::Request &) {
            TinyHttpServer::Response moved = TinyHttpServer::json("", 307);
            moved.headers.append({"Location", again.toEncoded()});
            return moved;
        });
        HttpReply reply;
        if (how == "get")
            onWorkerThread([&] { reply = HttpClient::getSynchronously(again); });
        else
            reply = postEither(how == "post", again, HttpLimits());
        // On failure, the message shows the status that came back instead of a transport error.
        QVERIFY2(reply.hasTransportError(), qPrintable(QStringLiteral("status %1").arg(reply.statusCode)));
        QVERIFY(reply.body.isEmpty());
        QVERIFY(server.requestCount() > 1); // followed for a while
    }

    // Every way the exchange itself can fail is a transport error, reported once.
    void transportFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << "refused";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("time-out") << "timeout";
    }
    void transportFailures()
    {
        QFETCH(QString, kind);
        TinyHttpServer server;
        server.setHandler([kind](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = TinyHttpServer::json(R"({"body":{"ret":0,"long":"....."}})");
            // Ten bytes is fewer than the body's length, so the connection closes partway through
            // the body.
            r.cutAfter = kind == "cut" ? 10 : -1;
            // A 3000 ms delay, against the 300 ms time-out the client is given below.
            r.delayMs = kind == "timeout" ? 3000 : 0;
            return r;
        });
        // The refused case targets a port that nothing listens on; the other cases use the server.
        const QUrl url =
            kind == "refused" ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())) : server.url();
        HttpClient client;
        client.setTimeoutMs(kind == "timeout" ? 300 : HttpClient::DefaultTimeoutMs);
        PostResult result;
        postAndWait(client, url, "{}", result);
        QVERIFY(result.reply.hasTransportError());
        QVERIFY(result.reply.json.isNull());
        // A second failure, reported later, proves no second report for the first.
        PostResult later;
        postAndWait(client, url, "{}", later);
        QCOMPARE(result.calls, 1);
    }

    void handlerDroppedWhenContextDies()
    {
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = TinyHttpServer::json("{}");
            r.delayMs = 200;
            return r;
        });
        HttpClient client(server.url());
        auto *context = new QObject;
        int calls = 0;
        // The handler is tied to context, which is deleted at once while the server holds its
        // answer for 200 ms.
        client.postJson(QUrl(), "{}", context, [&calls](const JsonReply &) { ++calls; });
        delete context;
        // The request still reaches the server after its context is gone; only the handler goes.
        QTRY_COMPARE(server.requestCount(), 1);
        // A later request's reply comes after the first's would have.
        PostResult later;
        postAndWait(client, QUrl(), "{}", later);
        // The later reply arrived after the first would have, so a call for the first handler
        // would have happened by now.
        QCOMPARE(calls, 0);
    }

    // Handlers run in the order the replies came in: a small reply, parsed as
    // it comes, never overtakes a large one still being parsed off the main
    // thread, nor large ones each other.
    void repliesKeepTheOrderTheyCameIn()
    {
        // About 3.6 MB in all (300000 entries of 12 bytes each), so parsing it takes much longer
        // than parsing the small bodies.
        QByteArray large = "[";
        for (int i = 0; i < 300000; ++i)
            large += "{\"n\":12345},";
        large += "1]";
        TinyHttpServer server;
        // large is captured by reference; server is declared after large and so is destroyed
        // before it.
        server.setHandler([&large](const TinyHttpServer::Request &r) {
            return TinyHttpServer::json(r.path.startsWith("/large") ? large : QByteArray(R"({"n":1})"));
        });
        HttpClient client(server.url());
        QStringList cameIn;
        QStringList handled;
        // Records the order in which the network manager finished each reply, which is the order
        // the handlers must follow.
        connect(client.networkAccessManager(), &QNetworkAccessManager::finished, this,
                [&cameIn](QNetworkReply *reply) { cameIn << reply->url().path(); });
        constexpr int requests = 12;
        for (int i = 0; i < requests; ++i) {
            // Requests 0, 4 and 8 are large; the other nine are small.
            const QString path = QString::fromLatin1(i % 4 == 0 ? "/large%1" : "/small%1").arg(i);
            client.postJson(QUrl(path), "{}", nullptr, [&handled, path](const JsonReply &reply) {
                // Large paths must parse to arrays and small ones to objects, so a handler that
                // got another request's reply fails here.
                QVERIFY(reply.json.isArray() == path.startsWith("/large"));
                handled << path;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(handled.size(), requests, 20000);
        // The handlers ran in exactly the order in which the replies finished.
        QCOMPARE(handled, cameIn);
    }

    // The request operation posts from its serial sign-in queue too.
    void postFromWorkerThreadAnswersOnMainThread()
    {
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) { return TinyHttpServer::json(R"({"a":1})"); });
        HttpClient client(server.url());
        PostResult result;
        // postJson is called from a plain std::thread that is joined at once, yet the handler must
        // still run on the main thread.
        std::thread worker([&] { client.postJson(QUrl(), "{}", nullptr, recordInto(result)); });
        worker.join();
        QTRY_COMPARE(result.calls, 1);
        QVERIFY(result.onMainThread);
        // The parsed value proves the reply really went through the JSON path.
        QCOMPARE(result.reply.json.object().value("a").toInt(), 1);
    }

    void synchronousPostIsPlain()
    {
        TinyHttpServer server;
        server.setHandler(
            [](const TinyHttpServer::Request &) { return TinyHttpServer::json(R"({"header":{"sessionId":"s1"}})"); });
        const QByteArray document = R"({"body":{"sn":"abc"}})";
        HttpReply reply;
        HttpReply refused;
        onWorkerThread([&] {
            reply = HttpClient::postSynchronously(server.url(QStringLiteral("/servlet")), document);
            HttpLimits shortWait;
            // A shorter idle time-out for the refused call only; the first call keeps the
            // defaults.
            shortWait.idleTimeoutMs = 2000;
            refused = HttpClient::postSynchronously(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort())),
                                                    document, shortWait);
        });
        QCOMPARE(reply.statusCode, 200);
        QCOMPARE(reply.body, QByteArray(R"({"header":{"sessionId":"s1"}})"));
        QVERIFY(!reply.hasTransportError());
        const TinyHttpServer::Request request = server.requests().value(0);
        QCOMPARE(request.body, document);
        QCOMPARE(request.header("Accept"), QByteArray()); // none of the shared client's headers
        QVERIFY(refused.hasTransportError());
        // No answer ever came, so the status stays 0 alongside the transport error.
        QCOMPARE(refused.statusCode, 0);
    }

    // Work that blocks every thread of Qt's global pool holds no reply up.
    void repliesAreParsedWhileQtsPoolIsBlocked()
    {
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) { return TinyHttpServer::json(R"({"a":1})"); });
        HttpClient client(server.url());
        QThreadPool *pool = QThreadPool::globalInstance();
        // One blocking task per pool thread occupies the whole pool.
        const int threads = pool->maxThreadCount();
        QSemaphore started;
        QSemaphore release;
        for (int i = 0; i < threads; ++i) {
            // Each task signals started and then blocks on release, tying up one pool thread.
            pool->start([&] {
                started.release();
                release.acquire();
            });
        }
        // Runs on every way out of the test, including a failed check, so the pool threads are
        // freed and finished before the semaphores go out of scope.
        const auto unblock = qScopeGuard([&] {
            release.release(threads);
            pool->waitForDone();
        });
        // Every thread must be busy before the post; otherwise a reply could still be parsed on a
        // free thread.
        QVERIFY(started.tryAcquire(threads, 5000));

        PostResult result;
        QObject test; // a reply coming after a failed wait finds the test gone
        client.postJson(QUrl(), "{}", &test, recordInto(result));
        // Five seconds allows for parsing elsewhere; had it waited for a free pool thread, it
        // would never come.
        QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 5000);
        QCOMPARE(result.reply.json.object().value("a").toInt(), 1);
    }

    // A reply that drips in never passes the idle time-out; the deadline ends it.
    void slowDripMeetsTheDeadline_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::newRow("client") << false;
        QTest::newRow("blocking") << true;
    }
    void slowDripMeetsTheDeadline()
    {
        QFETCH(bool, blocking);
        TinyHttpServer server;
        server.setHandler([](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = TinyHttpServer::json(R"({"body":{"ret":0,"pad":"......"}})");
            r.dripMs = 100; // three seconds in all, never a second without data
            return r;
        });
        HttpLimits limits;
        // Data every 100 ms never lets the 1000 ms idle time-out fire; the 400 ms deadline does,
        // and its value appears in the error text.
        limits.idleTimeoutMs = 1000;
        limits.deadlineMs = 400;
        const JsonReply reply = postEither(blocking, server.url(), limits);
        QVERIFY(reply.hasTransportError());
        QVERIFY2(reply.transportError.contains("400 ms"), qPrintable(reply.transportError));
        // Nothing of the partial answer is kept in the reply.
        QVERIFY(reply.body.isEmpty());
        QVERIFY(reply.json.isNull());
    }

    // A reply larger than the cap is cut off, announced or not; one within it is whole.
    void repliesAreCapped_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("refused");
        for (const bool blocking : {false, true}) {
            const char *how = blocking ? "blocking" : "client";
            // 200000 bytes against a cap of 65536; the 60000-byte row stays under it.
            QTest::addRow("%s, over the cap", how) << blocking << 200000 << true << true;
            QTest::addRow("%s, over the cap, no length", how) << blocking << 200000 << false << true;
            QTest::addRow("%s, within the cap", how) << blocking << 60000 << true << false;
        }
    }
    void repliesAreCapped()
    {
        QFETCH(bool, blocking);
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(bool, refused);
        // size - 10 padding bytes plus the 10 characters of {"pad":""} make a body of exactly size
        // bytes.
        const QByteArray body = "{\"pad\":\"" + QByteArray(size - 10, 'x') + "\"}";
        TinyHttpServer server;
        server.setHandler([body, announced](const TinyHttpServer::Request &) {
            TinyHttpServer::Response r = TinyHttpServer::json(body);
            // Without an announced length, the cap can only be found by counting bytes as they
            // arrive.
            r.announceLength = announced;
            return r;
        });
        HttpLimits limits;
        // 64 * 1024 = 65536, the number expected in the error text below.
        limits.maxBytes = 64 * 1024;
        const JsonReply reply = postEither(blocking, server.url(), limits);
        QCOMPARE(reply.hasTransportError(), refused);
        if (refused) {
            QVERIFY2(reply.transportError.contains("larger than 65536 bytes"), qPrintable(reply.transportError));
            QVERIFY(reply.body.isEmpty());
        } else {
            QCOMPARE(reply.body, body);
        }
    }

    // What is posted to one server never goes on to another; pictures and
    // files may come from anywhere on the web.
    void redirectsKeepToTheirRule_data()
    {
        QTest::addColumn<HttpLimits::Redirects>("rule");
        QTest::addColumn<bool>("toAnotherPort");
        QTest::addColumn<bool>("followed");
        // SameOrigin refuses a redirect to another port but follows one on the same origin;
        // NoDowngrade follows a redirect to another port.
        QTest::newRow("command, another port") << HttpLimits::Redirects::SameOrigin << true << false;
        QTest::newRow("command, same origin") << HttpLimits::Redirects::SameOrigin << false << true;
        QTest::newRow("picture, another port") << HttpLimits::Redirects::NoDowngrade << true << true;
    }
    void redirectsKeepToTheirRule()
    {
        QFETCH(HttpLimits::Redirects, rule);
        QFETCH(bool, toAnotherPort);
        QFETCH(bool, followed);
        TinyHttpServer elsewhere;
        elsewhere.setHandler(
            [](const TinyHttpServer::Request &) { return TinyHttpServer::json(R"({"at":"elsewhere"})"); });
        TinyHttpServer origin;
        // The same-origin case redirects to /here on origin itself; the other case sends the
        // request to /servlet on elsewhere.
        const QUrl away =
            toAnotherPort ? elsewhere.url(QStringLiteral("/servlet")) : origin.url(QStringLiteral("/here"));
        // Any path but /here is answered with a 307 to away.
        origin.setHandler([away](const TinyHttpServer::Request &r) {
            if (r.path == "/here")
                return TinyHttpServer::json(R"({"at":"here"})");
            TinyHttpServer::Response moved = TinyHttpServer::json("", 307);
            moved.headers.append({"Location", away.toEncoded()});
            return moved;
        });
        HttpLimits limits;
        limits.redirects = rule;
        // Both ways are tried in turn, so a followed redirect to another port reaches elsewhere
        // twice.
        for (const bool blocking : {false, true}) {
            const JsonReply reply = postEither(blocking, origin.url(QStringLiteral("/servlet")), limits);
            QCOMPARE(reply.hasTransportError(), !followed);
            QCOMPARE(reply.json.isNull(), !followed);
            if (!followed)
                QVERIFY2(reply.transportError.contains("refused"), qPrintable(reply.transportError));
        }
        // Two requests when the redirect to another port was followed (one for each way), and none
        // otherwise.
        QCOMPARE(elsewhere.requestCount(), toAnotherPort && followed ? 2 : 0);
        if (followed && toAnotherPort)
            QCOMPARE(elsewhere.requests().value(0).body, QByteArray("{}"));
    }

    void downloadWritesWholeFile()
    {
        FileHost host;
        const QByteArray content = sampleFile(200000, 1);
        host.serve(content, "\"v1\"");
        // The videoCache subfolder does not exist yet, so the download has to create it.
        const QString target = host.dir.filePath(QStringLiteral("videoCache/clip.mp4"));
        FileDownload download(QNetworkRequest(host.server.url(QStringLiteral("/v/clip.mp4"))), target);
        QSignalSpy ok(&download, &FileDownload::succeeded);
        QSignalSpy progress(&download, &FileDownload::progressed);
        download.start();
        QTRY_COMPARE_WITH_TIMEOUT(ok.size(), 1, 10000);
        QVERIFY(download.isFinished());
        QCOMPARE(readFile(target), content);
        // Once the download finishes, no partial file is left beside the target.
        QVERIFY(!QFile::exists(FileDownload::partialPathFor(target)));
        // The last progress signal carries all 200000 bytes.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
        // With no partial file there, the first request asks for no range.
        QCOMPARE(host.server.requests().value(0).header("Range"), QByteArray());
    }

    // A first download is cut short; a new operation for the same URL and
    // target continues, or starts over when the server cannot continue.
    void downloadResumesPartialFile_data()
    {
        QTest::addColumn<bool>("honourRange");
        QTest::addColumn<bool>("fileChanged");
        QTest::newRow("range honoured") << true << false;
        QTest::newRow("range ignored") << false << false;
        QTest::newRow("file changed, If-Range fails") << true << true;
    }
    void downloadResumesPartialFile()
    {
        QFETCH(bool, honourRange);
        QFETCH(bool, fileChanged);
        const QByteArray first = sampleFile(300000, 1);
        const QByteArray second = fileChanged ? sampleFile(250000, 7) : first;
        const QByteArray secondTag = fileChanged ? "\"v2\"" : "\"v1\"";
        FileHost host;
        // The first answer is cut after 100000 of 300000 bytes, so the first operation fails with
        // that much kept.
        host.serve(first, "\"v1\"", true, 100000);
        {
            FileDownload cut(host.request, host.target);
            QSignalSpy failed(&cut, &FileDownload::failed);
            cut.start();
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        }
        // A failed download leaves no target, only the partial bytes.
        QVERIFY(!QFile::exists(host.target));
        QCOMPARE(readFile(FileDownload::partialPathFor(host.target)), first.left(100000));

        // The rows have the range honoured, the range ignored, or a changed file under a new ETag.
        host.serve(second, secondTag, honourRange);
        QVERIFY(downloadAnew(host.request, host.target));
        // In every row the target ends up exactly as the served file, so a full answer replaced
        // the partial bytes instead of being appended to them.
        QCOMPARE(readFile(host.target), second);
        const TinyHttpServer::Request sent = host.server.requests().last();
        // In every row, the resumed request asked for the rest from byte 100000 under the first
        // ETag.
        QCOMPARE(sent.header("Range"), QByteArray("bytes=100000-"));
        QCOMPARE(sent.header("If-Range"), QByteArray("\"v1\""));
        QVERIFY(!QFile::exists(FileDownload::partialPathFor(host.target)));
    }

    // The partial file went (the cache was cleared), or a second name of a
    // file elsewhere took its place, while the server held its answer to
    // the request that went on from it: the rest would follow nothing, so
    // the whole file is fetched again, and the file the name stood for
    // stays as it was.
    void aPartialChangedBeforeTheAnswerStartsAgain_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("secondName");
        QTest::newRow("went, rest in 206") << false << false;
        QTest::newRow("went, complete, 416") << true << false;
        QTest::newRow("second name, rest in 206") << false << true;
        QTest::newRow("second name, complete, 416") << true << true;
    }
    void aPartialChangedBeforeTheAnswerStartsAgain()
    {
        QFETCH(bool, complete);
        QFETCH(bool, secondName);
        const QByteArray content = sampleFile(60000, 2);
        QSemaphore held;
        // Atomic, because the handler runs on the server's threads.
        std::atomic<int> answered{0};
        FileHost host;
        // The first request's answer waits until the test lets it go.
        host.server.setHandler([&content, &held, &answered](const TinyHttpServer::Request &r) {
            // Only the first request blocks; any later request is answered at once.
            if (answered++ == 0)
                held.acquire();
            return TinyHttpServer::serveFile(r, content, "\"h\"");
        });
        // Releases the held answer if the test returns early, so the server thread is not left
        // blocked.
        auto letGo = qScopeGuard([&held] { held.release(); });
        const QString partial = FileDownload::partialPathFor(host.target);
        // A complete partial holds all 60000 bytes (answered with 416); otherwise it holds 20000
        // bytes (answered with 206).
        const qint64 kept = complete ? content.size() : 20000;
        {
            QFile file(partial);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.left(kept));
            QFile info(partial + ".info");
            QVERIFY(info.open(QIODevice::WriteOnly));
            // The metadata matches host.request and the served ETag, so the download resumes with
            // a range, as checked below.
            info.write(
                QJsonDocument(QJsonObject{{"url", host.request.url().toString()}, {"validator", "\"h\""}}).toJson());
        }
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath(QStringLiteral("kept"));
        // The same length as the partial, with its last byte changed, so only its content tells it
        // apart.
        const QByteArray outsideBytes = content.left(kept - 1) + 'x'; // as long as the partial would be

        FileDownload download(host.request, host.target);
        QSignalSpy ok(&download, &FileDownload::succeeded);
        QSignalSpy failed(&download, &FileDownload::failed);
        download.start();
        QTRY_COMPARE_WITH_TIMEOUT(host.server.requestCount(), 1, 10000);
        // The first request carries the range; only after it has arrived is the partial changed.
        QCOMPARE(host.server.requests().value(0).header("Range"), "bytes=" + QByteArray::number(kept) + '-');
        QVERIFY(QFile::remove(partial));
        if (secondName) {
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(outsideBytes), outsideBytes.size());
            file.close();
            // A hard link makes the partial path a second name for the outside file.
            QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(partial).constData()), 0);
        }
        // The guard is dismissed before the manual release, so the semaphore is not released
        // twice.
        letGo.dismiss();
        held.release();

        QTRY_COMPARE_WITH_TIMEOUT(ok.size() + failed.size(), 1, 10000);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(readFile(host.target), content);
        QCOMPARE(host.server.requestCount(), 2);
        // The download started over: the second request has no Range.
        QCOMPARE(host.server.requests().value(1).header("Range"), QByteArray());
        if (secondName) {
            QCOMPARE(readFile(elsewhere), outsideBytes);
            struct stat status
            {};
            QCOMPARE(::stat(QFile::encodeName(elsewhere).constData(), &status), 0);
            // A link count of 1 shows the partial name was unlinked, and the outside file's bytes
            // are unchanged.
            QCOMPARE(status.st_nlink, nlink_t(1));
        }
    }

    // An error answer never becomes the file nor spoils the partial data.
    void downloadErrorBodyIsNotKept()
    {
        const QByteArray content = sampleFile(50000, 3);
        FileHost host;
        host.server.setHandler([](const TinyHttpServer::Request &) {
            return TinyHttpServer::json("<html>Server error</html>", 503, "text/html");
        });
        const QString &target = host.target;
        FileDownload download(host.request, target);
        QSignalSpy failed(&download, &FileDownload::failed);
        QSignalSpy ok(&download, &FileDownload::succeeded);
        download.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(download.state(), FileDownload::State::Failed);
        QVERIFY(!QFile::exists(target));
        // readFile is also empty for a missing file, so this accepts either no partial file or an
        // empty one.
        QVERIFY(readFile(FileDownload::partialPathFor(target)).isEmpty());

        // Retrying the same operation once the server is well again succeeds.
        host.serve(content, "\"a\"");
        // start() is called again on the same failed operation.
        download.start();
        QTRY_COMPARE_WITH_TIMEOUT(ok.size(), 1, 10000);
        QCOMPARE(readFile(target), content);
        // Still one failure: the retry added none.
        QCOMPARE(failed.size(), 1);
    }

    // The partial file already holds everything: the server refuses the range
    // (416) and the file is complete without another byte.
    void downloadCompletePartialFinishesOn416()
    {
        const QByteArray content = sampleFile(40000, 5);
        FileHost host;
        host.serve(content, "\"z\"");
        const QString &target = host.target;
        const QNetworkRequest &request = host.request;
        // Leave a partial file holding every byte, as an interrupted rename would.
        QVERIFY(downloadAnew(request, target));
        QVERIFY(QFile::rename(target, FileDownload::partialPathFor(target)));
        QFile info(FileDownload::partialPathFor(target) + ".info");
        QVERIFY(info.open(QIODevice::WriteOnly));
        // The metadata matches the URL and the served ETag, so the next download asks for a range.
        info.write(QJsonDocument(QJsonObject{{"url", request.url().toString()}, {"validator", "\"z\""}}).toJson());
        info.close();

        QVERIFY(downloadAnew(request, target));
        QCOMPARE(readFile(target), content);
        // 40000 is the whole size, so the requested range begins just past the end.
        QCOMPARE(host.server.requests().last().header("Range"), QByteArray("bytes=40000-"));
    }

    void downloadPauseAndResume()
    {
        const QByteArray content = sampleFile(80000, 9);
        FileHost host;
        // The answer is delayed by 300 ms, so the pause lands while the request is still pending.
        host.serve(content, "\"p\"", true, -1, 300);
        const QString &target = host.target;
        FileDownload download(host.request, target);
        QSignalSpy ok(&download, &FileDownload::succeeded);
        QSignalSpy failed(&download, &FileDownload::failed);
        download.start();
        QTRY_COMPARE(host.server.requestCount(), 1);
        download.pause();
        QVERIFY(download.isPaused());
        // Realtime: a paused download stays unfinished past the server's 300 ms answer, on the real clock.
        QTest::qWait(500);
        QCOMPARE(ok.size() + failed.size(), 0);
        // After resume the download still finishes, with no failure.
        download.resume();
        QTRY_COMPARE_WITH_TIMEOUT(ok.size(), 1, 10000);
        QVERIFY(download.isFinished());
        QCOMPARE(readFile(target), content);
        QCOMPARE(failed.size(), 0);
    }

    // A transfer past its deadline fails and keeps what came, for the next start to go on from.
    void downloadPastItsDeadlineKeepsWhatCame()
    {
        const QByteArray content = sampleFile(2000, 4);
        FileHost host;
        host.server.setHandler([content](const TinyHttpServer::Request &r) {
            TinyHttpServer::Response response = TinyHttpServer::serveFile(r, content, "\"d\"");
            // The file drips in slowly enough that the 300 ms deadline ends the transfer partway,
            // as the check on kept shows below.
            response.dripMs = 20;
            return response;
        });
        FileDownload slow(host.request, host.target);
        // limits() supplies the defaults; only the deadline is changed.
        HttpLimits limits = slow.limits();
        limits.deadlineMs = 300;
        slow.setLimits(limits);
        QSignalSpy failed(&slow, &FileDownload::failed);
        slow.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY2(failed.first().first().toString().contains("300 ms"), qPrintable(failed.first().first().toString()));
        const qint64 kept = readFile(FileDownload::partialPathFor(host.target)).size();
        // Some of the file came, but not all of it.
        QVERIFY(kept > 0 && kept < content.size());

        host.serve(content, "\"d\"");
        QVERIFY(downloadAnew(host.request, host.target));
        QCOMPARE(readFile(host.target), content);
        // The new operation goes on from exactly the bytes the failed one kept.
        QCOMPARE(host.server.requests().last().header("Range"), "bytes=" + QByteArray::number(kept) + '-');
    }

    // A file over the cap fails, announced or not, and nothing of it stays.
    void downloadOverTheCapFails_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced") << true;
        QTest::newRow("no length") << false;
    }
    void downloadOverTheCapFails()
    {
        QFETCH(bool, announced);
        const QByteArray content = sampleFile(100000, 6);
        FileHost host;
        host.server.setHandler([content, announced](const TinyHttpServer::Request &r) {
            TinyHttpServer::Response response = TinyHttpServer::serveFile(r, content, "\"c\"");
            response.announceLength = announced;
            return response;
        });
        FileDownload download(host.request, host.target);
        HttpLimits limits = download.limits();
        // A 40000-byte cap against a 100000-byte file.
        limits.maxBytes = 40000;
        download.setLimits(limits);
        QSignalSpy failed(&download, &FileDownload::failed);
        download.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY2(failed.first().first().toString().contains("larger than 40000"),
                 qPrintable(failed.first().first().toString()));
        QVERIFY(!QFile::exists(host.target));
        // Neither the target nor any partial bytes are left.
        QVERIFY(!QFile::exists(FileDownload::partialPathFor(host.target)));
    }

    // Files may be served from another host.
    void downloadFollowsARedirect()
    {
        const QByteArray content = sampleFile(30000, 8);
        FileHost host;
        host.serve(content, "\"r\"");
        TinyHttpServer front;
        const QUrl real = host.server.url(QStringLiteral("/clip.mp4"));
        // front answers every request with a 302 to the real file on another server.
        front.setHandler([real](const TinyHttpServer::Request &) {
            TinyHttpServer::Response moved = TinyHttpServer::json("", 302);
            moved.headers.append({"Location", real.toEncoded()});
            return moved;
        });
        // A download is not held to its origin: it finishes with the file fetched from another
        // port.
        QVERIFY(downloadAnew(QNetworkRequest(front.url(QStringLiteral("/v/clip.mp4"))), host.target));
        QCOMPARE(readFile(host.target), content);
    }
};

LANYU_TEST(TestHttpClient)
#include "tst_http_client.moc"
