#include "WebViewTestSupport.h"

#include "platform/widgets/WebView.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QTest>

using lanyu::test::isMapped;

// The web engine is a module of its own: nothing of it is mapped before the
// first web view, which loads it and works as any other.
class TestWebEngineModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFirstWebViewLoadsTheEngine()
    {
        if (WebView::engineStarted())
            QSKIP("a web view was made earlier in this process");
        QVERIFY(isMapped(QStringLiteral("libplatform")));
        for (const char *library :
             {"libQt6WebEngineCore", "libQt6WebEngineWidgets", "libQt6WebChannel", "lanyu-webengine"})
            QVERIFY2(!isMapped(QLatin1String(library)), library);
        QVERIFY(!WebView::engineProfile());

        WebView view;
        QVERIFY(WebView::engineStarted());
        QVERIFY(WebView::engineProfile());
        QVERIFY(isMapped(QStringLiteral("lanyu-webengine")));
        QVERIFY(isMapped(QStringLiteral("libQt6WebEngineCore")));

        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        view.resize(375, 300);
        view.show();
        QVERIFY(loadAndWait(view, delegate, [&] { view.loadHTMLString("<p id='p'>澜屿</p>"); }));
        QCOMPARE(evaluate(view, "document.getElementById('p').textContent + (6 * 7)"), QVariant("澜屿42"));
    }
};

LANYU_TEST(TestWebEngineModule)
#include "tst_web_engine_module.moc"
