#include "LibraryFixture.h"
#include "common/SpeechRate.h"
#include "personal/readlater/BSReadLaterTableViewCell.h"
#include "personal/readlater/ReadLaterReader.h"
#include "personal/readlater/ReadLaterReaderBar.h"
#include "personal/readlater/ReadLaterTableViewController.h"
#include "platform/services/NowPlayingInfoCenter.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/widgets/ImageView.h"
#include "support/HudLog.h"
#include "support/PrivateSessionBus.h"
#include "support/QuietSpeechService.h"
#include "support/ServerControl.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"
#include "ui/SceneNames.h"
#include "ui/hud/MRVTQCustomHUD.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <optional>

using namespace library;

namespace {

const char *const kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The media player's metadata as the session bus carries it.
QVariantMap metadataOf(const QVariant &value)
{
    const QVariant inner = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    return qdbus_cast<QVariantMap>(inner);
}

} // namespace

// What the desktop's now-playing centre publishes, as a listener on the bus gets it.
class PublishedMetadata : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> published;

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == QLatin1String(kPlayerInterface) && changed.contains(QStringLiteral("Metadata")))
            published.append(metadataOf(changed.value(QStringLiteral("Metadata"))));
    }
};

// The read-later list and its reader, with the recording speech double.
class TestReadLater : public QObject
{
    Q_OBJECT
    ServerControl m_control;
    Stack *m_stack = nullptr;
    ReadLaterTableViewController *m_screen = nullptr;

    ReadLaterTableViewController *open()
    {
        delete m_stack;
        m_stack = new Stack;
        m_screen = m_stack->push<ReadLaterTableViewController>(SceneName::ReadLaterTableViewController);
        lanyu::test::waitFor(
            [&] { return m_screen->activityIndicator() && !m_screen->activityIndicator()->isVisible(); });
        return m_screen;
    }
    RecordingSpeechSynthesizer *speech() const
    {
        return qobject_cast<RecordingSpeechSynthesizer *>(m_screen->speechSynthesizer());
    }
    QStringList spoken() const
    {
        QStringList texts;
        for (const auto &u : speech()->utterances)
            texts << u.text;
        return texts;
    }
    // The row with the marker and what it shows ("" for none).
    QString marker(int row) const
    {
        auto *cell = qobject_cast<BSReadLaterTableViewCell *>(m_screen->tableView()->cellForRowAtIndexPath({0, row}));
        if (!cell || cell->playIngImage()->isHidden())
            return QString();
        return cell->playIngImage()->property("imageName").toString() + QStringLiteral("@%1").arg(cell->titleStart());
    }
    bool tap(ReaderBarButton *button) { return lanyu::test::click(button); }

    // A long article and a short one after it, listed, and the reader
    // started on the first and heard: the reader's synthesizer, or null
    // where that did not come to pass.
    SpeechSynthesizer *readingALongArticle()
    {
        const QString body = lanyu::test::longSampleArticle(6, lanyu::test::SampleMarkup::Paragraphs);
        storeArticle(1, "一", at("2026-12-10 08:00:00"), {{}, at("2026-12-12 10:00:00"), {}}, body);
        storeArticle(2, "二", at("2026-12-10 09:00:00"), {{}, at("2026-12-12 09:00:00"), {}}, "<p>第二篇。</p>");
        open();
        if (!lanyu::test::waitFor([&] { return m_screen->listData().size() == 2; }))
            return nullptr;
        SpeechSynthesizer *speech = m_screen->speechSynthesizer();
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        if (!tap(m_screen->playOrPauseButton()) || !lanyu::test::waitFor([&] { return !started.isEmpty(); }, 30000))
            return nullptr;
        return speech;
    }
    // The same, then paused.
    SpeechSynthesizer *pausedInALongArticle()
    {
        SpeechSynthesizer *speech = readingALongArticle();
        if (!speech || !tap(m_screen->playOrPauseButton()) || !speech->isPaused())
            return nullptr;
        return speech;
    }

    void storeThree()
    {
        storeArticle(1, "一", at("2026-12-10 08:00:00"), {{}, at("2026-12-12 10:00:00"), {}}, "<p>第一篇</p>");
        storeArticle(2, "二", at("2026-12-10 09:00:00"), {{}, at("2026-12-12 09:00:00"), {}}, "<p>第二篇</p>");
        storeArticle(3, "三", at("2026-12-10 10:00:00"), {{}, at("2026-12-12 08:00:00"), {}}, "<p>第三篇</p>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        VqDBManager::defaultDBManager()->createDB();
        QVERIFY(m_control.start());
        skipReadingPageGuide();
        SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
    }
    void cleanupTestCase() { SpeechSynthesizer::setFactory({}); }
    void init() { clearArticles(); }
    void cleanup()
    {
        delete m_stack;
        m_stack = nullptr;
    }

    void textToRead_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("tags") << "<p>澜屿</p><p>晨报</p>"
                              << "澜屿晨报";
        QTest::newRow("entities") << "今日&nbsp;新闻&ldquo;头条&rdquo;"
                                  << "今日新闻头条";
        QTest::newRow("attributes") << "<img src=\"a.jpg\">图<br/>文"
                                    << "图文";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textToRead()
    {
        QFETCH(QString, html);
        QTEST(ReadLaterReader::textToRead(html), "text");
    }

    void rate()
    {
        QCOMPARE(SpeechRate::forSystemVersion("7.1"), 0.15);
        QCOMPARE(SpeechRate::forSystemVersion("8.1"), 0.05);
        QCOMPARE(SpeechRate::forSystemVersion("10.0"), 0.15); // compared as text
    }

    void emptyList()
    {
        open();
        QTRY_VERIFY(m_screen->noContentView()->isVisible());
        QCOMPARE(m_screen->noContentImage()->image().isNull(),
                 BSThemeManager::themeImageNamed("other_default_pic_late").isNull());
        QVERIFY(m_screen->voiceOperationView()->isHidden());
    }

    void oneArticle()
    {
        storeArticle(1, "一", at("2026-12-10 08:00:00"), {{}, at("2026-12-12 10:00:00"), {}}, "<p>全文</p>");
        open();
        QTRY_COMPARE(m_screen->listData().size(), 1);
        QVERIFY(!m_screen->preButton()->isEnabled());
        QVERIFY(!m_screen->nextButton()->isEnabled());
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(spoken(), QStringList({"全文"}));
        QCOMPARE(speech()->utterances.first().language, QStringLiteral("zh-TW"));
        QCOMPARE(speech()->utterances.first().rate, SpeechRate::current());
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));
        speech()->finishUtterance();
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(m_screen->playOrPauseButton()->isSelected());
    }

    // Three articles read through, then the marker back on the first row;
    // the next tap only switches reading off, the one after reads the first
    // article from its beginning.
    void readsTheListThrough()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        const lanyu::test::HudLog huds(m_screen->view());
        QVERIFY(!m_screen->preButton()->isEnabled());
        QVERIFY(m_screen->nextButton()->isEnabled());
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));
        QCOMPARE(marker(1), QString());
        speech()->finishUtterance();
        QCOMPARE(m_screen->readIndex(), 1);
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_playing@50"));
        QCOMPARE(marker(0), QString());
        QVERIFY(m_screen->preButton()->isEnabled());
        speech()->finishUtterance();
        QCOMPARE(marker(2), QStringLiteral("BoardSide_late_playing@50"));
        QVERIFY(!m_screen->nextButton()->isEnabled());
        speech()->finishUtterance();
        QCOMPARE(spoken(), QStringList({"第一篇", "第二篇", "第三篇"}));
        QCOMPARE(m_screen->readIndex(), 0);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QCOMPARE(marker(2), QString());
        QVERIFY(!m_screen->isSpeaking());
        QVERIFY(m_screen->playOrPauseButton()->isSelected());
        QVERIFY(huds.texts.isEmpty()); // read to their end: nothing to say

        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QVERIFY(!m_screen->preButton()->isEnabled());
        QVERIFY(!m_screen->nextButton()->isEnabled());
        QCOMPARE(spoken().size(), 3);
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(spoken().size(), 4);
        QCOMPARE(spoken().last(), QStringLiteral("第一篇"));
    }

    void pauseAndResume()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(speech()->isPaused());
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QVERIFY(!m_screen->nextButton()->isEnabled());
        QVERIFY(!m_screen->preButton()->isEnabled());
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(speech()->isSpeaking());
        QCOMPARE(speech()->calls, QStringList({"speak", "pause", "continue"}));
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));
        QVERIFY(m_screen->nextButton()->isEnabled());
    }

    // An article that ends unread, the speech engine never having come up,
    // ends the reading there rather than running through the list: the
    // failure HUD says why, the bar is back at rest with the marker on that
    // article, and the next tap reads it from its beginning.
    void unreadEndStopsTheReader_data()
    {
        QTest::addColumn<bool>("pausedMeanwhile");
        QTest::newRow("reading") << false;
        QTest::newRow("paused meanwhile") << true;
    }
    void unreadEndStopsTheReader()
    {
        QFETCH(bool, pausedMeanwhile);
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        const lanyu::test::HudLog huds(m_screen->view());
        QVERIFY(tap(m_screen->playOrPauseButton()));
        speech()->finishUtterance();
        QCOMPARE(m_screen->readIndex(), 1);
        if (pausedMeanwhile)
            QVERIFY(tap(m_screen->playOrPauseButton()));
        speech()->failUtterance();
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QCOMPARE(spoken(), QStringList({"第一篇", "第二篇"}));
        QCOMPARE(m_screen->readIndex(), 1);
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(!m_screen->isSpeaking());
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QVERIFY(m_screen->preButton()->isEnabled());
        QVERIFY(m_screen->nextButton()->isEnabled());

        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(spoken(), QStringList({"第一篇", "第二篇", "第二篇"}));
        QVERIFY(m_screen->playOrPauseButton()->isSelected());
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_playing@50"));
    }

    // Through the real speech service: a paused article goes on where it
    // paused, and the reader then reads the next one.
    void pauseAndResumeWithTheSpeechService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::RealSpeechService service(
            [](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
        QVERIFY(service.isQuiet());
        SpeechSynthesizer *speech = pausedInALongArticle();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(speech->isSpeaking());
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));

        // The first article's end, then the second read whole: its start
        // is the only one since the first's.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(m_screen->readIndex(), 0);
    }

    // The speech service stops in the middle of an article (a restart, a
    // crash): within a few seconds the reader stops on that article, the
    // bar at rest and the failure HUD saying why, rather than staying
    // "playing" in silence; the next tap starts a new engine, which spawns
    // the service anew and reads the article from its beginning.
    void speechServiceStoppedMidArticle()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::RealSpeechService service(
            [](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
        QVERIFY(service.isQuiet());
        // A service an earlier test left may end on its idle timeout under
        // this test's engine: this one reads with a service of its own.
        service.stopService();
        SpeechSynthesizer *speech = readingALongArticle();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy started(speech, &SpeechSynthesizer::started);
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));

        const lanyu::test::HudLog huds(m_screen->view());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service has closed")));
        QVERIFY(service.stopService());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(speech->finishedUnavailable());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        QCOMPARE(m_screen->readIndex(), 0);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(!m_screen->isSpeaking());
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QVERIFY(m_screen->nextButton()->isEnabled());

        QVERIFY(tap(m_screen->playOrPauseButton()));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        QCOMPARE(m_screen->readIndex(), 0);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_playing@50"));
    }

    // A speech service that takes the connection and never answers: the
    // screen answers all along (an article opens over it and closes), and
    // once the engine's deadline has passed the reader stops on the article
    // it could not read, the bar at rest and the failure HUD saying why.
    void silentSpeechService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::SpeechServiceStandIn silent(
            lanyu::test::SpeechServiceStandIn::Behaviour::Silent,
            [](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
        QVERIFY(silent.isListening());
        storeThree();
        lanyu::test::TestTime time; // the engine's deadline and the pushes run on held time
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        SpeechSynthesizer *speech = m_screen->speechSynthesizer();
        QVERIFY(qobject_cast<TextToSpeechSynthesizer *>(speech));
        QSignalSpy finished(speech, &SpeechSynthesizer::finished);
        const lanyu::test::HudLog huds(m_screen->view());
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 30000);
        QTest::mouseClick(m_screen->tableView()->cellForRowAtIndexPath({0, 1}), Qt::LeftButton);
        ADVANCE_VERIFY(qobject_cast<DetailViewController *>(m_stack->top()) && !m_stack->nav->isInTransition());
        m_stack->nav->popViewController(false);
        QCOMPARE(m_stack->top(), m_screen);
        QCOMPARE(m_screen->readIndex(), 0);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        // On to the deadline and no further: the steps above took held time
        // of their own, and the HUD it brings stays only a while.
        QVERIFY(time.advanceUntil([&] { return finished.size() == 1; },
                                  qint64(TextToSpeechSynthesizer::engineDeadline() * 1000)));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!speech->isSpeaking());
        QCOMPARE(huds.texts, QStringList{QStringLiteral("语音服务暂不可用")});
        auto *hud = m_screen->view()->findChild<MRVTQCustomHUD *>();
        QVERIFY(hud && hud->isVisible());
        QCOMPARE(hud->type(), qint64(MRVTQCustomHUD::Failure));
        QCOMPARE(m_screen->readIndex(), 0);
        QCOMPARE(marker(0), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QVERIFY(m_screen->nextButton()->isEnabled());
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(finished.size(), 1); // nothing more was tried
    }

    // The title at the reading index goes to the desktop's now-playing
    // centre on the session bus, cleared first; without a bus there is no
    // centre and nothing happens.
    void configPlayingInfo()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        const std::optional<QByteArray> address = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
                                                      ? std::optional(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
                                                      : std::nullopt;
        const auto putBack = qScopeGuard([&] {
            if (address)
                qputenv("DBUS_SESSION_BUS_ADDRESS", *address);
            else
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        });
        const QTemporaryDir noBus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + noBus.filePath("none").toLocal8Bit());
        QVERIFY(!NowPlayingInfoCenter::defaultCenter());
        m_screen->configPlayingInfo();

        const lanyu::test::PrivateSessionBus bus;
        QVERIFY2(!bus.address().isEmpty(), qPrintable(bus.error()));
        QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), QStringLiteral("listener"));
        QVERIFY(listener.isConnected());
        PublishedMetadata watch;
        QVERIFY(listener.connect(QString(), NowPlayingInfoCenter::objectPath(),
                                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                                 &watch, SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        m_screen->clickNext(nullptr);
        m_screen->configPlayingInfo();
        QTRY_COMPARE(watch.published.size(), 2);
        QVERIFY(watch.published.at(0).isEmpty());
        QCOMPARE(watch.published.at(1).value(QStringLiteral("xesam:title")).toString(), QStringLiteral("二"));

        // Read back from the player as a desktop's media controls do.
        NowPlayingInfoCenter *center = NowPlayingInfoCenter::defaultCenter();
        QVERIFY(center);
        QDBusMessage get =
            QDBusMessage::createMethodCall(center->serviceName(), NowPlayingInfoCenter::objectPath(),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QString::fromLatin1(kPlayerInterface) << QStringLiteral("Metadata");
        QDBusPendingReply<QDBusVariant> reply = listener.asyncCall(get);
        QTRY_VERIFY(reply.isFinished());
        QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
        QCOMPARE(metadataOf(QVariant::fromValue(reply.value())).value(QStringLiteral("xesam:title")).toString(),
                 QStringLiteral("二"));
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }

    void nextAndPrevious()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        // Not reading: the marker moves, nothing is spoken.
        QVERIFY(tap(m_screen->nextButton()));
        QCOMPARE(m_screen->readIndex(), 1);
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(speech()->utterances.isEmpty());
        // Reading: the current article stops at once and the next starts from its beginning.
        QVERIFY(tap(m_screen->playOrPauseButton()));
        RecordingSpeechSynthesizer *first = speech();
        QVERIFY(tap(m_screen->nextButton()));
        QCOMPARE(first->calls, QStringList({"speak", "stop"}));
        QVERIFY(speech() != first);
        QCOMPARE(spoken(), QStringList({"第三篇"}));
        QCOMPARE(marker(2), QStringLiteral("BoardSide_late_playing@50"));
        QVERIFY(tap(m_screen->preButton()));
        QCOMPARE(spoken(), QStringList({"第二篇"}));
        QCOMPARE(m_screen->readIndex(), 1);
    }

    // Stop silences the reader and clears the bar's label; the marker keeps
    // its row and the button stays on.
    void stop()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        QVERIFY(tap(m_screen->nextButton()));
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(tap(m_screen->stopButton()));
        QVERIFY(!speech()->isSpeaking() && !speech()->isPaused());
        QCOMPARE(speech()->calls.last(), QStringLiteral("stop"));
        QCOMPARE(m_screen->voiceOperationView()->showTitleLabel()->text(), QString());
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_p@50"));
        QVERIFY(m_screen->playOrPauseButton()->isSelected());
        // Stopped: the next tap switches reading off and speaks nothing.
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
        QCOMPARE(speech()->utterances.size(), 1);
    }

    // An article whose body was cleared speaks the empty text; its end
    // leads on to the next one.
    void emptyBody()
    {
        storeArticle(1, "空", at("2026-12-10 08:00:00"), {{}, at("2026-12-12 10:00:00"), {}});
        storeArticle(2, "二", at("2026-12-10 09:00:00"), {{}, at("2026-12-12 09:00:00"), {}}, "<p>第二篇</p>");
        open();
        QTRY_COMPARE(m_screen->listData().size(), 2);
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(spoken(), QStringList({""}));
        speech()->finishUtterance();
        QCOMPARE(spoken(), QStringList({"", "第二篇"}));
        QCOMPARE(marker(1), QStringLiteral("BoardSide_late_playing@50"));
    }

    // Removing a row above the one being read keeps the marker on the
    // article being read; removing every row hides the bar.
    void removeRows()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        QVERIFY(tap(m_screen->nextButton()));
        QVERIFY(tap(m_screen->nextButton()));
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QCOMPARE(spoken(), QStringList({"第三篇"}));
        QVERIFY(swipeDelete(m_screen->tableView(), {0, 0}));
        QCOMPARE(m_screen->readIndex(), 1);
        QCOMPARE(m_screen->listData().at(1)->id, 3);
        QTRY_COMPARE(marker(1), QStringLiteral("BoardSide_late_playing@50"));
        QVERIFY(speech()->isSpeaking());
        QCOMPARE(stored(1)->isreadlater, QDateTime::fromSecsSinceEpoch(0));
        // Editing mode's delete control opens the same delete button.
        m_screen->deleteReadLate();
        auto *cell = qobject_cast<BSReadLaterTableViewCell *>(m_screen->tableView()->cellForRowAtIndexPath({0, 0}));
        QTRY_VERIFY(cell->editingControl()->isVisible());
        QVERIFY(lanyu::test::click(cell->editingControl()));
        QTRY_COMPARE(m_screen->tableView()->swipedRow(), (IndexPath{0, 0}));
        QPushButton *button = m_screen->tableView()->deleteButton();
        QTRY_VERIFY(button->isVisible() && cell->x() == -button->width()); // slid open
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_screen->listData().size(), 1);
        QVERIFY(swipeDelete(m_screen->tableView(), {0, 0}));
        QCOMPARE(m_screen->listData().size(), 0);
        QVERIFY(m_screen->voiceOperationView()->isHidden());
        QVERIFY(m_screen->noContentView()->isVisible());

        open();
        QTRY_VERIFY(m_screen->noContentView()->isVisible());
    }

    // Opening an article keeps the reading; going back ends it.
    void leavingTheScreen()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        QVERIFY(tap(m_screen->playOrPauseButton()));
        QTest::mouseClick(m_screen->tableView()->cellForRowAtIndexPath({0, 1}), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<DetailViewController *>(m_stack->top()));
        QCOMPARE(qobject_cast<DetailViewController *>(m_stack->top())->outArticles()->id, 2);
        QVERIFY(speech()->isSpeaking());
        m_stack->nav->popViewController(false);
        QVERIFY(speech()->isSpeaking());
        QVERIFY(!m_stack->nav->interactivePopGestureRecognizer()->isEnabled());
        QPointer<RecordingSpeechSynthesizer> synthesizer = speech();
        m_stack->nav->popViewController(false);
        QVERIFY(!synthesizer || (!synthesizer->isSpeaking() && synthesizer->calls.last() == QStringLiteral("stop")));
        QVERIFY(m_stack->nav->interactivePopGestureRecognizer()->isEnabled());
    }

    void remoteControl()
    {
        storeThree();
        open();
        QTRY_COMPARE(m_screen->listData().size(), 3);
        ReadLaterReader *reader = m_screen->reader();
        reader->remoteControlReceivedWithEvent(100);
        QVERIFY(speech()->isSpeaking());
        reader->remoteControlReceivedWithEvent(101);
        QVERIFY(speech()->isPaused());
        reader->remoteControlReceivedWithEvent(104);
        QCOMPARE(m_screen->readIndex(), 1);
        reader->remoteControlReceivedWithEvent(105);
        QCOMPARE(m_screen->readIndex(), 0);
        reader->remoteControlReceivedWithEvent(103);
        QCOMPARE(m_screen->readIndex(), 0);
        // The button's selection is not touched by remote events.
        QVERIFY(!m_screen->playOrPauseButton()->isSelected());
    }

    // The app's end while the reader reads aloud: the speech service is
    // told to cancel what it reads, and is handed nothing after. (Last of
    // the class: the application's loop has ended.)
    void appEndWhileReadingSilencesTheService()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::SpeechServiceStandIn service(
            lanyu::test::SpeechServiceStandIn::Behaviour::Reading,
            [](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
        QVERIFY(service.isListening());
        QVERIFY(readingALongArticle());
        QVERIFY(!service.cancelledLast());

        QCOMPARE(lanyu::test::runAndQuitTheLoop(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service.cancelledLast(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
        QCOMPARE(service.messages().size(), 1);
    }
};

LANYU_TEST(TestReadLater)
#include "tst_read_later.moc"
