/*
 * Loads inline HTML into an offscreen web view and reads a script's result back. The loadFinished
 * handler sets flags that waitFor polls. Then runJavaScript's callback hands back the heading's
 * text joined with the product 6 * 7.
 */
#include "support/ScreenDriver.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

// The web engine runs offscreen (as root too): a page loads and a script's
// result comes back.
class TestWebEngineOffscreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsHtmlAndReturnsAScriptResult()
    {
        QWebEngineView view;
        view.resize(375, 300);
        bool loaded = false;
        bool ok = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
            loaded = true;
            ok = success;
        });
        view.setHtml("<html><body><h1 id='t'>澜屿晨报</h1></body></html>", QUrl("http://localhost/"));
        view.show();
        // The load gets up to 60 seconds and the script up to 30; if either flag stays false, the
        // test fails there.
        QVERIFY(lanyu::test::waitFor([&] { return loaded; }, 60000));
        QVERIFY(ok);

        QVariant result;
        bool done = false;
        view.page()->runJavaScript("document.getElementById('t').textContent + ':' + (6 * 7)",
                                   [&](const QVariant &value) {
                                       result = value;
                                       done = true;
                                   });
        QVERIFY(lanyu::test::waitFor([&] { return done; }, 30000));
        // The 42 can only come from evaluating 6 * 7, so the text shows the script ran against the
        // loaded page.
        QCOMPARE(result.toString(), QStringLiteral("澜屿晨报:42"));
    }
};

LANYU_TEST(TestWebEngineOffscreen)
#include "tst_webengine.moc"
