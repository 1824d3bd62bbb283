#include "DetailActionsFixture.h"
#include "common/SpeechRate.h"
#include "net/CheckVersionHelper.h"
#include "net/TQSingleton.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SpeechSynthesizer.h"
#include "reading/NCSubMenuOperationBackGroundView.h"
#include "reading/detail/DetailListening.h"
#include "reading/detail/DetailPanels.h"
#include "reading/detail/DetailTopBar.h"
#include "store/UserInfo.h"
#include "store/VqDBManager.h"
#include "support/QuietSpeechService.h"
#include "support/ServerRoundTrip.h"
#include "support/SilentSpeechService.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextToSpeech>

#include <optional>

namespace {

// The text of the failure HUD the page shows now, or none.
QString failureShown(DetailViewController *page)
{
    const auto *hud = page->view()->findChild<MRVTQCustomHUD *>();
    if (!hud || !hud->isVisible() || hud->type() != MRVTQCustomHUD::Failure)
        return QString();
    return hud->title()->text();
}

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
    // starts anew; the points came with the press.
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
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), body);
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        SpeechSynthesizer *speech = page->listening()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);

        tapOn(open, page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QVERIFY(speech->isPaused());
        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QVERIFY(speech->isSpeaking());

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(started.size(), 1);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
    }

    // A speech service that takes the connection and never answers: the
    // page answers all along (a panel opens and closes), and once the
    // engine's deadline has passed the control is back at rest, the failure
    // HUD says the speech service is not there, the reason is logged, and
    // the points stay those of the press. While the service still hangs, a
    // press is known to read nothing: it ends at once and asks no points, so
    // no points toast takes the failure HUD away. Going back works.
    void silentSpeechServiceLeavesThePageUsable()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::SilentSpeechService silent(recording());
        QVERIFY(silent.isListening());
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        SpeechSynthesizer *speech = page->listening()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        HudLog huds(page->view());
        lanyu::test::TestTime time; // the engine's deadline, the HUD and the panel's slides run on held time

        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QTRY_COMPARE(silent.connections(), 1);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
        tapOn(open, page->buttonShare());
        ADVANCE_VERIFY(page->panels()->shareBackView() && page->panels()->shareBackView()->isVisible());
        tapOn(open, page->buttonShare());
        ADVANCE_VERIFY(page->panels()->shareBackView()->isHidden());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        // On to the deadline and no further: the steps above took held time
        // of their own, and the HUD it brings stays only a while.
        QVERIFY(time.advanceUntil([&] { return finished.size() == 1; },
                                  qint64(TextToSpeechSynthesizer::engineDeadline() * 1000)));
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!speech->isSpeaking() && !speech->isPaused());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QCOMPARE(failureShown(page), QStringLiteral("语音服务暂不可用"));
        QCOMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});

        huds.clear();
        tapOn(open, page->speakButton());
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(speech->finishedUnavailable());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
        QCOMPARE(failureShown(page), QStringLiteral("语音服务暂不可用"));

        tapOn(open, page->topBar()->backButton());
        ADVANCE_VERIFY(open.nav()->viewControllers().size() == 1 && !open.nav()->isInTransition());
    }

    // The speech service goes away after the page has read (a restart or an
    // upgrade of it): the next press says nothing on the closed connection
    // and is known to read nothing: the control back at rest, the failure
    // HUD, no points. The press after starts a new engine, which spawns the
    // service anew and reads, for points again.
    void speechServiceGoneAfterReading()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::RealSpeechService service(recording());
        QVERIFY(service.isQuiet());
        // A service an earlier test left may end on its idle timeout under
        // this test's engine: this one reads with a service of its own.
        service.stopService();
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        SpeechSynthesizer *speech = page->listening()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        tapOn(open, page->speakButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(started.size(), 1);
        QTRY_COMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});

        QVERIFY(service.stopService());
        HudLog huds(page->view());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service has closed")));
        tapOn(open, page->speakButton());
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(speech->finishedUnavailable());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(awardsOf(m_control, 7), QList<qint64>{kArticle});
        QCOMPARE(failureShown(page), QStringLiteral("语音服务暂不可用"));

        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        QVERIFY(!speech->finishedUnavailable());
        QCOMPARE(started.size(), 2);
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QTRY_COMPARE(awardsOf(m_control, 7), (QList<qint64>{kArticle, kArticle}));
    }

    // The speech service goes away while the page's engine starts: the
    // control is back at rest with the failure HUD, and once a service
    // answers, the next tap reads the article.
    void engineTriedAgainAtTheNextTap()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        std::optional<lanyu::test::SilentSpeechService> silent(std::in_place, recording());
        QVERIFY(silent->isListening());
        storeCompleteRow(kArticle, QStringLiteral("听新闻"), QStringLiteral("<p>第一段。</p>"));
        OpenPage open(record(kArticle));
        QVERIFY(openLoaded(open));
        DetailViewController *page = open.page;
        SpeechSynthesizer *speech = page->listening()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        HudLog huds(page->view());

        tapOn(open, page->speakButton());
        QTRY_COMPARE(silent->connections(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine could not start")));
        silent.reset();
        QTRY_COMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});

        const lanyu::test::RealSpeechService service(recording());
        QVERIFY(service.isQuiet());
        tapOn(open, page->speakButton());
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("暂停"));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QCOMPARE(page->speakLabel()->text(), QStringLiteral("收听"));
        QCOMPARE(huds.texts.size(), 1); // read to its end: nothing more said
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
};

LANYU_TEST(TestDetailListening)
#include "tst_detail_listening.moc"
