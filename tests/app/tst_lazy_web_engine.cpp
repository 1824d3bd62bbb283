#include "app/AppDelegate.h"
#include "platform/core/Settings.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "support/ServerControl.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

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

    // Chromium's sandbox ends a process run as root: the reader then opens its
    // reading page without the engine rather than going down with it.
    void rootWithTheSandboxOnShowsNoPagesButRuns()
    {
        if (geteuid() != 0)
            QSKIP("needs root");
        ServerControl control;
        QVERIFY(control.start());
        QTemporaryDir home;
        const QString payload = home.filePath(QStringLiteral("article.json"));
        QFile file(payload);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"msg_type":"4","article_id":"3000006001"})");
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        QProcess reader;
        reader.setProcessEnvironment(env);
        reader.setProcessChannelMode(QProcess::MergedChannels);
        const QString host = control.server().hostAndPort();
        reader.start(QStringLiteral(LANYU_READER_PATH),
                     {QStringLiteral("--push"), payload, QStringLiteral("--home"), home.path(),
                      QStringLiteral("--app-host"), host, QStringLiteral("--data-host"), host});
        QByteArray output;
        // The reading page asks for its article and makes its web view.
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += reader.readAll();
                return output.contains("sandbox does not run as root") || reader.state() == QProcess::NotRunning;
            },
            30000));
        QVERIFY2(output.contains("sandbox does not run as root"), output.constData());
        QTest::qWait(1000);
        QCOMPARE(reader.state(), QProcess::Running);
        QVERIFY(!control.log(1023).isEmpty());
        reader.kill();
        reader.waitForFinished(10000);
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
