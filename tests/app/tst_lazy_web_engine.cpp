#include "app/AppDelegate.h"
#include "platform/core/Settings.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "support/ServerControl.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QTest>

using namespace lanyu::test;

// The app starts without the web engine: it is loaded with the first web
// view, never before the first frame.
class TestLazyWebEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What the dynamic loader maps before main() runs.
    void theReaderLinksNoWebEngine()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        QProcess reader;
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral(LANYU_READER_PATH), {});
        QVERIFY(reader.waitForFinished(30000));
        const QString listing = QString::fromLocal8Bit(reader.readAllStandardOutput());
        QVERIFY2(listing.contains(QLatin1String("libplatform")), qPrintable(listing));
        for (const char *library : {"WebEngine", "WebChannel", "Qt6Quick", "Qt6Qml", "lanyu-webengine"})
            QVERIFY2(!listing.contains(QLatin1String(library)), library);
    }

    // The start screen and the home tree with its first news page, in-process.
    void startUpMapsNoWebEngine()
    {
        if (WebView::engineStarted())
            QSKIP("a web view was made earlier in this process");
        ServerControl control;
        QVERIFY(control.start());
        Settings::shared().setValue(Settings::DataHost, control.server().hostAndPort());
        AppDelegate app;
        QVERIFY(app.didFinishLaunchingWithOptions({}));
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QTRY_VERIFY_WITH_TIMEOUT(app.centerStack(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!control.log(1021).isEmpty(), 20000);
        QTest::qWait(200);
        QVERIFY(!WebView::engineStarted());
        QVERIFY(!isMapped(QStringLiteral("libQt6WebEngineCore")));
        QVERIFY(!isMapped(QStringLiteral("lanyu-webengine")));
    }
};

LANYU_TEST(TestLazyWebEngine)
#include "tst_lazy_web_engine.moc"
