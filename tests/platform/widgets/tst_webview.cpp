#include "LocalPageServer.h"
#include "WebViewTestSupport.h"

#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "support/Wheel.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QWheelEvent>
#include <memory>

using lanyu::test::waitFor;

namespace {

// Counts the wheel events that reach it.
class WheelCatcher : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// Every Qt message while it lives, of this thread.
class MessageCapture
{
public:
    MessageCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { s_messages.append(message); });
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    static QStringList containing(const QString &text) { return s_messages.filter(text); }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptResultComesBack_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("number") << "6 * 7" << QVariant(42.0);
        QTest::newRow("text from the page")
            << "document.getElementById('t').textContent + '!'" << QVariant(QStringLiteral("澜屿晨报!"));
        QTest::newRow("list") << "[1, 'a']" << QVariant(QVariantList{1.0, QStringLiteral("a")});
        QTest::newRow("nothing") << "undefined" << QVariant();
    }
    void scriptResultComesBack()
    {
        QFETCH(QString, script);
        QFETCH(QVariant, expected);
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] {
            view.loadHTMLString(QStringLiteral("<html><body><h1 id='t'>澜屿晨报</h1></body></html>"));
        }));
        bool ok = false;
        const QVariant result = evaluate(view, script, &ok);
        QVERIFY(ok);
        QCOMPARE(result, expected);
    }

    // The engine answers the scripts still running as the page goes, while
    // the view's owner may be half destroyed: such an answer reaches nobody.
    void noScriptAnswerOnceTheViewIsGoing()
    {
        auto view = std::make_unique<WebView>();
        RecordingWebDelegate delegate;
        view->setDelegate(&delegate);
        QVERIFY(
            loadAndWait(*view, delegate, [&] { view->loadHTMLString(QStringLiteral("<html><body></body></html>")); }));
        int answers = 0;
        view->evaluateJavaScript(QStringLiteral("6 * 7"), [&answers](const QVariant &) { ++answers; });
        view.reset();
        QCOMPARE(answers, 0);
    }

    void reportsStartFinishAndFailure()
    {
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadHTMLString(QStringLiteral("<p>hi</p>")); }));
        QCOMPARE(delegate.events, QStringList({"start", "finish"}));

        // Nothing listens on port 1 of the loopback address.
        delegate.events.clear();
        view.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
        QVERIFY(waitFor([&] { return delegate.count("fail") == 1; }, 30000));
        QCOMPARE(delegate.events.first(), QStringLiteral("start"));
        QCOMPARE(delegate.count("finish"), 0);
    }

    // A load that fails (a refused port, a dropped connection) leaves the
    // page on show as it was: the engine's own error page never replaces it.
    void aFailedLoadLeavesThePageAsItWas()
    {
        LocalPageServer server;
        server.setPage("/a", "<title>A</title><body><p>澜屿晨报</p></body>");
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        view.resize(375, 600);
        view.show();
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/a")); }));
        const QString shown = QStringLiteral("document.body ? document.body.innerText.trim() : ''");
        QCOMPARE(evaluate(view, shown).toString(), QStringLiteral("澜屿晨报"));

        view.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
        QVERIFY(waitFor([&] { return delegate.count("fail") == 1; }, 30000));
        QVERIFY(waitFor([&] { return !view.isLoading(); }, 30000));
        QCOMPARE(evaluate(view, shown).toString(), QStringLiteral("澜屿晨报"));
        QCOMPARE(view.url(), server.url("/a"));
        QCOMPARE(view.title(), QStringLiteral("A"));
    }

    // A page given as text shows whatever its size (the engine takes such a
    // text only inside an address, refused past about 2 MB: far less for
    // Chinese), at its base URL's address and origin, relative links resolved
    // against it, its characters as written and its doctype's mode.
    void textOfAnySizeShowsAtItsBaseUrl_data()
    {
        QTest::addColumn<int>("fillerBytes");
        QTest::addColumn<QUrl>("base");
        const QUrl web(QStringLiteral("http://127.0.0.1:9/newss/1.jhtml"));
        QTest::newRow("short, no base") << 0 << QUrl();
        QTest::newRow("short, web base") << 0 << web;
        QTest::newRow("3 MB, no base") << 3 * 1024 * 1024 << QUrl();
        QTest::newRow("3 MB, web base") << 3 * 1024 * 1024 << web;
    }
    // (The filler is raw text: what matters is that all of it arrives, not
    // the engine laying it out.)
    void textOfAnySizeShowsAtItsBaseUrl()
    {
        QFETCH(int, fillerBytes);
        QFETCH(QUrl, base);
        const QString raw = QStringLiteral("引号\"'\\ \n\r\t\u0001 \u2028\u2029 😀 ${x} ` &amp; <b>");
        const QString filler(fillerBytes / 3, QChar(0x6F9C)); // 澜, three bytes in UTF-8
        const QString html = QStringLiteral("<!DOCTYPE html><html><head><title>澜屿晨报</title></head><body>"
                                            "<script type='text/plain' id='raw'>%1</script>"
                                            "<a id='link' href='2.jhtml'>下一篇</a>"
                                            "<script type='text/plain' id='filler'>%2</script><p id='end'>完</p>"
                                            "</body></html>")
                                 .arg(raw, filler);
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadHTMLString(html, base); }));
        QCOMPARE(delegate.count("fail"), 0);
        QCOMPARE(evaluate(view, "document.getElementById('filler').textContent.length").toInt(), filler.size());
        QCOMPARE(evaluate(view, "document.getElementById('end').textContent").toString(), QStringLiteral("完"));
        // The parser reads a lone carriage return as a line feed, text or no text.
        QCOMPARE(evaluate(view, "document.getElementById('raw').textContent").toString(),
                 QString(raw).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(evaluate(view, "document.compatMode").toString(), QStringLiteral("CSS1Compat"));
        QCOMPARE(evaluate(view, "document.querySelectorAll('script[src]').length").toInt(), 0);
        QCOMPARE(view.title(), QStringLiteral("澜屿晨报"));
        if (base.isEmpty()) {
            QCOMPARE(evaluate(view, "location.origin").toString(), QStringLiteral("null"));
        } else {
            QCOMPARE(view.url(), base);
            QCOMPARE(evaluate(view, "location.origin").toString(), QStringLiteral("http://127.0.0.1:9"));
            QCOMPARE(evaluate(view, "document.getElementById('link').href").toString(),
                     base.resolved(QUrl(QStringLiteral("2.jhtml"))).toString());
        }
    }

    // A page given as text: the view tells when its document is on show,
    // once, for the latest page only, while its parser still waits for a
    // script that never comes; the app's own script world then reads the
    // document's true state, which the page's scripts cannot forge and its
    // security policy does not hide.
    void appWorldReadsWhatThePageCannotForge_data()
    {
        QTest::addColumn<bool>("webBase");
        QTest::newRow("no base") << false;
        QTest::newRow("web base") << true;
    }
    void appWorldReadsWhatThePageCannotForge()
    {
        QFETCH(bool, webBase);
        QTcpServer silent; // takes the script's connection, never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        LocalPageServer server;
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QSignalSpy started(&view, &WebView::documentStarted);
        view.loadHTMLString(QStringLiteral("<p>replaced at once</p>"));
        view.loadHTMLString(
            QStringLiteral(
                "<script>var m=document.createElement('meta');m.httpEquiv='Content-Security-Policy';"
                "m.content=\"default-src 'none'; script-src 'unsafe-inline' http:\";document.head.appendChild(m);"
                "Object.defineProperty(document,'readyState',{get:function(){return 'complete';}});"
                "document.dispatchEvent(new Event('DOMContentLoaded'));document.title='forged';</script>"
                "<p id='t'>澜屿晨报</p><script src='http://127.0.0.1:%1/late.js'></script><p>后文</p>")
                .arg(silent.serverPort()),
            webBase ? server.url("/a.html") : QUrl());
        QVERIFY(waitFor([&] { return view.title() == QLatin1String("forged"); }, 20000));
        QVERIFY(waitFor([&] { return started.count() == 1; }, 20000));
        QCOMPARE(evaluate(view, "document.readyState").toString(), QStringLiteral("complete"));
        const auto inAppWorld = [&](const QString &script) {
            QVariant result;
            bool done = false;
            view.evaluateInAppWorld(script, [&](const QVariant &value) {
                result = value;
                done = true;
            });
            return waitFor([&] { return done; }, 20000) ? result : QVariant(QStringLiteral("no answer"));
        };
        // The parser waits: the engine has asked for the script, which never
        // comes, and the text after it is not there.
        QList<QTcpSocket *> connections;
        QByteArray requests;
        QVERIFY(waitFor(
            [&] {
                while (QTcpSocket *socket = silent.nextPendingConnection())
                    connections.append(socket);
                for (QTcpSocket *socket : std::as_const(connections))
                    requests += socket->readAll();
                return requests.contains("GET /late.js ");
            },
            20000));
        QVERIFY2(!evaluate(view, "document.body.innerText").toString().contains(QStringLiteral("后文")),
                 "the engine's parser did not wait for the script");
        QCOMPARE(inAppWorld("document.readyState").toString(), QStringLiteral("loading"));
        QCOMPARE(inAppWorld("document.getElementById('t').textContent").toString(), QStringLiteral("澜屿晨报"));
        QCOMPARE(inAppWorld("typeof eval('1')").toString(), QStringLiteral("number"));
        QVERIFY(view.isLoading());
        QCOMPARE(delegate.count("finish"), 0);

        QVERIFY(loadAndWait(view, delegate, [&] { view.loadHTMLString(QStringLiteral("<p id='t'>下一篇</p>")); }));
        QVERIFY(waitFor([&] { return started.count() == 2; }, 20000));
        QCOMPARE(inAppWorld("document.readyState").toString(), QStringLiteral("complete"));
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(started.count(), 2);
    }

    void shouldStartCanRefuseANavigation()
    {
        LocalPageServer server;
        server.setPage("/", "<a id='no' href='/refused'>no</a> <a id='yes' href='/next'>yes</a>");
        server.setPage("/refused", "<p>refused</p>");
        server.setPage("/next", "<p>next</p>");
        WebView view;
        RecordingWebDelegate delegate;
        delegate.refuse = [](const QUrl &url) { return url.path() == QLatin1String("/refused"); };
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/")); }));

        evaluate(view, QStringLiteral("document.getElementById('no').click()"));
        QVERIFY(waitFor([&] { return delegate.asked.contains(server.url("/refused")); }));
        QCOMPARE(delegate.askedTypes.last(), WebNavigationType::Other); // no reader tapped it
        QCOMPARE(view.url(), server.url("/"));

        QVERIFY(loadAndWait(view, delegate, [&] { evaluate(view, "document.getElementById('yes').click()"); }));
        QCOMPARE(view.url(), server.url("/next"));
        // The later page came: a request for the refused one would have come before it.
        QVERIFY(!server.requestedPaths().contains("/refused"));
    }

    // A page whose script clicks its link again and again, as the reading page
    // sees it (every link click refused, as it opens a page instead): only the
    // reader's own tap reports a clicked link, once per tap.
    void onlyTheReadersTapClicksALink()
    {
        LocalPageServer server;
        server.setPage("/", "<body style='margin:0'><a id='l' href='/next' style='position:fixed;left:0;top:0;"
                            "width:200px;height:80px;display:block;background:#fc0'>GO</a><script>"
                            "var n = 0; var t = setInterval(function () { document.getElementById('l').click();"
                            " if (++n >= 2000) clearInterval(t); }, 2);</script></body>");
        WebView view;
        view.resize(375, 300);
        view.show();
        RecordingWebDelegate delegate;
        delegate.refuse = [](const QUrl &url) { return url.path() == QLatin1String("/next"); };
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/")); }));
        const auto clicked = [&] { return delegate.askedTypes.count(WebNavigationType::LinkClicked); };
        const auto askedNext = [&] { return delegate.asked.count(server.url("/next")); };
        QVERIFY(waitFor([&] { return askedNext() >= 50; }));
        QCOMPARE(clicked(), 0);

        for (int tap = 1; tap <= 2; ++tap) {
            QTest::mouseClick(view.surface(), Qt::LeftButton, {}, QPoint(50, 40));
            QVERIFY(waitFor([&] { return clicked() == tap; }));
            const qsizetype before = askedNext();
            QVERIFY(waitFor([&] { return askedNext() >= before + 50; }));
            QCOMPARE(clicked(), tap);
        }
        QVERIFY(!server.requestedPaths().contains("/next"));
    }

    // A page's console reaches the app's log only a little: a few lines per
    // load, each on one line of its own (a page cannot forge log lines) and
    // cut short, however much the page writes and navigates by itself.
    void pageConsoleIsKeptShortInTheLog()
    {
        LocalPageServer server;
        server.setPage("/", "<p>console</p><script>"
                            "for (var i = 0; i < 3000; ++i) console.error('FORGED ' + i +"
                            " '\\n[00:00:00.000] error  Log.cpp:1 forged line\\r\\u001b[31m' + 'x'.repeat(5000));"
                            "location.hash = 'again';"
                            "for (var i = 0; i < 3000; ++i) console.log('FORGED again ' + i);"
                            "</script>");
        MessageCapture capture;
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/")); }));
        QVERIFY(waitFor([] { return MessageCapture::containing("FORGED").size() >= 20; }));
        evaluate(view, "console.log('FORGED from the app'); true");
        evaluate(view, "true"); // a later round trip: the message would have come before its result
        const QStringList lines = MessageCapture::containing("FORGED");
        QVERIFY2(lines.size() <= 20, qPrintable(QString::number(lines.size())));
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')) &&
                         !line.contains(QChar(0x1b)),
                     qPrintable(line.left(200)));
            QVERIFY(line.contains(QStringLiteral("\\n[00:00:00.000]")));
            QVERIFY(line.size() < 700);
        }

        // The next load the app asks for writes its few lines again.
        QVERIFY(
            loadAndWait(view, delegate, [&] { view.loadHTMLString("<script>console.log('FORGED next')</script>"); }));
        QVERIFY(waitFor([] { return MessageCapture::containing("FORGED next").size() == 1; }));
    }

    void historyGoesBackAndForward()
    {
        LocalPageServer server;
        server.setPage("/a", "<title>A</title>");
        server.setPage("/b", "<title>B</title>");
        WebView view;
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(!view.canGoBack());
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/a")); }));
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadRequest(server.url("/b")); }));
        QVERIFY(view.canGoBack());
        QVERIFY(!view.canGoForward());
        QCOMPARE(view.title(), QStringLiteral("B"));

        QVERIFY(loadAndWait(view, delegate, [&] { view.goBack(); }));
        QCOMPARE(view.url(), server.url("/a"));
        QVERIFY(view.canGoForward());
        QCOMPARE(delegate.askedTypes.last(), WebNavigationType::BackForward);

        QVERIFY(loadAndWait(view, delegate, [&] { view.goForward(); }));
        QCOMPARE(view.url(), server.url("/b"));
        QVERIFY(loadAndWait(view, delegate, [&] { view.reload(); }));
        QCOMPARE(delegate.askedTypes.last(), WebNavigationType::Reload);
    }

    void withoutOwnScrollingItReportsItsContentHeight()
    {
        QWidget parent;
        parent.resize(375, 667);
        WebView view(&parent);
        view.setGeometry(0, 0, 375, 300);
        view.setScrollEnabled(false);
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QSignalSpy heights(&view, &WebView::contentHeightChanged);
        parent.show();
        QVERIFY(loadAndWait(view, delegate, [&] {
            view.loadHTMLString(QStringLiteral("<body style='margin:0'><div style='height:1500px'>long</div></body>"));
        }));
        QVERIFY(waitFor([&] { return view.contentHeight() >= 1500; }));
        QVERIFY(!heights.isEmpty());
        QCOMPARE(evaluate(view, "document.body.scrollHeight").toInt(), 1500);

        // Sized to its content, it keeps reporting the document's height.
        view.resize(375, int(view.contentHeight()));
        QVERIFY(waitFor([&] { return view.contentHeight() >= 1500 && view.contentHeight() < 1510; }));
    }

    // A turn over a page that does not scroll goes on up the widgets, as
    // one the window system delivers over any widget that takes none: past
    // the view's parent, which takes no wheel, to the widget that does (the
    // reading page's body sits in a content view inside its scroll view).
    void wheelGoesUpTheWidgetsWhenScrollingIsOff()
    {
        WheelCatcher catcher;
        catcher.resize(375, 667);
        auto *between = new QWidget(&catcher);
        between->setGeometry(catcher.rect());
        auto *view = new WebView(between);
        view->setGeometry(0, 0, 375, 300);
        RecordingWebDelegate delegate;
        view->setDelegate(&delegate);
        catcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&catcher));
        QVERIFY(loadAndWait(*view, delegate, [&] { view->loadHTMLString("<div style='height:3000px'>x</div>"); }));
        turnWheel(&catcher, {100, 100}, 1);
        QCOMPARE(catcher.wheels, 0);

        view->setScrollEnabled(false);
        turnWheel(&catcher, {100, 100}, 1);
        QCOMPARE(catcher.wheels, 1);
    }

    // With nothing focused (after a click on a button, say), the window's
    // scroll keys reach a page that scrolls itself, such as the exchange
    // store: it takes the focus and the key, and scrolls as for its own.
    void scrollKeysReachAPageThatScrollsItself()
    {
        Window window;
        auto *view = new WebView(&window);
        view->setGeometry(0, Window::StatusBarHeight, 375, 600);
        RecordingWebDelegate delegate;
        view->setDelegate(&delegate);
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(loadAndWait(*view, delegate, [&] { view->loadHTMLString("<div style='height:3000px'>x</div>"); }));
        QTRY_VERIFY(view->contentHeight() > 2000);
        if (QWidget *focused = window.focusWidget())
            focused->clearFocus();

        QTest::keyClick(window.windowHandle(), Qt::Key_End);
        QVERIFY(waitForScript(*view, "window.scrollY > 2000"));
        QVERIFY(view->surface()->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Home);
        QVERIFY(waitForScript(*view, "window.scrollY === 0"));
    }
};

LANYU_TEST(TestWebView)
#include "tst_webview.moc"
