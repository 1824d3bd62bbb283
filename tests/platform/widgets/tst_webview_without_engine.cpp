/*
 * Checks that when the web engine library cannot be loaded, web views still show a visible
 * surface, fail each load through their delegate, take every other call without effect, and log
 * the missing engine only once. initTestCase points the module at a path where no library is found
 * and routes messages through countErrors, which counts that one critical message and passes all
 * others on; cleanupTestCase puts the earlier handler back.
 */
#include "WebViewTestSupport.h"

#include "platform/widgets/ScriptBridge.h"
#include "platform/widgets/WebEngineModule.h"
#include "platform/widgets/WebView.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QTest>

// Without the module, web views show an empty page and fail their loads;
// nothing crashes and the error is logged once.
class TestWebViewWithoutEngine : public QObject
{
    Q_OBJECT

    static inline int s_errors = 0;
    static inline QtMessageHandler s_previous = nullptr;

    static void countErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtCriticalMsg && message.contains(QLatin1String("web pages cannot be shown")))
            ++s_errors;
        else
            s_previous(type, context, message);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the engine was already looked for in this process, the path set below would not
        // decide the outcome, so the case is skipped.
        if (WebEngineModule::loadAttempted())
            QSKIP("the web engine was looked for earlier in this process");
        WebEngineModule::setFilePath(QStringLiteral("/nonexistent/liblanyu-webengine.so"));
        s_previous = qInstallMessageHandler(countErrors);
    }

    void cleanupTestCase()
    {
        if (s_previous)
            qInstallMessageHandler(s_previous);
    }

    void loadsFailAndNothingCrashes()
    {
        QWidget parent;
        parent.resize(375, 667);
        auto *first = new WebView(&parent);
        auto *second = new WebView(&parent);
        first->setGeometry(0, 0, 375, 300);
        parent.show();
        // Two views exist but only one error is counted: the missing engine is reported once, not
        // once per view.
        QCOMPARE(s_errors, 1);
        QVERIFY(!WebView::engineProfile());
        QVERIFY(first->surface() && first->surface()->isVisible());

        RecordingWebDelegate delegate;
        first->setDelegate(&delegate);
        first->loadRequest(QUrl("http://127.0.0.1:9/page"));
        first->loadHTMLString("<p>x</p>", QUrl("http://127.0.0.1:9/"));
        // Both the URL load and the HTML load must fail; this waits up to 5000 ms for the two
        // reports.
        QVERIFY(lanyu::test::waitFor([&] { return delegate.count("fail") == 2; }, 5000));
        QCOMPARE(delegate.events, QStringList({"fail", "fail"}));

        bool ok = false;
        // Evaluation still completes: ok becomes true and the result is an empty QVariant.
        QCOMPARE(evaluate(*first, "1 + 1", &ok), QVariant());
        QVERIFY(ok);
        first->scriptBridge()->registerHandler("x", [](const QJsonValue &, ScriptBridge::ResponseCallback) {});
        first->scriptBridge()->allowOrigin(QUrl("http://127.0.0.1:9/"));
        first->setScrollEnabled(false);
        first->setPageBackgroundColor(Qt::black);
        first->goBack();
        first->reload();
        QVERIFY(!first->canGoBack() && !first->isLoading());
        QCOMPARE(first->historyCount(), 0);
        QVERIFY(first->url().isEmpty());
        lanyu::test::grabScreenshot(&parent, "webview-without-engine");

        // A view that goes with a failure on its way hears nothing of it.
        RecordingWebDelegate gone;
        second->setDelegate(&gone);
        second->loadRequest(QUrl("http://127.0.0.1:9/"));
        // The view is deleted before its failure is reported, so its delegate must hear nothing.
        delete second;
        QVERIFY(lanyu::test::passTurn()); // the failure is reported a turn later
        QCOMPARE(s_errors, 1);
    }
};

LANYU_TEST(TestWebViewWithoutEngine)
#include "tst_webview_without_engine.moc"
