/*
 * Drives the shared news player against the sample app server, using a recording speech double
 * that SpeechSynthesizer's factory creates for each article. Every double writes what it is asked
 * to speak into one list that the cases compare. initTestCase starts the server with its store and
 * installs the factory. init resets the reader, stops whatever synthesizer the previous case left
 * running, clears the log, and gives the player a fresh button on channel 1, because the player is
 * a singleton that outlives every case. The cases cover button state, markup stripping, fetching
 * bodies with 1023, pause and resume, channel changes, failed fetches, the 1207 award, and runs
 * through a real speech service.
 */
#include "common/HPNewsPlayer.h"
#include "common/SpeechRate.h"
#include "net/CheckVersionHelper.h"
#include "net/TessioBaseDataController.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/SpeechSynthesizer.h"
#include "store/ArticlesHelper.h"
#include "store/ImageCacheHelper.h"
#include "support/AppServerFixture.h"
#include "support/QuietSpeechService.h"
#include "support/ServerRoundTrip.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

namespace {

// A complete stored article: spoken without asking the server.
ArticlesPtr completeArticle(qint64 id, const QString &html)
{
    ArticlesPtr a = Articles::create();
    a->id = id;
    a->articleId = id;
    a->title = QStringLiteral("标题%1").arg(id);
    a->sourceName = QStringLiteral("澜屿晨报");
    a->html = html;
    // A publish time is part of what makes a row count as complete.
    // rowWithoutPublishIsFetchedEvenWithABody shows that a row with body, title and source but no
    // publish time is still fetched.
    a->publish = QDateTime::currentDateTime();
    return a;
}

// An article the sample server has (channel 1, first rows), known only by id.
ArticlesPtr serverArticle(int row)
{
    ArticlesPtr a = Articles::create();
    // Row 0 gives 3000000000 + 1000 + 0 + 1 = 3000001001, which is above the 32-bit range, so the
    // sum starts from a qint64 literal.
    a->id = 3000000000LL + 1000 + row + 1;
    a->articleId = a->id;
    // Channel 1 matches the channel init gives the player, and it is the value
    // readsTheQueueFetchingWhatIsMissing expects in the fetch request's "channel" field.
    a->channelId = 1;
    return a;
}

// The recording double that also keeps every text in one list, since the
// player replaces its synthesizer for each article.
class LoggingSynthesizer : public RecordingSpeechSynthesizer
{
public:
    LoggingSynthesizer(QStringList *log, QObject *parent)
        : RecordingSpeechSynthesizer(parent)
        , m_log(log)
    {}
    void speak(const QString &text, const QString &language, double rate) override
    {
        // The text is logged before the base class records it, so the shared list holds everything
        // spoken across all the synthesizers the player goes through.
        m_log->append(text);
        RecordingSpeechSynthesizer::speak(text, language, rate);
    }

private:
    // This is not owned: it points at the test's m_spoken, which every synthesizer made by the
    // factory writes into.
    QStringList *m_log;
};

Channels channel(int id)
{
    Channels c;
    c.id = id;
    return c;
}

} // namespace

// The news player with the recording speech double and the sample server.
class TestNewsPlayer : public QObject
{
    Q_OBJECT
    AppServerFixture m_control;
    // The single log every LoggingSynthesizer appends to; init empties it before each case.
    QStringList m_spoken;
    // The test owns the button; init replaces it and hands the raw pointer to the player through
    // setPlayItem.
    std::unique_ptr<QPushButton> m_button;

    HPNewsPlayer *player() { return HPNewsPlayer::shareNewsPlayer(); }
    RecordingSpeechSynthesizer *current()
    {
        // qobject_cast yields null when there is no synthesizer yet or when it is not the
        // recording double, such as the TextToSpeechSynthesizer made through the real speech
        // service.
        return qobject_cast<RecordingSpeechSynthesizer *>(player()->speechSynthesizer());
    }
    QStringList spoken() const { return m_spoken; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_control.startWithStore());
        // The factory captures this and m_spoken's address; cleanupTestCase clears it so no later
        // synthesizer is made with this log.
        SpeechSynthesizer::setFactory([this](QObject *parent) { return new LoggingSynthesizer(&m_spoken, parent); });
    }
    void cleanupTestCase() { SpeechSynthesizer::setFactory({}); }
    void init()
    {
        QVERIFY(m_control.freshReader());
        // Stops speech left over from the previous case, so a finished or running utterance cannot
        // add to the freshly cleared log.
        if (current())
            current()->stop();
        m_spoken.clear();
        m_button = std::make_unique<QPushButton>();
        player()->setPlayItem(m_button.get());
        // Channel 1 is set again on each case, so channelChangeStopsSpeechAQueueDoesNot's switch
        // to channel 2 does not carry into the next case.
        player()->setChannel(channel(1));
    }

    void emptyQueueDisablesTheButton()
    {
        // An empty queue makes the button ignore the mouse and leaves the player unselected; a
        // one-article queue re-enables it with the index at 0.
        player()->setNewsArray(std::make_shared<ArticlesList>());
        QVERIFY(m_button->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!player()->isSelected());
        player()->setNewsArray(std::make_shared<ArticlesList>(ArticlesList{completeArticle(1, "x")}));
        QVERIFY(!m_button->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(player()->currentIndex(), 0);
    }

    void spokenTextDropsTagsAndThreeEntitiesOnly()
    {
        // Tags go, and the three entities &ldquo;, &rdquo; and &nbsp; are dropped outright rather
        // than turned into characters. &amp; and &mdash; come through as literal text, so the
        // input yields exactly 甲乙丙&amp;丁&mdash;.
        QCOMPARE(HPNewsPlayer::spokenText(QStringLiteral("<p>&ldquo;甲&rdquo;&nbsp;乙</p><br/>丙&amp;丁&mdash;")),
                 QStringLiteral("甲乙丙&amp;丁&mdash;"));
    }

    void readsTheQueueFetchingWhatIsMissing()
    {
        auto queue = std::make_shared<ArticlesList>(
            ArticlesList{completeArticle(11, QStringLiteral("<p>第一篇</p>")), serverArticle(0)});
        ArticlesHelper().addArticlesList(ArticlesList{queue->at(1)}); // the list's rows are stored rows
        player()->setNewsArray(queue);

        // A real mouse click is used here, so this also checks that a non-empty queue left the
        // button accepting mouse events.
        QTest::mouseClick(m_button.get(), Qt::LeftButton);
        QVERIFY(player()->isSelected());
        QVERIFY(m_button->isChecked());
        QCOMPARE(spoken(), QStringList{QStringLiteral("第一篇")});
        QCOMPARE(current()->utterances.first().language, QStringLiteral("zh-TW"));
        // The rate handed to the synthesizer is the player's kSpeechRate after conversion by
        // SpeechRate::onSynthesizer, not the raw constant.
        QCOMPARE(current()->utterances.first().rate, SpeechRate::onSynthesizer(HPNewsPlayer::kSpeechRate));

        // The second row has no body: fetched with 1023, stored, then spoken.
        current()->finishUtterance();
        // Row 1 has no body, so its speech waits for the 1023 answer; polling allows up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(spoken().size(), 2, 10000);
        const ArticlesPtr second = queue->at(1);
        // `second` is taken from the queue after the fetch, so the fetched body was written into
        // the queue's own shared row.
        QVERIFY(!second->html.isEmpty());
        QVERIFY(!spoken().last().contains(QLatin1Char('<')));
        QCOMPARE(player()->currentIndex(), 1);
        const QJsonObject body = m_control.lastBody(1023);
        // articleId is sent as a decimal string, while channel is a JSON number.
        QCOMPARE(body.value(QLatin1String("articleId")), QJsonValue(QString::number(second->id)));
        QCOMPARE(body.value(QLatin1String("channel")), QJsonValue(1));
        // The stored copy, added before the queue was set, also receives the body; this may land
        // later than the speech, hence the poll.
        QTRY_VERIFY(!ArticlesHelper().findArticlesById(second->id)->html.isEmpty());
        // Its pictures reach the image cache.
        QTRY_VERIFY_WITH_TIMEOUT(!ImageCacheHelper()
                                      .findImageCacheById(QStringLiteral("http://%1/images/article/%2_1.jpg")
                                                              .arg(m_control.server().hostAndPort())
                                                              .arg(second->id))
                                      .isNull(),
                                 10000);

        // The end of the queue: the button stays selected, back to the first row.
        current()->finishUtterance();
        // Finishing the last row wraps the index to 0 without speaking again; the log stays at two
        // entries.
        QCOMPARE(player()->currentIndex(), 0);
        QVERIFY(player()->isSelected());
        QCOMPARE(spoken().size(), 2);
    }

    void pauseAndContinue()
    {
        player()->setNewsArray(
            std::make_shared<ArticlesList>(ArticlesList{completeArticle(21, QStringLiteral("正文"))}));
        // Each click toggles the player: speak, then pause (which also deselects it), then
        // continue on the same synthesizer.
        player()->click();
        QVERIFY(current()->isSpeaking());
        player()->click();
        QVERIFY(current()->isPaused());
        QVERIFY(!player()->isSelected());
        player()->click();
        QVERIFY(current()->isSpeaking());
        // The third click resumes with "continue" instead of a second "speak", so the article is
        // not restarted.
        QCOMPARE(current()->calls, (QStringList{"speak", "pause", "continue"}));
    }

    // Through the real speech service: the article goes on where it paused,
    // with the same utterance, to the end of the queue.
    void pauseAndContinueWithTheSpeechService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        // The service is given the same logging factory that initTestCase installs.
        const lanyu::test::RealSpeechService service(
            [this](QObject *parent) { return new LoggingSynthesizer(&m_spoken, parent); });
        QVERIFY(service.isQuiet());
        const QString html = lanyu::test::longSampleArticle(6, lanyu::test::SampleMarkup::Paragraphs);
        player()->setNewsArray(std::make_shared<ArticlesList>(ArticlesList{completeArticle(41, html)}));
        player()->click();
        // QPointer makes the later checks read null rather than a dangling pointer if the player
        // drops this synthesizer.
        QPointer<SpeechSynthesizer> speech = player()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        // The pause is sent only after the engine reports started, so it acts on speech already
        // under way.
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        player()->click();
        QVERIFY(speech->isPaused());
        QVERIFY(!player()->isSelected());
        player()->click();
        QVERIFY(speech->isSpeaking());
        QVERIFY(player()->isSelected());
        // Resuming keeps the same synthesizer object rather than creating a new one for the
        // article.
        QCOMPARE(player()->speechSynthesizer(), speech.data());

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        // Only one started signal means the continue did not begin the utterance again.
        QCOMPARE(started.size(), 1);
        // With a one-article queue, finishing wraps the index back to 0 while the player stays
        // selected.
        QCOMPARE(player()->currentIndex(), 0);
        QVERIFY(player()->isSelected());
    }

    void channelChangeStopsSpeechAQueueDoesNot()
    {
        player()->setNewsArray(
            std::make_shared<ArticlesList>(ArticlesList{completeArticle(31, QStringLiteral("正文"))}));
        player()->click();
        RecordingSpeechSynthesizer *s = current();
        // Replacing the queue while speaking leaves the current synthesizer running.
        player()->setNewsArray(
            std::make_shared<ArticlesList>(ArticlesList{completeArticle(32, QStringLiteral("别的"))}));
        // Setting the same channel id again is not a change, so speech continues; only a different
        // id stops it.
        player()->setChannel(channel(1));
        QVERIFY(s->isSpeaking());
        player()->setChannel(channel(2));
        QVERIFY(!s->isSpeaking());
        QCOMPARE(s->calls.last(), QStringLiteral("stop"));
    }

    void rowWithoutPublishIsFetchedEvenWithABody()
    {
        ArticlesPtr row = serverArticle(3);
        row->html = QStringLiteral("<p>旧</p>");
        row->title = QStringLiteral("旧标题");
        row->sourceName = QStringLiteral("来源");
        player()->setNewsArray(std::make_shared<ArticlesList>(ArticlesList{row}));
        // Setting the queue alone triggers the fetch without play; until the row is fetched, its
        // content text is a null string.
        QVERIFY(player()->getContentTextWithIndex(0).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(m_control.log(1023).size(), 1, 10000);
        QVERIFY(player()->getContentTextWithIndex(5).isNull()); // outside the queue
    }

    void failedFetchStopsTheQueue()
    {
        // The server is told to fail 1023 at the HTTP level, so the row's body never arrives.
        QVERIFY(m_control.fault({{"kind", "http"}, {"msgCode", 1023}}));
        player()->setNewsArray(std::make_shared<ArticlesList>(ArticlesList{serverArticle(4)}));
        player()->play();
        QTRY_COMPARE_WITH_TIMEOUT(m_control.log(1023).size(), 1, 10000);
        // The failed answer came: its controller went with it.
        QTRY_VERIFY(player()->findChildren<TessioBaseDataController *>().isEmpty());
        QVERIFY(spoken().isEmpty());
    }

    void pointsOncePerVersionOnPlayOrPause()
    {
        // Removing the key makes the award due for this version.
        UserDefaults::standard().removeObjectForKey(QLatin1String(HPNewsPlayer::kFirstListenKey));
        player()->setNewsArray(
            std::make_shared<ArticlesList>(ArticlesList{completeArticle(41, QStringLiteral("正文"))}));
        player()->click(); // plays
        player()->click(); // pauses
        // The award is sent once, even though both the play click and the pause click came before
        // the check.
        QTRY_COMPARE_WITH_TIMEOUT(m_control.log(1207).size(), 1, 10000);
        const QJsonObject body = m_control.lastBody(1207);
        // The award carries scoreType 51 and articleId 0, whichever article is playing.
        QCOMPARE(body.value(QLatin1String("scoreType")).toInt(), 51);
        QCOMPARE(body.value(QLatin1String("articleId")).toInt(), 0);
        QCOMPARE(UserDefaults::standard().integerForKey(QLatin1String(HPNewsPlayer::kFirstListenKey)),
                 CheckVersionHelper::appVersion());
        // After a full round trip to the server, no second 1207 has arrived, so the stored version
        // key suppressed it.
        QVERIFY(lanyu::test::serverRoundTrip());
        QCOMPARE(m_control.log(1207).size(), 1);
    }

    // The app's end while the player reads aloud: the player lives on with
    // the process, yet the speech service is told to cancel what it reads,
    // is handed nothing after, and the engine ends. (Last of the class: the
    // application's loop has ended.)
    void appEndWhileReadingSilencesTheService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::SpeechServiceStandIn service(
            lanyu::test::SpeechServiceStandIn::Behaviour::Reading,
            [this](QObject *parent) { return new LoggingSynthesizer(&m_spoken, parent); });
        QVERIFY(service.isListening());
        player()->setNewsArray(
            std::make_shared<ArticlesList>(ArticlesList{completeArticle(51, QStringLiteral("<p>正文。</p>"))}));
        player()->click();
        SpeechSynthesizer *speech = player()->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        // Nothing has been cancelled while the loop still runs, so the later cancel can only come
        // from the application's end.
        QVERIFY(!service.cancelledLast());

        // Runs the application's loop until it quits; the quit must report exit code 0.
        QCOMPARE(lanyu::test::runAndQuitTheLoop(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service.cancelledLast(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
        // The service received exactly one message, the article's spoken text with its tags
        // stripped, and nothing after the cancel.
        QCOMPARE(service.messages(), QByteArrayList{"正文。"});
    }
};

LANYU_TEST(TestNewsPlayer)
#include "tst_news_player.moc"
