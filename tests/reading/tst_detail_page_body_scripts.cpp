#include "DetailPageFixture.h"
#include "support/RendererProcess.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <optional>

namespace {

// A picture of a pixel, as the body gives it inline.
constexpr auto kPixel = "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";

// The page's measures have all answered, and none came of what the engine
// told in a turn after that (a report that arrives late on a loaded machine
// asks one more measure, which is waited for in turn).
bool measuresSettled(const OpenPage &open)
{
    const auto idle = [&] { return open.page->body()->measureCounts().inFlight == 0; };
    return lanyu::test::waitFor([&] { return idle() && lanyu::test::passTurn() && idle(); }, kLoadTimeout);
}

// A body whose script keeps its renderer busy for `ms` once the page has
// shown it (the view grows to the body's height once the page has measured
// it), its title then "shown".
QString busyOnceShown(int ms)
{
    return QStringLiteral("<p>忙碌正文。</p><script>addEventListener('resize',function(){"
                          "if(innerHeight<20||window.shown)return;window.shown=1;document.title='shown';"
                          "setTimeout(function(){var t=Date.now();while(Date.now()-t<%1);},0);});</script>")
        .arg(ms);
}

} // namespace

// What an article body's own scripts can and cannot do to the reading page:
// the app reads the body's state itself, from a script world of its own, so
// a body cannot forge it, flood the app with it or hide it behind its own
// security policy; and a body that hangs its renderer costs the next
// article nothing.
class TestDetailPageBodyScripts : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    QTcpServer m_silent; // takes connections, never answers

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startPageTests(m_control));
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));
    }

    // Many pictures arriving, or a script dispatching picture loads of its
    // own, measure the body one measure at a time, the loads a script
    // dispatches not at all.
    void picturesMeasureOneAtATime_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("mostMeasures"); // 0: as many as the pictures' arrivals take
        QString pictures;
        for (int i = 0; i < 24; ++i)
            pictures += QStringLiteral("<p>第%1张</p><img src='http://%2/images/article/9500_%1.jpg'>")
                            .arg(i)
                            .arg(m_control.server().hostAndPort());
        QTest::newRow("24 pictures") << pictures + QStringLiteral("<script>addEventListener('load',function(){"
                                                                  "document.title='done';});</script>")
                                     << 0;
        QTest::newRow("200 loads dispatched by script")
            << QStringLiteral("<p>正文</p><img id='p' src='%1'><script>var n=0,p=document.getElementById('p'),"
                              "t=setInterval(function(){p.dispatchEvent(new Event('load'));"
                              "if(++n>=200){clearInterval(t);document.title='done';}},10);</script>")
                   .arg(QString::fromLatin1(kPixel))
            << 20;
    }
    void picturesMeasureOneAtATime()
    {
        QFETCH(QString, body);
        QFETCH(int, mostMeasures);
        storeCompleteRow(9500, QStringLiteral("图片"), body);
        lanyu::test::TestTime time; // no measures by the clock
        OpenPage open(record(9500));
        QVERIFY(open.waitForLoad());
        QTRY_COMPARE_WITH_TIMEOUT(open.page->webView()->title(), QStringLiteral("done"), kLoadTimeout);
        QVERIFY(measuresSettled(open));
        const DetailBodyView::MeasureCounts counts = open.page->body()->measureCounts();
        QCOMPARE(counts.mostInFlight, 1);
        if (mostMeasures > 0)
            QVERIFY2(counts.run <= mostMeasures, qPrintable(QString::number(counts.run)));
        QVERIFY(!open.showsEmptyState());
    }

    // A body that tells the document it is parsed while its parser still
    // waits (for a script of its own that the server answers only long after
    // the test) is not shown half read: the load's bound ends in the failure
    // state.
    void aForgedParsedDoesNotEndTheBound()
    {
        QVERIFY(m_control.fault({{"kind", "delay"}, {"path", "/late.js"}, {"delayMs", 120000}}));
        storeCompleteRow(9501, QStringLiteral("伪装"),
                         QStringLiteral("<p>前半</p><script>document.dispatchEvent(new Event('DOMContentLoaded'));"
                                        "Object.defineProperty(document,'readyState',{get:function(){"
                                        "return 'complete';}});document.title='forged';</script>"
                                        "<script src='http://%1/late.js'></script><p>后半</p>")
                             .arg(m_control.server().hostAndPort()));
        lanyu::test::TestTime time;
        OpenPage open(record(9501));
        QTRY_COMPARE_WITH_TIMEOUT(open.page->webView()->title(), QStringLiteral("forged"), kLoadTimeout);
        // The parser waits: the engine has asked for the script, which has
        // not come, and the text after it is not there.
        QVERIFY(lanyu::test::waitFor([&] { return requested(m_control, QStringLiteral("/late.js")); }, kLoadTimeout));
        // The app looks at the page again after the forgery.
        for (int look = 0; look < 2; ++look) {
            time.advance(qint64(DetailBodyView::kRemeasureInterval * 1000));
            QVERIFY(measuresSettled(open));
        }
        QVERIFY2(!open.script(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("后半")),
                 "the engine's parser did not wait for the script");
        QVERIFY(open.page->relateView()->isHidden());
        QVERIFY(open.page->activityIndicator()->isVisible());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("did not load within")));
        time.advance(qint64(DetailBodyView::kLoadBound * 1000));
        QVERIFY(open.showsEmptyState());
    }

    // A body that sets its own security policy (no addresses but pictures')
    // still shows its text once parsed, and its late picture fails nothing.
    void aBodysOwnPolicyLeavesTheTextShown()
    {
        storeCompleteRow(9502, QStringLiteral("策略"),
                         QStringLiteral("<script>var m=document.createElement('meta');"
                                        "m.httpEquiv='Content-Security-Policy';m.content=\"default-src 'none'; "
                                        "img-src *\";document.head.appendChild(m);</script><p id='text'>正文</p>"
                                        "<img src='http://127.0.0.1:%1/late.jpg'>")
                             .arg(m_silent.serverPort()));
        lanyu::test::TestTime time;
        OpenPage open(record(9502));
        QVERIFY(open.waitForLoad());
        QVERIFY(open.page->webView()->isLoading());
        time.advance(qint64(DetailBodyView::kLoadBound * 1000) + 1);
        QVERIFY(lanyu::test::passTurn());
        QVERIFY(!open.showsEmptyState());
        QVERIFY(!open.page->relateView()->isHidden());
        QCOMPARE(open.script(QStringLiteral("document.getElementById('text').textContent")).toString(),
                 QStringLiteral("正文"));
    }

    // A body whose script keeps its renderer busy once the page is shown
    // (for longer than the test waits): closed meanwhile, its view is not
    // kept, as the renderer does not answer, and goes with its renderer,
    // whether the next article opens after that or at once; the next article
    // shows its text in a fresh view. A renderer that answers serves the next
    // article.
    void aHungRendererServesNoNextArticle_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("nextAtOnce");
        QTest::newRow("busy, next article later") << true << false;
        QTest::newRow("busy, next article at once") << true << true;
        QTest::newRow("quiet, next article later") << false << false;
    }
    void aHungRendererServesNoNextArticle()
    {
        QFETCH(bool, busy);
        QFETCH(bool, nextAtOnce);
        storeCompleteRow(9503, QStringLiteral("忙碌"), busyOnceShown(busy ? 90000 : 0));
        storeCompleteRow(9504, QStringLiteral("下一篇"), QStringLiteral("<p>下一篇正文。</p>"));
        std::optional<lanyu::test::TestTime> time(std::in_place);
        OpenPage open(record(9503));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> closed = open.page->webView();
        QTRY_COMPARE_WITH_TIMEOUT(closed->title(), QStringLiteral("shown"), kLoadTimeout);
        open.nav()->popViewController(false);
        QTRY_VERIFY(!open.page);
        QPointer<DetailViewController> next;
        if (nextAtOnce)
            next = pushPage(open.nav(), record(9504));
        if (busy)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("renderer did not answer")));
        else // its renderer has loaded the empty page and answered
            QVERIFY(lanyu::test::waitFor(
                [&] { return DetailWebViewPool::readySpare(open.window.get()) == closed.data(); }, kLoadTimeout));
        time->advance(qint64(DetailWebViewPool::kProbeBound * 1000) + 1);
        time.reset(); // the next page looks at itself as it would
        if (!nextAtOnce)
            next = pushPage(open.nav(), record(9504));
        QVERIFY(showsFirstParagraph(next, QStringLiteral("下一篇正文。")));
        QVERIFY(!next->noContentView() || !next->noContentView()->isVisible());
        if (busy)
            QTRY_VERIFY(!closed);
        else
            QCOMPARE(next->webView(), closed.data());
    }

    // A closed page's renderer keeps its priority among the system's
    // processes until it has answered, its view waiting out of sight: the
    // engine lowers the priority of a hidden view's renderer, and on a busy
    // machine the closed page's renderer then took many times as long to
    // load the empty page and answer, so that the next article often got a
    // fresh view (and a renderer of its own) instead. Where the system lets
    // the engine lower no priority, the two are the same anyway.
    void aClosedPagesRendererKeepsItsPriorityUntilItAnswers()
    {
        // Busy for longer than the test waits, it never answers.
        storeCompleteRow(9506, QStringLiteral("忙碌"), busyOnceShown(90000));
        lanyu::test::TestTime time;
        OpenPage open(record(9506));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> closed = open.page->webView();
        QTRY_COMPARE_WITH_TIMEOUT(closed->title(), QStringLiteral("shown"), kLoadTimeout);
        const lanyu::test::RendererProcess renderer(closed);
        open.nav()->popViewController(false);
        QTRY_VERIFY(!open.page);
        // By the time a view of the test's own, shown, has loaded a page in
        // a renderer of its own, the engine has long told the system of the
        // closed view's state.
        QWidget shown;
        auto *other = new WebView(&shown);
        shown.show();
        other->loadHTMLString(QStringLiteral("<p>另一页</p>"));
        QVERIFY(lanyu::test::waitFor(
            [&] {
                return scriptIn(other, QStringLiteral("document.readyState")).toString() == QLatin1String("complete");
            },
            kLoadTimeout));
        QVERIFY(closed && !DetailWebViewPool::readySpare(open.window.get()));
        QVERIFY(lanyu::test::RendererProcess(other).pid() != renderer.pid());
        QCOMPARE(renderer.niceness(), lanyu::test::RendererProcess(other).niceness());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("renderer did not answer")));
        time.advance(qint64(DetailWebViewPool::kProbeBound * 1000) + 1);
        QTRY_VERIFY(!closed);
    }

    // A body that loops as its page is left (in a pagehide, beforeunload or
    // unload handler) does so once its view has been given back and the
    // closed article replaced by an empty page: that view, its renderer
    // looping, is not handed to the next article, which shows its text in
    // its usual time, and it goes with its renderer once the renderer's time
    // to answer has passed.
    void aBodyLoopingAsItIsLeftServesNoNextArticle_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<qint64>("articleId"); // an article of the server's, answered with the body
        QTest::newRow("pagehide") << QStringLiteral("pagehide") << 3000001003LL;
        QTest::newRow("beforeunload") << QStringLiteral("beforeunload") << 3000001004LL;
        QTest::newRow("unload") << QStringLiteral("unload") << 3000001005LL;
    }
    void aBodyLoopingAsItIsLeftServesNoNextArticle()
    {
        QFETCH(QString, event);
        QFETCH(qint64, articleId);
        QVERIFY(answerNextBody(
            m_control, QStringLiteral("离开"), QStringLiteral("离开时"),
            QStringLiteral("<p>离开时</p><script>addEventListener('%1',function(){for(;;);});</script>").arg(event)));
        storeCompleteRow(9505, QStringLiteral("下一篇"), QStringLiteral("<p>下一篇正文。</p>"));
        std::optional<lanyu::test::TestTime> time(std::in_place);
        OpenPage open(record(articleId));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> closed = open.page->webView();
        const lanyu::test::RendererProcess renderer(closed);
        QVERIFY(renderer.isKnown());
        open.nav()->popViewController(false);
        QTRY_VERIFY(!open.page);
        // The handler runs, and loops, as the closed article's document goes.
        const qint64 before = renderer.processorMs();
        QVERIFY(lanyu::test::waitFor([&] { return renderer.processorMs() > before + 300; }, kLoadTimeout));

        QPointer<DetailViewController> next = pushPage(open.nav(), record(9505));
        QVERIFY(showsFirstParagraph(next, QStringLiteral("下一篇正文。")));
        QVERIFY(!next->noContentView() || !next->noContentView()->isVisible());
        QVERIFY(lanyu::test::RendererProcess(next->webView()).pid() != renderer.pid());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("renderer did not answer")));
        time->advance(qint64(DetailWebViewPool::kProbeBound * 1000) + 1);
        QTRY_VERIFY(!closed);
        QVERIFY(lanyu::test::waitFor([&] { return renderer.hasEnded(); }, 10000));
    }
};

LANYU_TEST(TestDetailPageBodyScripts)
#include "tst_detail_page_body_scripts.moc"
