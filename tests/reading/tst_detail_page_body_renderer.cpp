#include "DetailPageFixture.h"
#include "support/RendererProcess.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <csignal>
#include <future>

// The reading page when the web engine's renderer process under it ends
// (killed, crashed, out of memory): a page never stays blank for good, and a
// view whose renderer has ended never serves an article.
class TestDetailPageBodyRenderer : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startPageTests(m_control)); }
    void init() { QVERIFY(m_control.reset()); }

    // The renderer under an open page ends, its body shown or its document
    // still being parsed: the view goes, the page shows its failure state
    // (the load's bound runs no more), and the log names the renderer's end.
    // A tap asks again, and the article shows in a fresh view with a
    // renderer of its own.
    void anEndedRendererShowsTheFailureState_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("shown");
        QTest::newRow("killed") << int(SIGKILL) << QStringLiteral("killed") << true;
        QTest::newRow("crashed") << int(SIGSEGV) << QStringLiteral("crashed") << true;
        QTest::newRow("killed while parsing") << int(SIGKILL) << QStringLiteral("killed") << false;
    }
    void anEndedRendererShowsTheFailureState()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, named);
        QFETCH(bool, shown);
        // The parser waits for a script the server answers long after the
        // test, the first time it is asked for.
        QVERIFY(m_control.fault({{"kind", "delay"}, {"path", "/late.js"}, {"delayMs", 120000}}));
        const QString late =
            QStringLiteral("<script src='http://%1/late.js'></script>").arg(m_control.server().hostAndPort());
        storeCompleteRow(9600, QStringLiteral("渲染"),
                         QStringLiteral("<title>begun</title><p id='text'>渲染正文</p>") +
                             (shown ? QString() : late + QStringLiteral("<p>后半</p>")));
        lanyu::test::TestTime time; // the load's bound holds still
        OpenPage open(record(9600));
        if (shown) {
            QVERIFY(open.waitForLoad());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(open.page->webView()->title(), QStringLiteral("begun"), kLoadTimeout);
            QVERIFY(
                lanyu::test::waitFor([&] { return requested(m_control, QStringLiteral("/late.js")); }, kLoadTimeout));
        }
        const QPointer<WebView> ended = open.page->webView();
        const lanyu::test::RendererProcess renderer(ended);
        QVERIFY(renderer.isKnown());

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("renderer ended, %1").arg(named)));
        QVERIFY(renderer.sendSignal(signalNumber));
        QVERIFY(lanyu::test::waitFor([&] { return open.showsEmptyState(); }, kLoadTimeout));
        QVERIFY(!open.page->activityIndicator()->isVisible());
        QTRY_VERIFY(!ended);
        WebView *fresh = open.page->webView();
        QVERIFY(fresh);
        QCOMPARE(fresh->delegate(), open.page.data());
        time.advance(qint64(DetailBodyView::kLoadBound * 1000) + 1);
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(open.page->webView(), fresh);

        // The tap asks the server for the body.
        QVERIFY(answerNextBody(m_control, QStringLiteral("渲染"), QStringLiteral("渲染"),
                               QStringLiteral("<p id='text'>渲染正文</p>")));
        QVERIFY(lanyu::test::click(open.page->noContentView()));
        QVERIFY(!open.page->noContentView()->isVisible());
        QVERIFY(lanyu::test::waitFor([&] { return !open.page->activityIndicator()->isVisible(); }, kLoadTimeout));
        QVERIFY(!open.showsEmptyState());
        QCOMPARE(open.script(QStringLiteral("document.getElementById('text').textContent")).toString(),
                 QStringLiteral("渲染正文"));
        QCOMPARE(open.page->webView(), fresh);
        QVERIFY(lanyu::test::RendererProcess(fresh).pid() != renderer.pid());
        // Shown where the old view was, not only loaded.
        QVERIFY(fresh->isVisible());
        QVERIFY(fresh->height() > 1);
    }

    // A page whose view's renderer ends before the body is given to it (the
    // stored row still being read) shows the body in a fresh view as ever,
    // with no failure state.
    void aRendererEndedBeforeTheBodyLeavesNoFailure()
    {
        storeCompleteRow(9601, QStringLiteral("前一篇"), QStringLiteral("<p>前一篇正文。</p>"));
        storeCompleteRow(9602, QStringLiteral("渲染"), QStringLiteral("<p>渲染正文。</p>"));
        OpenPage open(record(9601));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> taken = open.closeToSpare();
        QVERIFY(taken);

        // The store answers the next page's lookup only once let go.
        std::promise<void> letGo;
        std::shared_future<void> gate = letGo.get_future().share();
        VqDBManager::defaultDBManager()->dbQueue()->inDatabaseAsync(
            [gate](SqliteDatabase &) { gate.wait_for(std::chrono::minutes(2)); });
        const QPointer<DetailViewController> next = pushPage(open.nav(), record(9602));
        QCOMPARE(next->webView(), taken.data());
        const lanyu::test::RendererProcess renderer(taken);
        QVERIFY(renderer.isKnown());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("renderer ended before its body")));
        QVERIFY(renderer.sendSignal(SIGKILL));
        const bool replaced = lanyu::test::waitFor([&] { return !taken; }, kLoadTimeout);
        letGo.set_value();
        QVERIFY(replaced);

        QVERIFY(showsFirstParagraph(next, QStringLiteral("渲染正文。")));
        QVERIFY(!next->noContentView() || !next->noContentView()->isVisible());
        QCOMPARE(next->webView()->delegate(), next.data());
    }

    // A closed page's view that waits for the next article, its renderer
    // having answered, and whose renderer then ends, goes: the next article
    // shows its text in a fresh view with a renderer of its own.
    void aWaitingViewWhoseRendererEndedServesNoNextArticle()
    {
        storeCompleteRow(9603, QStringLiteral("前一篇"), QStringLiteral("<p>前一篇正文。</p>"));
        storeCompleteRow(9604, QStringLiteral("下一篇"), QStringLiteral("<p>下一篇正文。</p>"));
        OpenPage open(record(9603));
        QVERIFY(open.waitForLoad());
        const QPointer<WebView> closed = open.closeToSpare();
        QVERIFY(closed);
        const lanyu::test::RendererProcess renderer(closed);
        QVERIFY(renderer.isKnown());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("waiting web view's renderer ended")));
        QVERIFY(renderer.sendSignal(SIGKILL));
        QVERIFY(lanyu::test::waitFor([&] { return renderer.hasEnded(); }, kLoadTimeout));
        QVERIFY(lanyu::test::waitFor([&] { return !closed; }, kLoadTimeout));

        const QPointer<DetailViewController> next = pushPage(open.nav(), record(9604));
        QVERIFY(showsFirstParagraph(next, QStringLiteral("下一篇正文。")));
        QVERIFY(lanyu::test::RendererProcess(next->webView()).pid() != renderer.pid());
    }
};

LANYU_TEST(TestDetailPageBodyRenderer)
#include "tst_detail_page_body_renderer.moc"
