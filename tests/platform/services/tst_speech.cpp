#include "platform/services/SpeechSynthesizer.h"
#include "support/QuietSpeechService.h"
#include "support/TestRegistry.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

using lanyu::test::quietSpeechService;

class TestSpeech : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nearestLocale_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("exact") << "zh-TW" << QStringList{"zh_CN", "zh_TW", "en_US"} << "zh_TW";
        QTest::newRow("same script first") << "zh-TW" << QStringList{"en_US", "zh_CN", "zh_HK"} << "zh_HK";
        QTest::newRow("any Chinese") << "zh-TW" << QStringList{"en_US", "zh_CN"} << "zh_CN";
        QTest::newRow("none") << "zh-TW" << QStringList{"en_US", "de_DE"} << "C";
        QTest::newRow("nothing available") << "zh-TW" << QStringList{} << "C";
    }
    void nearestLocale()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, available);
        QList<QLocale> locales;
        for (const QString &name : available)
            locales << QLocale(name);
        QTEST(SpeechSynthesizer::nearestLocale(QLocale(wanted), locales).name(), "chosen");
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
        QVERIFY(!real->findChild<QTextToSpeech *>());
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
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
            QSKIP("speech-dispatcher is not installed");
        const QByteArray home = qgetenv("HOME");
        QVERIFY(quietSpeechService());
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
        TextToSpeechSynthesizer synthesizer(nullptr, QStringLiteral("speechd"));
        QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
        QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
        QSignalSpy cancelled(&synthesizer, &SpeechSynthesizer::cancelled);
        synthesizer.speak(QStringLiteral("澜屿晨报。"), QStringLiteral("zh-TW"), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(cancelled.size(), 0);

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
    }
};

LANYU_TEST(TestSpeech)
#include "tst_speech.moc"
