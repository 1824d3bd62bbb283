#include "platform/services/SpeechSynthesizer.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>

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
};

LANYU_TEST(TestSpeech)
#include "tst_speech.moc"
