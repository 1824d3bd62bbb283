#include "app/AppDelegate.h"
#include "platform/core/Settings.h"
#include "platform/services/AudioPlayer.h"
#include "platform/services/AudioRecorder.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "support/BuildPaths.h"
#include "support/ServerControl.h"
#include "support/ServerRoundTrip.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/theme/ThemePackage.h"
#include "util/HtmlParser.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace lanyu::test;

namespace {

// The libraries of the modules loaded on first use, as their files are named.
const char *const kModuleLibraries[] = {"libqt6keychain", "libxml2", "libminizip", "libavformat",
                                        "liblanyu-audiodevices"};
// The speech libraries, which only the speech engine's own process loads:
// the service's client takes its process down when the service goes away
// at the wrong moment.
const char *const kSpeechEngineLibraries[] = {"libQt6TextToSpeech", "libspeechd"};
// Libraries of modules that this test program links itself (its audio
// server helper uses Qt Multimedia), so only the reader's own list shows
// that they are not linked.
const char *const kReaderOnlyModuleLibraries[] = {"libQt6Multimedia", "libpulse"};

QSet<QByteArray> environmentNames()
{
    QSet<QByteArray> names;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        names.insert(variable.left(variable.indexOf('=')));
    }
    return names;
}

} // namespace

// The app starts without the web engine: it is loaded with the first web
// view, never before the first frame. So are the credential store, the HTML
// parser, the theme package's unzip, the voice notes' codec and their
// devices, with their first use. Speech never loads in the app's process:
// its engine runs in a process of its own.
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
        reader.start(paths::reader(), {});
        QVERIFY(reader.waitForFinished(30000));
        const QString listing = QString::fromLocal8Bit(reader.readAllStandardOutput());
        QVERIFY2(listing.contains(QLatin1String("libplatform")), qPrintable(listing));
        for (const char *library : {"WebEngine", "WebChannel", "Qt6Quick", "Qt6Qml", "lanyu-webengine"})
            QVERIFY2(!listing.contains(QLatin1String(library)), library);
        for (const char *library : kModuleLibraries)
            QVERIFY2(!listing.contains(QLatin1String(library)), library);
        for (const char *library : kSpeechEngineLibraries)
            QVERIFY2(!listing.contains(QLatin1String(library)), library);
        for (const char *library : kReaderOnlyModuleLibraries)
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
        reader.start(paths::reader(), {QStringLiteral("--push"), payload, QStringLiteral("--home"), home.path(),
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
        // It goes on past the warning: the reading page asks for its article.
        QTRY_VERIFY_WITH_TIMEOUT(!control.log(1023).isEmpty(), 20000);
        QCOMPARE(reader.state(), QProcess::Running);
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
        QVERIFY(lanyu::test::serverRoundTrip()); // the news page's answer was handled
        QVERIFY(!WebView::engineStarted());
        QVERIFY(!isMapped(QStringLiteral("libQt6WebEngineCore")));
        QVERIFY(!isMapped(QStringLiteral("lanyu-webengine")));
        for (const char *library : kModuleLibraries)
            QVERIFY2(!isMapped(QLatin1String(library)), library);
        for (const char *library : kSpeechEngineLibraries)
            QVERIFY2(!isMapped(QLatin1String(library)), library);
    }

    // The engine's start adds no variable to the environment: by then other
    // threads call getenv() (libjpeg does, for every picture decoded), and
    // a variable added moves the table they read. What it sets is there
    // from the process's start.
    void webEngineStartAddsNothingToTheEnvironment()
    {
        if (WebView::engineStarted())
            QSKIP("a web view was made earlier in this process");
        const QSet<QByteArray> before = environmentNames();
        WebView view;
        QSignalSpy started(&view, &WebView::documentStarted);
        view.loadHTMLString(QStringLiteral("<p>澜屿</p>"), QUrl());
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 30000); // the engine has started and shows the page
        const QSet<QByteArray> added = environmentNames() - before;
        QVERIFY2(added.isEmpty(), added.values().join(' ').constData());
    }

    // Each module comes with the first use of what it serves, and serves it.
    // (Last: what it loads stays for the rest of the process.)
    void firstUseLoadsEachModule()
    {
        QCOMPARE(HtmlParser::parserImgSrc(QStringLiteral("<p><img src='a.jpg'><img src=''></p>")),
                 QStringList{QStringLiteral("a.jpg")});
        QVERIFY(isMapped(QStringLiteral("libxml2")));

        QTemporaryDir folder;
        QVERIFY(ThemePackage::unpack(QStringLiteral(":/theme.zip"), folder.path()));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("1/themeConfig.txt"))));
        QVERIFY(isMapped(QStringLiteral("libminizip")));

        QCOMPARE(AudioPlayer::durationOf(folder.filePath(QStringLiteral("no-such-note.caf"))), 0.0);
        QVERIFY(isMapped(QStringLiteral("libavformat")));
        QVERIFY(!isMapped(QStringLiteral("liblanyu-audiodevices"))); // reading a header needs no device

        // A recorder is made at the press of the talk button; it has no take yet.
        AudioRecorder recorder(folder.filePath(QStringLiteral("note.caf")), AudioRecordSettings());
        QVERIFY(!recorder.isRecording());
        QCOMPARE(recorder.currentTime(), 0.0);
        QVERIFY(isMapped(QStringLiteral("liblanyu-audiodevices")));

        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanyu-test-bus");
        const CredentialStore::Result read =
            KeychainCredentialStore(QStringLiteral("lanyu-reader-test")).readSecret(QStringLiteral("systemPwd"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QCOMPARE(read.status, CredentialStore::Status::NoService);
        QVERIFY(read.errorText.contains(QLatin1String("no keyring service")));
        QVERIFY(isMapped(QStringLiteral("libqt6keychain")));

        // Read through speech-dispatcher's client (a stand-in service
        // answering it), in the engine's process.
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reads);
        QVERIFY(service.isListening());
        TextToSpeechSynthesizer speech(nullptr, QStringLiteral("speechd"));
        QSignalSpy finished(&speech, &SpeechSynthesizer::finished);
        speech.speak(QStringLiteral("澜屿。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(!speech.finishedUnavailable());
        QCOMPARE(service.messages(), QByteArrayList{"澜屿。"});
        for (const char *library : kSpeechEngineLibraries)
            QVERIFY2(!isMapped(QLatin1String(library)), library);
    }
};

LANYU_TEST(TestLazyWebEngine)
#include "tst_lazy_web_engine.moc"
