#include "WalkFixture.h"
#include "net/CheckVersionHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SpeechSynthesizer.h"
#include "reading/detail/DetailListening.h"
#include "support/AppServerFixture.h"
#include "support/HomeGuides.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace lanyu::test;
using namespace walk;

// The app's end while the reading page reads aloud, by the app's own path:
// SIGTERM (a session's end) closes the window, the application's loop ends
// and the app goes. The speech service is told to cancel what it reads and
// is handed nothing after, and the engine has ended with the app, so that
// nothing is heard once the app has gone.
class TestQuitWhileReading : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        Settings::shared().setValue(Settings::DataHost, m_control.server().hostAndPort());
        QVERIFY(m_control.freshReader());
        // No newcomer guide lies over the page.
        markHomeGuidesSeen();
        UserDefaults::standard().setInteger(CheckVersionHelper::createAppVersion().toLongLong(),
                                            DetailViewController::appearVersionKey());
    }

    void sigtermWhileReading()
    {
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reading);
        QVERIFY(service.isListening());
        // As a launch from a desktop has it, whatever this test was started with.
        std::signal(SIGTERM, SIG_DFL);
        AppDelegate app;
        app.setApplicationActiveOverride(false);
        app.quitOnSignals();
        DetailViewController *page = launchOnPushedArticle(app);
        QVERIFY(page);
        Window *window = app.window();
        SpeechSynthesizer *speech = page->listening()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        tapFree(page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        QVERIFY(!service.cancelledLast());

        // The application's loop runs as in the app; only the signal ends it.
        QTimer::singleShot(0, window, [] { std::raise(SIGTERM); });
        QTimer limit; // for a failure only
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        limit.start(60000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(service.cancelledLast(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(speechEngineProcesses(), 0, 10000);
        QCOMPARE(service.messages().size(), 1);
    }
};

LANYU_TEST(TestQuitWhileReading)
#include "tst_quit_while_reading.moc"
