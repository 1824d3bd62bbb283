#include "platform/services/QueuedSpeechEngine.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/services/SpeechVoices.h"
#include "support/QuietSpeechService.h"
#include "support/SilentSpeechService.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

#include <optional>

#include <csignal>

using lanyu::test::longSampleArticle;
using lanyu::test::RealSpeechService;
using lanyu::test::SampleMarkup;

class TestSpeech : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The voice for a language: the exact one, else the nearest of the
    // language (Mandarin for Chinese, Cantonese for Hong Kong and Macao),
    // else none (the engine's default).
    void voiceChoice_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("voices"); // "name=language" in the engine's order
        QTest::addColumn<QString>("chosen");
        const QStringList espeak{"English (America)=en-US",
                                 "Chinese (Cantonese)=yue-HK",
                                 "Chinese (Cantonese)+Max=yue-HK",
                                 "Chinese (Mandarin, latin as English)=zh",
                                 "Chinese (Mandarin, latin as English)+Adam=zh",
                                 "Hakka Chinese="};
        QTest::newRow("exact region") << "zh-TW" << QStringList{"CN=zh_CN", "TW=zh_TW", "US=en_US"} << "TW";
        QTest::newRow("Mandarin before Cantonese") << "zh-TW" << espeak << "Chinese (Mandarin, latin as English)";
        QTest::newRow("cmn is Mandarin") << "zh-TW" << QStringList{"yue=yue", "cmn=cmn", "en=en"} << "cmn";
        QTest::newRow("extended subtag") << "zh-TW" << QStringList{"yue=zh-yue", "cmn=zh-cmn"} << "cmn";
        QTest::newRow("Cantonese for Hong Kong") << "zh-HK" << espeak << "Chinese (Cantonese)";
        QTest::newRow("yue asked by name") << "yue" << QStringList{"cmn=cmn", "yue=yue-HK"} << "yue";
        QTest::newRow("Cantonese rather than nothing") << "zh-TW" << QStringList{"en=en", "yue=yue_HK"} << "yue";
        QTest::newRow("another language") << "en-GB" << espeak << "English (America)";
        QTest::newRow("no voice of the language") << "zh-TW" << QStringList{"en=en-US", "de=de_DE", "unknown="} << "";
        QTest::newRow("no voices") << "zh-TW" << QStringList{} << "";
    }
    void voiceChoice()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, voices);
        QList<SpeechVoice> list;
        for (const QString &voice : voices)
            list.append({voice.section('=', 0, 0), voice.section('=', 1)});
        QTEST(SpeechVoices::choose(wanted, list), "chosen");
    }

    // espeak-ng's voices that speech-dispatcher gives no locale spell their language out.
    void languageOfVoiceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow("Mandarin") << "Chinese (Mandarin, latin as English)"
                                  << "zh";
        QTest::newRow("Cantonese, with a variant") << "Chinese (Cantonese)+Max"
                                                   << "yue";
        QTest::newRow("plain") << "German"
                               << "de";
        QTest::newRow("unknown language") << "Lang_Belta"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void languageOfVoiceName()
    {
        QFETCH(QString, name);
        QTEST(SpeechVoices::languageOfName(name), "language");
    }

    // The clauses the engine is given one by one, so a pause can be resumed.
    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("Chinese punctuation") << "今日新闻：图书馆开放，读者很多。明天见！"
                                             << QStringList{"今日新闻：", "图书馆开放，", "读者很多。", "明天见！"};
        QTest::newRow("Latin before a space")
            << "It is 3.5 km, or so. Yes" << QStringList{"It is 3.5 km,", "or so.", "Yes"};
        QTest::newRow("lines") << "一行\n\n  二行  " << QStringList{"一行", "二行"};
        QTest::newRow("blank") << " \n " << QStringList{};
    }
    void pieces()
    {
        QFETCH(QString, text);
        QTEST(TextToSpeechSynthesizer::piecesOf(text), "pieces");
    }

    void rateScale()
    {
        QCOMPARE(SpeechSynthesizer::engineRate(0.5), 0.0);
        QCOMPARE(SpeechSynthesizer::engineRate(0.0), -1.0);
        QCOMPARE(SpeechSynthesizer::engineRate(1.0), 1.0);
        QCOMPARE(SpeechSynthesizer::engineRate(0.15), -0.7);
        QCOMPARE(SpeechSynthesizer::engineRate(3.0), 1.0);
    }

    // Tests of screens replace the synthesizer with the recording one.
    void factoryInstallsTheRecordingDouble()
    {
        SpeechSynthesizer::setFactory([](QObject *parent) { return new RecordingSpeechSynthesizer(parent); });
        QObject owner;
        auto *fake = qobject_cast<RecordingSpeechSynthesizer *>(SpeechSynthesizer::create(&owner));
        SpeechSynthesizer::setFactory({});
        QVERIFY(fake);
        QSignalSpy finished(fake, &SpeechSynthesizer::finished);
        fake->speak("新闻", "zh-TW", 0.05);
        fake->pause();
        QVERIFY(fake->isPaused() && !fake->isSpeaking());
        fake->continueSpeaking();
        QVERIFY(fake->isSpeaking());
        fake->finishUtterance();
        QCOMPARE(finished.size(), 1);
        fake->stop();
        fake->finishUtterance(); // nothing under way: no second end
        QCOMPARE(finished.size(), 1);
        QCOMPARE(fake->calls, QStringList({"speak", "pause", "continue", "stop"}));
        QCOMPARE(fake->utterances.value(0).language, QStringLiteral("zh-TW"));
        // Without a factory the real one, which starts no engine before it speaks.
        auto *real = qobject_cast<TextToSpeechSynthesizer *>(SpeechSynthesizer::create(&owner));
        QVERIFY(real);
        QVERIFY(!real->findChild<QueuedSpeechEngine *>());
        real->stop();
        QVERIFY(!real->isSpeaking() && !real->isPaused());
    }

    // The double reports each change of an utterance at once, and tells a
    // stop (or a replacing speak) from a natural end.
    void recordingDoubleReportsEachUtterance()
    {
        RecordingSpeechSynthesizer fake;
        QStringList events;
        connect(&fake, &SpeechSynthesizer::started, [&] { events << "started"; });
        connect(&fake, &SpeechSynthesizer::paused, [&] { events << "paused"; });
        connect(&fake, &SpeechSynthesizer::continued, [&] { events << "continued"; });
        connect(&fake, &SpeechSynthesizer::cancelled, [&] { events << "cancelled"; });
        connect(&fake, &SpeechSynthesizer::finished, [&] { events << "finished"; });
        fake.speak("一", "zh-TW", 0.05);
        fake.pause();
        fake.pause(); // already paused: nothing new
        fake.continueSpeaking();
        fake.finishUtterance();
        fake.speak("二", "zh-TW", 0.05);
        fake.speak("三", "zh-TW", 0.05); // replaces the second
        fake.stop();
        fake.stop(); // nothing under way
        QCOMPARE(events, QStringList({"started", "paused", "continued", "finished", "started", "cancelled", "started",
                                      "cancelled"}));
        QVERIFY(!fake.finishedUnavailable());

        // It also plays an end unread, the speech engine never having come up.
        fake.speak("四", "zh-TW", 0.05);
        fake.failUtterance();
        QCOMPARE(events.last(), QStringLiteral("finished"));
        QVERIFY(fake.finishedUnavailable());
        fake.speak("五", "zh-TW", 0.05);
        fake.finishUtterance();
        QVERIFY(!fake.finishedUnavailable());
    }

    // With the real engines: an utterance always comes to an end, also where
    // there is no audio device or no voice, so a listen control never sticks.
    void realEngineAlwaysFinishes()
    {
        if (QTextToSpeech::availableEngines().isEmpty())
            QSKIP("no speech engine installed");
        TextToSpeechSynthesizer synthesizer(
            nullptr, QTextToSpeech::availableEngines().contains("flite") ? QStringLiteral("flite") : QString());
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        synthesizer.speak(QStringLiteral("Hi."), QStringLiteral("zh-TW"), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!synthesizer.isSpeaking());
    }

    // Through speech-dispatcher (espeak-ng): a short article is started and
    // finished; a stopped one is cancelled and never finished; an empty text
    // finishes at once without starting.
    void realServiceReportsUtterances()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const RealSpeechService service;
        QVERIFY(service.isQuiet());
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QSignalSpy cancelled(&synthesizer, &SpeechSynthesizer::cancelled);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(cancelled.size(), 0);
        QVERIFY(!synthesizer.finishedUnavailable());
        // Chinese is read by espeak-ng's Mandarin, which the service lists without a locale.
        QVERIFY2(synthesizer.voice().startsWith(QStringLiteral("Chinese (Mandarin")), qPrintable(synthesizer.voice()));

        synthesizer.speak(QStringLiteral("今日新闻：城市图书馆新馆开放，市民排队入场，读者很多。"),
                          QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 30000);
        synthesizer.stop();
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(finished.size(), 1);

        // The stopped utterance's own end, reported late by the service, is
        // not taken for the end of the next one.
        synthesizer.speak(QString(), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(started.size(), 2);
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!synthesizer.finishedUnavailable()); // nothing to read is no failure
    }

    // A speech service that takes the connection and never answers holds
    // only the speech thread: the utterance waits (a pause and a resume
    // meanwhile are the app's own), ends unread once the engine's deadline
    // has passed, and while the thread is held a later utterance, of this
    // synthesizer or a new one, ends at once; each such end says the engine
    // never came up.
    void silentServiceEndsTheUtterance()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const lanyu::test::SilentSpeechService silent;
        QVERIFY(silent.isListening());
        lanyu::test::TestTime time;
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QSignalSpy cancelled(&synthesizer, &SpeechSynthesizer::cancelled);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QVERIFY(synthesizer.isSpeaking());
        QTRY_COMPARE(silent.connections(), 1);
        synthesizer.pause();
        QVERIFY(synthesizer.isPaused());
        synthesizer.continueSpeaking();
        QVERIFY(synthesizer.isSpeaking());
        const qint64 deadline = qint64(TextToSpeechSynthesizer::engineDeadline() * 1000);
        time.advance(deadline - 1);
        QVERIFY(lanyu::test::passTurn());
        QVERIFY(finished.isEmpty());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        time.advance(1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(synthesizer.finishedUnavailable());
        QVERIFY(!synthesizer.isSpeaking() && !synthesizer.isPaused());

        synthesizer.speak(QStringLiteral("第二篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(synthesizer.finishedUnavailable());
        TextToSpeechSynthesizer another(nullptr, QStringLiteral("speechd"));
        QSignalSpy anotherFinished(&another, &SpeechSynthesizer::finished);
        another.speak(QStringLiteral("第三篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(anotherFinished.size(), 1);
        QVERIFY(another.finishedUnavailable());
        QCOMPARE(started.size(), 0);
        QCOMPARE(cancelled.size(), 0);
    }

    // An engine that could not start (the service went away while it
    // started) is let go at the next utterance, which starts a new one and
    // waits for it under a deadline of its own; once the held thread is free
    // and a service answers, the same synthesizer reads again.
    void engineIsTriedAgainOnTheNextUtterance()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        std::optional<lanyu::test::SilentSpeechService> silent(std::in_place);
        QVERIFY(silent->isListening());
        lanyu::test::TestTime time;
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        const qint64 deadline = qint64(TextToSpeechSynthesizer::engineDeadline() * 1000);
        synthesizer.speak(QStringLiteral("第一篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(silent->connections(), 1);
        time.advance(deadline / 2);
        // The service goes away while the engine starts: it cannot start.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine could not start")));
        silent.reset();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(synthesizer.finishedUnavailable());

        // The next utterance tries a new engine, and waits for it the whole deadline.
        silent.emplace();
        QVERIFY(silent->isListening());
        synthesizer.speak(QStringLiteral("第二篇。"), QStringLiteral("zh-TW"), 0.5);
        QVERIFY(synthesizer.isSpeaking());
        QTRY_COMPARE(silent->connections(), 1);
        auto *engine = synthesizer.findChild<QueuedSpeechEngine *>();
        QVERIFY(engine);
        QSignalSpy engineUp(engine, &QueuedSpeechEngine::up);
        time.advance(deadline / 2); // the first engine's deadline, which is not this one's
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(finished.size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        time.advance(deadline - deadline / 2);
        QCOMPARE(finished.size(), 2);
        QVERIFY(synthesizer.finishedUnavailable());
        // The thread is held: the next ends at once.
        synthesizer.speak(QStringLiteral("第三篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(finished.size(), 3);
        QVERIFY(synthesizer.finishedUnavailable());

        // The held call fails and frees the thread; with a service that
        // answers, the next utterance is read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine could not start")));
        silent.reset();
        QTRY_COMPARE(engineUp.size(), 1);
        QCOMPARE(engineUp.at(0).at(0).toBool(), false);
        const RealSpeechService service;
        QVERIFY(service.isQuiet());
        synthesizer.speak(QStringLiteral("第四篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 30000);
        QCOMPARE(started.size(), 1);
        QVERIFY(!synthesizer.finishedUnavailable());
    }

    // The speech service goes away after the engine has read, or while it
    // reads (a restart or an upgrade of it). Nothing is said on the closed
    // connection: a new utterance is known at once to end unread, and one
    // paused meanwhile ends unread as it goes on. The next utterance starts
    // a new engine, which spawns the service anew and reads; the old one is
    // let go without its last words to the service ending the process.
    void serviceGoneAfterReading_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("a new utterance") << QStringLiteral("after reading");
        QTest::newRow("going on after a pause") << QStringLiteral("paused");
        QTest::newRow("a new utterance over one being read") << QStringLiteral("reading");
    }
    void serviceGoneAfterReading()
    {
        QFETCH(QString, when);
        LANYU_NEEDS_SPEECH_SERVICE();
        const RealSpeechService service;
        QVERIFY(service.isQuiet());
        // A service an earlier test left may end on its idle timeout under
        // this test's engine: this one reads with a service of its own.
        service.stopService();
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        if (when == QLatin1String("after reading")) {
            synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
            QVERIFY(!synthesizer.finishedUnavailable());
        } else {
            synthesizer.speak(longSampleArticle(12, SampleMarkup::PlainText), QStringLiteral("zh-TW"), 0.5);
            QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
            if (when == QLatin1String("paused"))
                synthesizer.pause();
        }
        const qsizetype finishedBefore = finished.size();

        // The pause's stop, still queued on a busy machine, would otherwise
        // be the call that finds the service gone.
        QVERIFY(QueuedSpeechEngine::waitForQueuedCalls(10000));
        QVERIFY(service.stopService());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service has closed")));
        if (when == QLatin1String("paused")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine failed")));
            synthesizer.continueSpeaking();
        } else {
            synthesizer.speak(QStringLiteral("第二篇。"), QStringLiteral("zh-TW"), 0.5);
            QVERIFY(synthesizer.willFinishUnavailable());
        }
        QTRY_COMPARE(finished.size(), finishedBefore + 1);
        QVERIFY(synthesizer.finishedUnavailable());
        QVERIFY(!synthesizer.isSpeaking() && !synthesizer.isPaused());

        synthesizer.speak(QStringLiteral("第三篇。"), QStringLiteral("zh-TW"), 0.5);
        QVERIFY(!synthesizer.willFinishUnavailable()); // a new engine is starting
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), finishedBefore + 2, 30000);
        QVERIFY(!synthesizer.finishedUnavailable());
        QCOMPARE(started.size(), 2);
    }

    // The speech service's client library writes to its socket with plain
    // write(): one the service has gone from must fail, not end the process
    // by SIGPIPE. The speech thread, where every such call is made, holds
    // the signal back (and so do the threads the library starts from it).
    void speechThreadHoldsBackBrokenPipes()
    {
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("no-such-engine"));
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        synthesizer.speak(QStringLiteral("澜屿"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(QueuedSpeechEngine::waitForQueuedCalls(10000));
        QString blocked;
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "speech")
                continue;
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
            QVERIFY(status.open(QIODevice::ReadOnly));
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("SigBlk:"))
                    blocked = QString::fromLatin1(line.mid(7).trimmed());
            }
        }
        QVERIFY2(!blocked.isEmpty(), "no speech thread");
        bool ok = false;
        const qulonglong mask = blocked.toULongLong(&ok, 16);
        QVERIFY(ok);
        QVERIFY2(mask & (1ULL << (SIGPIPE - 1)), qPrintable(blocked));
    }

    // Through speech-dispatcher: a pause holds the utterance, and going on
    // reads the rest of it: no new start, one end.
    void realServicePausesAndContinues()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const RealSpeechService service;
        QVERIFY(service.isQuiet());
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy paused(&synthesizer, &SpeechSynthesizer::paused);
        QSignalSpy continued(&synthesizer, &SpeechSynthesizer::continued);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QSignalSpy cancelled(&synthesizer, &SpeechSynthesizer::cancelled);
        synthesizer.speak(longSampleArticle(12, SampleMarkup::PlainText), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        synthesizer.pause();
        QVERIFY(synthesizer.isPaused());
        QVERIFY(!synthesizer.isSpeaking());
        QCOMPARE(paused.size(), 1);
        synthesizer.continueSpeaking();
        QVERIFY(synthesizer.isSpeaking());
        QCOMPARE(continued.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(cancelled.size(), 0);
        QVERIFY(!synthesizer.isSpeaking() && !synthesizer.isPaused());
    }
};

LANYU_TEST(TestSpeech)
#include "tst_speech.moc"
