#include "LocalPageServer.h"
#include "WebViewTestSupport.h"

#include "platform/core/Sandbox.h"
#include "platform/widgets/WebEngineBackend.h"
#include "platform/widgets/WebView.h"
#include "support/OwnDisplay.h"
#include "support/TestRegistry.h"

#include <QDirIterator>
#include <QTest>

using lanyu::test::OwnDisplay;

namespace {

// The files below a folder, by path relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size()));
    return files;
}

} // namespace

// What the web engine keeps on disk stays in the app's home (the test's home
// points the user's data and cache folders elsewhere, into the test's own).
class TestWebEngineStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingOutsideTheHome_data()
    {
        QTest::addColumn<bool>("onDisplay");
        QTest::newRow("offscreen") << false;
        QTest::newRow("X display") << true;
    }
    void nothingOutsideTheHome()
    {
        QFETCH(bool, onDisplay);
        if (onDisplay)
            LANYU_ON_OWN_DISPLAY();
        else if (OwnDisplay::isShown())
            QSKIP("the offscreen case runs offscreen");
        if (WebView::engineStarted())
            QSKIP("a web view was made earlier in this process");
        const QString home = Sandbox::homeDirectory();
        const QStringList outside = {qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CACHE_HOME")};
        for (const QString &folder : outside)
            QVERIFY(!folder.isEmpty() && !folder.startsWith(home));

        LocalPageServer server;
        server.setPage("/", "<body style='margin:0;background:#fff'><div style='height:100px;background:#c00'></div>"
                            "<script>localStorage.setItem('k', 'v');</script></body>");
        WebView view;
        view.resize(375, 600);
        view.show();
        RecordingWebDelegate delegate;
        view.setDelegate(&delegate);
        QVERIFY(loadAndWait(view, delegate, [&] {
            // As the app's web pages load: the HTTP cache emptied first.
            WebView::engineProfile()->clearHttpCache();
            view.loadRequest(server.url("/"));
        }));
        QCOMPARE(evaluate(view, "localStorage.getItem('k')").toString(), QStringLiteral("v"));
        // Drawn: the graphics the drawing needed are made (and kept, where they are kept).
        QVERIFY(lanyu::test::waitFor([&] { return view.grab().toImage().pixelColor(10, 10) == QColor(0xcc, 0, 0); },
                                     20000));
        for (const QString &folder : outside)
            QCOMPARE(filesBelow(folder).join(QLatin1Char(' ')), QString());
    }
};

LANYU_TEST(TestWebEngineStorage)
#include "tst_web_engine_storage.moc"
