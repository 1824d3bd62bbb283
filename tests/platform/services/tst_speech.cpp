#include "platform/services/SpeechEngineProcess.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/services/SpeechVoices.h"
#include "support/QuietSpeechService.h"
#include "support/SpeechServiceStandIn.h"
#include "support/TestRegistry.h"
#include "support/TestTime.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

#include <csignal>

using lanyu::test::longSampleArticle;
using lanyu::test::RealSpeechService;
using lanyu::test::SampleMarkup;
using lanyu::test::SpeechServiceStandIn;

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
        QVERIFY(!real->findChild<SpeechEngineProcess *>());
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

        // It also plays an end unread, the speech engine having failed.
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
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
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
    // only the engine's process: the utterance waits (a pause and a resume
    // meanwhile are the app's own), and ends unread once the engine's
    // deadline has passed, its process ended. The next utterance starts a
    // new engine, which waits a deadline of its own.
    void silentServiceEndsTheUtterance()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn silent(SpeechServiceStandIn::Behaviour::Silent);
        QVERIFY(silent.isListening());
        lanyu::test::TestTime time;
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QSignalSpy cancelled(&synthesizer, &SpeechSynthesizer::cancelled);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QVERIFY(synthesizer.isSpeaking());
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 30000);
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
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 2, 30000);
        time.advance(deadline - 1);
        QVERIFY(lanyu::test::passTurn());
        QCOMPARE(finished.size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        time.advance(1);
        QCOMPARE(finished.size(), 2);
        QVERIFY(synthesizer.finishedUnavailable());
        QCOMPARE(started.size(), 0);
        QCOMPARE(cancelled.size(), 0);
    }

    // An engine that is up but stops answering a call (its service hangs in
    // the middle of an utterance) is down once the call has waited the
    // engine's deadline: the utterance ends unread, and the next one starts
    // a new engine, which reads.
    void unansweredCallEndsTheEngine()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reads);
        QVERIFY(service.isListening());
        service.hangAt("SPEAK");
        lanyu::test::TestTime time;
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(service.commands().contains("SPEAK"), 30000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service did not answer")));
        time.advance(qint64(TextToSpeechSynthesizer::engineDeadline() * 1000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(synthesizer.finishedUnavailable());

        service.hangAt({});
        synthesizer.speak(QStringLiteral("第二篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QVERIFY(!synthesizer.finishedUnavailable());
        QCOMPARE(started.size(), 1);
        QCOMPARE(service.connections(), 2);
        QCOMPARE(service.messages(), QByteArrayList{"第二篇。"});
    }

    // A service that takes the message and never reports it begun or read
    // (its output module has died): the clause's bound, far past what its
    // text could take, ends the utterance unread and the engine with it.
    void engineWithoutProgressEndsTheUtterance()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn mute(SpeechServiceStandIn::Behaviour::Mute);
        QVERIFY(mute.isListening());
        lanyu::test::TestTime time;
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        const QString clause = QStringLiteral("澜屿晨报。");
        synthesizer.speak(clause, QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(mute.messages(), QByteArrayList{clause.toUtf8()}, 30000);
        // Every call answered: only the clause's bound is left to run.
        auto *engine = synthesizer.findChild<SpeechEngineProcess *>();
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->awaitsAnswer(), 30000);
        const qint64 bound = qint64(TextToSpeechSynthesizer::progressBound(clause) * 1000);
        QVERIFY(bound >= 20000);
        time.advance(bound - 1);
        QVERIFY(lanyu::test::passTurn());
        QVERIFY(finished.isEmpty());
        QVERIFY(synthesizer.isSpeaking());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has not read a clause")));
        time.advance(1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(synthesizer.finishedUnavailable());
        // The next utterance is said by a new engine.
        synthesizer.speak(QStringLiteral("第二篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(mute.connections(), 2, 30000);
    }

    // The speech service goes away after the engine has read, while it
    // reads, or while it is paused (a restart, an upgrade or a crash of
    // it). The engine's process notices it at once, without a call on the
    // closed connection: what it was reading, paused or not, ends unread
    // within a few seconds. The next utterance starts a new engine, which
    // spawns the service anew and reads.
    void serviceGoneAfterReading_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("after reading") << QStringLiteral("after reading");
        QTest::newRow("while paused") << QStringLiteral("paused");
        QTest::newRow("while reading") << QStringLiteral("reading");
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
        auto *engine = synthesizer.findChild<SpeechEngineProcess *>();
        QVERIFY(engine);
        QSignalSpy down(engine, &SpeechEngineProcess::down);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech service has closed")));
        QVERIFY(service.stopService());
        if (when == QLatin1String("after reading")) {
            QTRY_COMPARE_WITH_TIMEOUT(down.size(), 1, 10000);
            QCOMPARE(finished.size(), finishedBefore);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), finishedBefore + 1, 10000);
            QVERIFY(synthesizer.finishedUnavailable());
            QVERIFY(!synthesizer.isSpeaking() && !synthesizer.isPaused());
        }

        synthesizer.speak(QStringLiteral("第三篇。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), finishedBefore + (when == QLatin1String("after reading") ? 1 : 2),
                                  30000);
        QVERIFY(!synthesizer.finishedUnavailable());
        QCOMPARE(started.size(), 2);
    }

    // The stand-in for no service stays none on any machine: the service's
    // client spawns no speech-dispatcher in its place, not even where the
    // service's settings would serve the stand-in's address. The utterance
    // ends unread, the engine never having come up.
    void absentServiceSpawnsNone()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn none(SpeechServiceStandIn::Behaviour::Absent);
        const QString socket = qEnvironmentVariable("SPEECHD_ADDRESS").section(QLatin1Char(':'), 1);
        QVERIFY(!socket.isEmpty());
        const RealSpeechService service;
        QVERIFY(service.isQuiet());
        // A service spawned for this process would listen at the stand-in's address.
        const auto quietAgain = qScopeGuard([] { lanyu::test::quietSpeechService(); });
        QFile settings(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/speech-dispatcher/speechd.conf"));
        QVERIFY(settings.open(QIODevice::Append));
        QVERIFY(settings.write(QStringLiteral("SocketPath \"%1\"\n").arg(socket).toUtf8()) > 0);
        settings.close();

        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine could not start")));
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(synthesizer.finishedUnavailable());
        QCOMPARE(started.size(), 0);
        QVERIFY(!QFileInfo::exists(socket));
    }

    // The engine's process ends with the app however the app ends: the
    // process that started an engine, killed outright (nothing of its own
    // runs then), takes the engine with it, though the engine is held in its
    // service's first call and reads nothing of its input.
    void engineEndsWithTheAppKilled()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn silent(SpeechServiceStandIn::Behaviour::Silent);
        QVERIFY(silent.isListening());
        QProcess app;
        QVERIFY(startSpeakingApp(app, {QStringLiteral("engine")}));
        const auto killed = qScopeGuard([&app] {
            app.kill();
            app.waitForFinished();
        });
        QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 30000);
        const QList<qint64> engines = lanyu::test::speechEngineProcessIds(app.processId());
        QCOMPARE(engines.size(), 1);

        QCOMPARE(::kill(pid_t(app.processId()), SIGKILL), 0);
        QVERIFY(app.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!lanyu::test::processRuns(engines.first()), 10000);
    }

    // The engine's process asked to end while it reads cancels what its
    // service reads first: SIGTERM is what it is sent when the app's process
    // ends, killed too; a terminal's Ctrl-C (SIGINT) and its closing (SIGHUP)
    // reach it beside the app.
    void engineCancelsBeforeEnding_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void engineCancelsBeforeEnding()
    {
        QFETCH(int, signal);
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reading);
        QVERIFY(service.isListening());
        // The engine inherits the signal's disposition as a desktop session
        // starts the app, whatever this test's runner ignores (as nohup does).
        struct sigaction before = {};
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        QCOMPARE(sigaction(signal, &byDefault, &before), 0);
        const auto restore = qScopeGuard([&] { sigaction(signal, &before, nullptr); });
        // Those of earlier tests end within moments.
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        const QList<qint64> engines = lanyu::test::speechEngineProcessIds(QCoreApplication::applicationPid());
        QCOMPARE(engines.size(), 1);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("speech engine has gone")));
        QCOMPARE(::kill(pid_t(engines.first()), signal), 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(service.cancelledLast(), 10000);
    }

    // The app's end while it reads aloud: asked to quit (SIGTERM, which it
    // takes as a closed window), or killed outright. Either way the service
    // is told to cancel after the last message it was handed, and is handed
    // nothing after: it would otherwise read on after the app has gone. A
    // service that never answers the cancel holds neither the app's end
    // (its engine killed after a second) nor, once the app is gone, the
    // engine's own.
    void quitWhileReadingSilencesTheService_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("serviceHangs");
        QTest::newRow("quit") << int(SIGTERM) << false;
        QTest::newRow("killed") << int(SIGKILL) << false;
        QTest::newRow("quit, the service hangs") << int(SIGTERM) << true;
        QTest::newRow("killed, the service hangs") << int(SIGKILL) << true;
    }
    void quitWhileReadingSilencesTheService()
    {
        QFETCH(int, signal);
        QFETCH(bool, serviceHangs);
        LANYU_NEEDS_SPEECH_SERVICE();
        SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reading);
        QVERIFY(service.isListening());
        if (serviceHangs)
            service.hangAt("CANCEL");
        QProcess app;
        QVERIFY(startSpeakingApp(app, {QStringLiteral("read"), QStringLiteral("澜屿晨报。")}));
        const auto killed = qScopeGuard([&app] {
            app.kill();
            app.waitForFinished();
        });
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += app.readAllStandardOutput()).contains("started"), 30000);
        const QList<qint64> engines = lanyu::test::speechEngineProcessIds(app.processId());
        QCOMPARE(engines.size(), 1);
        QCOMPARE(service.messages(), QByteArrayList{"澜屿晨报。"});

        QCOMPARE(::kill(pid_t(app.processId()), signal), 0);
        QVERIFY(app.waitForFinished(30000));
        if (signal == SIGTERM) {
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(service.cancelledLast(), service.commands().join(", ").constData(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!lanyu::test::processRuns(engines.first()), 10000);
        QCOMPARE(service.messages(), QByteArrayList{"澜屿晨报。"});
    }

    // The engine's process is the synthesizer's: let go with it, it ends.
    void engineProcessEndsWithItsOwner()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reads);
        QVERIFY(service.isListening());
        // Those of earlier tests end within moments.
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
        auto *synthesizer = new TextToSpeechSynthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy finished(synthesizer, &SpeechSynthesizer::finished);
        synthesizer->speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QTRY_COMPARE(lanyu::test::speechEngineProcesses(), 1);
        delete synthesizer;
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
    }

    // Let go while it reads (the reading page closed), the engine's service
    // is told to cancel what it reads.
    void engineLetGoWhileReadingCancels()
    {
        LANYU_NEEDS_SPEECH_SERVICE();
        const SpeechServiceStandIn service(SpeechServiceStandIn::Behaviour::Reading);
        QVERIFY(service.isListening());
        auto *synthesizer = new TextToSpeechSynthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(synthesizer, &SpeechSynthesizer::started);
        synthesizer->speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 30000);
        QVERIFY(!service.commands().contains("CANCEL ALL"));
        delete synthesizer;
        QTRY_VERIFY_WITH_TIMEOUT(service.commands().contains("CANCEL ALL"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lanyu::test::speechEngineProcesses(), 0, 10000);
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

private:
    // The speech test's child process (speaking-app/main.cpp), started with
    // this process's environment (the stand-in's address) and its messages.
    // Check with QVERIFY.
    static bool startSpeakingApp(QProcess &app, const QStringList &arguments)
    {
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // As a desktop session starts the app: a signal this test's runner
        // ignores (as nohup does) would stay ignored in it and its engine.
        app.setChildProcessModifier([] {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                std::signal(signal, SIG_DFL);
        });
        app.start(QStringLiteral(LANYU_SPEAKING_APP_PATH), arguments);
        return app.waitForStarted();
    }
};

LANYU_TEST(TestSpeech)
#include "tst_speech.moc"
