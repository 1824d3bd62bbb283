#include "DetailActionsFixture.h"
#include "common/SpeechRate.h"
#include "common/SpeechUnavailable.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SpeechEngineProcess.h"
#include "platform/services/SpeechSynthesizer.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/detail/DetailListening.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailTopBar.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/QuietSpeechService.h"
#include "support/ServerRoundTrip.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <optional>

using lanyu::test::SpeechServiceStandIn;

namespace {

// The text of the failure HUD the page shows now, or none.
QString failureShown(DetailViewController *page)
{
    const auto *hud = page->view()->findChild<MRVTQCustomHUD *>();
    if (!hud || !hud->isVisible() || hud->type() != MRVTQCustomHUD::Failure)
        return QString();
    return hud->title()->text();
}

// The article's reading page, opened and loaded with the body given, and
// what its synthesizer (the real one, where the test lifted the double)
// reports.
struct ListeningPage : OpenPage
{
    explicit ListeningPage(const QString &body)
        : OpenPage((storeCompleteRow(kArticle, QStringLiteral("听新闻"), body), record(kArticle)))
        , loaded(openLoaded(*this))
        , speech(page->listening()->speechSynthesizer())
        , started(speech, &SpeechSynthesizer::started)
        , finished(speech, &SpeechSynthesizer::finished)
    {}
    // Check with QVERIFY.
    bool readsAloud() const { return loaded && qobject_cast<TextToSpeechSynthesizer *>(speech); }

    bool loaded;
    SpeechSynthesizer *speech;
    QSignalSpy started;
    QSignalSpy finished;
};

// The speech engine's program named for as long as this lives (empty: the
// built one).
class EngineProgram
{
public:
    explicit EngineProgram(const QString &path) { SpeechEngineProcess::setProgramPath(path); }
    ~EngineProgram() { SpeechEngineProcess::setProgramPath({}); }
    EngineProgram(const EngineProgram &) = delete;
    EngineProgram &operator=(const EngineProgram &) = delete;
};

} // namespace

// Listening to the article on the reading page, against the sample server
// with a recording synthesizer.
class TestDetailListening : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    QPointer<RecordingSpeechSynthesizer> m_speech;

    // The class's synthesizers: the recording double, kept in m_speech.
    SpeechSynthesizer::Factory recording()
    {
        return [this](QObject *parent) {
            m_speech = new RecordingSpeechSynthesizer(parent);
            return m_speech.data();
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startPageServer(m_control));
        SpeechSynthesizer::setFactory(recording());
    }
    void cleanupTestCase() { SpeechSynthesizer::setFactory({}); }
    void init() { QVERIFY(resetPageCase(m_control)); }

    // The rate follows the system version compared as text.
    void rateBySystemVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("rate");
        QTest::newRow("7.1") << QStringLiteral("7.1") << 0.15;
        QTest::newRow("8.0") << QStringLiteral("8.0") << 0.05;
        QTest::newRow("8.1") << QStringLiteral("8.1") << 0.05;
        QTest::newRow("9.3, the setting's default") << QStringLiteral("9.3") << 0.05;
    }
    void rateBySystemVersion()
    {
        QFETCH(QString, version);
        QFETCH(double, rate);
        QCOMPARE(SpeechRate::forSystemVersion(version), rate);
        // Both paces read at the same speed on the synthesizer's scale.
        QCOMPARE(SpeechRate::onSynthesizer(rate), 0.45);
    }

    // Start, pause, resume, the end, and a new start: points for each start.
    void listenPauseResumeAndRestart()
    {
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p><p>第二段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        QVERIFY(m_speech);
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));

        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QCOMPARE(m_speech->utterances.size(), 1);
        QCOMPARE(m_speech->utterances.at(0).text, QStringLiteral("第一段。第二段。"));
        QCOMPARE(m_speech->utterances.at(0).language, QStringLiteral("zh-TW"));
        QCOMPARE(m_speech->utterances.at(0).rate, SpeechRate::current());
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});

        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(m_speech->isPaused());
        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QCOMPARE(m_speech->calls, (QStringList{"speak", "pause", "continue"}));

        m_speech->finishUtterance();
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        tapOn(open, page->speakButton());
        QCOMPARE(m_speech->calls.last(), QStringLiteral("speak"));
        QCOMPARE(m_speech->utterances.size(), 2);
        // A resume earned nothing; the new start earns again.
        QTRY_COMPARE(awardsOf(m_control, 7).size(), 2);
    }

    // The end of listening: a text read to its end says nothing; one that
    // ended unread, the speech engine never having come up, says so in the
    // failure HUD. Either way the control is back at rest and the next press
    // starts anew; the points came as the reading began.
    void endOfListening_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<QStringList>("huds");
        QTest::newRow("read to its end") << false << QStringList();
        QTest::newRow("engine never came up") << true << QStringList{QStringLiteral("语音服务暂不可用")};
    }
    void endOfListening()
    {
        QFETCH(bool, unavailable);
        QFETCH(QStringList, huds);
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        HudLog shown(page->view());
        tapOn(open, page->speakButton());
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
        if (unavailable)
            m_speech->failUtterance();
        else
            m_speech->finishUtterance();
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(!page->listening()->isSpeaking());
        QCOMPARE(shown.texts, huds);
        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QCOMPARE(m_speech->calls, (QStringList{"speak", "speak"}));
    }

    // Through the real speech service: a pause holds the reading, and the
    // next press goes on with it: no new start, no second listening points.
    void resumeContinuesWithTheSpeechService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::RealSpeechService service(recording());
        QVERIFY(service.isQuiet());
        const QString body = lanyu::test::longSampleArticle(6, lanyu::test::SampleMarkup::Paragraphs);
        ListeningPage open(body);
        QVERIFY(open.readsAloud());

        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.started.size(), 1, 30000);
        tapOn(open, open.page->speakButton());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(open.speech->isPaused());
        tapOn(open, open.page->speakButton());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));
        QVERIFY(open.speech->isSpeaking());

        QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), 1, 60000);
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(open.started.size(), 1);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
    }

    // A speech service that takes the connection and never answers: the
    // page answers all along (a panel opens and closes), and once the
    // engine's deadline has passed the control is back at rest, the failure
    // HUD says the speech service is not there, the reason is logged, and no
    // points were asked, nothing having been read. The next press tries a
    // new engine, which waits as long, and earns nothing either. Going back
    // works.
    void silentSpeechServiceLeavesThePageUsable()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn silent(SpeechServiceStandIn::Behaviour::Silent, recording());
        QVERIFY(silent.isListening());
        ListeningPage open(QStringLiteral("<p>第一段。</p>"));
        QVERIFY(open.readsAloud());
        HudLog huds(open.page->view());
        lanyu::test::TestTime time; // the engine's deadline, the HUD and the panel's slides run on held time
        const qint64 deadline = qint64(TextToSpeechSynthesizer::engineDeadline() * 1000);

        tapOn(open, open.page->speakButton());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 30000);
        tapOn(open, open.page->buttonShare());
        ADVANCE_VERIFY(open.page->panels()->shareBackView() && open.page->panels()->shareBackView()->isVisible());
        tapOn(open, open.page->buttonShare());
        ADVANCE_VERIFY(open.page->panels()->shareBackView()->isHidden());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        // On to the deadline and no further: the steps above took held time
        // of their own, and the HUD it brings stays only a while.
        QVERIFY(time.advanceUntil([&] { return open.finished.size() == 1; }, deadline));
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(open.finished.size(), 1);
        QVERIFY(!open.speech->isSpeaking() && !open.speech->isPaused());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QCOMPARE(failureShown(open.page), QStringLiteral("语音服务暂不可用"));
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(awardsOf(m_control, 7), QList<qint64>{});

        huds.clear();
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 2, 30000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        QVERIFY(time.advanceUntil([&] { return open.finished.size() == 2; }, deadline));
        QVERIFY(open.speech->finishedUnavailable());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        // Before the round trip: the answer to the reading or sharing award
        // may come meanwhile, and its points toast takes the HUD's place.
        QCOMPARE(failureShown(open.page), QStringLiteral("语音服务暂不可用"));
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(awardsOf(m_control, 7), QList<qint64>{});

        tapOn(open, open.page->topBar()->backButton());
        ADVANCE_VERIFY(open.nav()->viewControllers().size() == 1 && !open.nav()->isInTransition());
    }

    // A speech service that drops the connection as the engine starts, or
    // at the engine's first rate query, takes the engine's process down
    // with it (the service's client dereferences the reply that never
    // came), never the app: the control is back at rest with the failure
    // HUD, and the next press, the service answering again, reads.
    void serviceDroppingTheConnection_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("logged");
        QTest::newRow("at the engine's start") << QByteArray("GET OUTPUT_MODULE") << "speech engine could not start";
        QTest::newRow("at the first rate query")
            << QByteArray("GET RATE") << "speech engine has gone|speech service has closed";
    }
    void serviceDroppingTheConnection()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        QFETCH(QByteArray, command);
        QFETCH(QString, logged);
        SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reads, recording());
        QVERIFY(service.isListening());
        service.dropAt(command);
        ListeningPage open(QStringLiteral("<p>第一段。</p>"));
        QVERIFY(open.readsAloud());
        HudLog huds(open.page->view());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), 1, 30000);
        QVERIFY(open.speech->finishedUnavailable());
        QVERIFY(service.commands().contains(command));
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});

        service.dropAt({});
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), 2, 30000);
        QVERIFY(!open.speech->finishedUnavailable());
        QCOMPARE(open.started.size(), 1);
        QCOMPARE(service.messages(), QByteArrayList{"第一段。"});
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
    }

    // A press that reads nothing earns nothing: with no speech service (its
    // address names nothing and none may be spawned), or with the speech
    // engine's program missing or not executable, every press, the first
    // too, ends unread with the failure HUD and asks no listening points, so
    // no points toast takes the HUD away before its time. Once speech can
    // be had, the press that reads earns the points as reading begins.
    void noPointsForAPressThatReadsNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no speech service") << QStringLiteral("no service");
        QTest::newRow("engine program missing") << QStringLiteral("missing");
        QTest::newRow("engine program not executable") << QStringLiteral("not executable");
    }
    void noPointsForAPressThatReadsNothing()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        QFETCH(QString, fault);
        const bool noService = fault == QLatin1String("no service");
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString program;
        if (fault == QLatin1String("missing")) {
            program = folder.filePath(QStringLiteral("lanyu-speech-engine"));
        } else if (fault == QLatin1String("not executable")) {
            program = folder.filePath(QStringLiteral("lanyu-speech-engine"));
            QVERIFY(QFile::copy(SpeechEngineProcess::programPath(), program));
            QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        std::optional<EngineProgram> engine(std::in_place, program);
        std::optional<SpeechServiceStandIn> service(
            std::in_place, noService ? SpeechServiceStandIn::Behaviour::Absent : SpeechServiceStandIn::Behaviour::Reads,
            recording());
        ListeningPage open(QStringLiteral("<p>第一段。</p>"));
        QVERIFY(open.readsAloud());
        // The points for reading the page, and their toast, come before the press.
        QTRY_COMPARE(awardsOf(m_control, 2), QList<qint64>{kArticle});
        QVERIFY(lanyu::test::serverRoundTrip());
        HudLog huds(open.page->view());
        lanyu::test::TestTime time; // the HUD's life runs on held time
        const qint64 hudLife = qint64(SpeechUnavailable::kHudSeconds * 1000);
        for (int press = 1; press <= 2; ++press) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine could not start")));
            tapOn(open, open.page->speakButton());
            QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), press, 30000);
            QVERIFY(open.speech->finishedUnavailable());
            QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
            QCOMPARE(huds.texts, QStringList(press, SpeechUnavailable::text()));
            // An award asked would have been answered, its toast shown, by now.
            QVERIFY(lanyu::test::serverRoundTrip());
            QVERIFY(lanyu::test::passTurn());
            QCOMPARE(awardsOf(m_control, 7), QList<qint64>{});
            time.advance(hudLife - 1);
            QCOMPARE(failureShown(open.page), SpeechUnavailable::text());
            ADVANCE_VERIFY(failureShown(open.page).isEmpty());
        }
        QCOMPARE(open.started.size(), 0);

        engine.reset();
        if (noService)
            service.emplace(SpeechServiceStandIn::Behaviour::Reads, recording());
        QVERIFY(service->isListening());
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), 3, 30000);
        QVERIFY(!open.speech->finishedUnavailable());
        QCOMPARE(open.started.size(), 1);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
        QCOMPARE(service->messages(), QByteArrayList{"第一段。"});
    }

    // The speech service stops in the middle of the article (a restart, a
    // crash): within a few seconds the control is back at rest with the
    // failure HUD. The next press starts a new engine, which spawns the
    // service anew and reads; its points come as the reading begins.
    void speechServiceStoppedMidArticle()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::RealSpeechService service(recording());
        QVERIFY(service.isQuiet());
        // A service an earlier test left may end on its idle timeout under
        // this test's engine: this one reads with a service of its own.
        service.stopService();
        const QString body = lanyu::test::longSampleArticle(6, lanyu::test::SampleMarkup::Paragraphs);
        ListeningPage open(body);
        QVERIFY(open.readsAloud());
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.started.size(), 1, 30000);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});

        HudLog huds(open.page->view());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service has closed")));
        QVERIFY(service.stopService());
        QTRY_COMPARE_WITH_TIMEOUT(open.finished.size(), 1, 10000);
        QVERIFY(open.speech->finishedUnavailable());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(!open.page->listening()->isSpeaking());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});

        tapOn(open, open.page->speakButton());
        QCOMPARE(open.page->speakLabel()->text(), QStringLiteral("暂停"));
        QTRY_COMPARE_WITH_TIMEOUT(open.started.size(), 2, 30000);
        QTRY_COMPARE(awardsOf(m_control, 7), (QList<qint64>{kArticle, kArticle}));
    }

    // Leaving the page, by a pop or with another page pushed over it,
    // silences it at once.
    void leavingSilences_data()
    {
        QTest::addColumn<bool>("pop");
        QTest::newRow("popped") << true;
        QTest::newRow("covered by another page") << false;
    }
    void leavingSilences()
    {
        QFETCH(bool, pop);
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        QPointer<RecordingSpeechSynthesizer> speech = m_speech;
        tapOn(open, open.page->speakButton());
        QVERIFY(speech->isSpeaking());
        if (pop)
            open.nav()->popViewController(false);
        else
            pushPage(open.nav(), record(kArticle));
        QVERIFY(!speech || !speech->isSpeaking());
        if (speech)
            QCOMPARE(speech->calls.last(), QStringLiteral("stop"));
    }

    // The app's end while the page reads aloud: the speech service is told
    // to cancel what it reads, and is handed nothing after. (Last of the
    // class: the application's loop has ended.)
    void appEndWhileReadingSilencesTheService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reading, recording());
        QVERIFY(service.isListening());
        ListeningPage open(QStringLiteral("<p>第一段。</p><p>第二段。</p>"));
        QVERIFY(open.readsAloud());
        tapOn(open, open.page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(open.started.size(), 1, 30000);
        QVERIFY(!service.cancelledLast());

        QCOMPARE(lanyu::test::runAndQuitTheLoop(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service.cancelledLast(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
        QCOMPARE(service.messages(), QByteArrayList{"第一段。"});
    }
};

LANYU_TEST(TestDetailListening)
#include "tst_detail_listening.moc"
