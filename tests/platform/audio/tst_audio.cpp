#include "SoundFiles.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"
#include "platform/services/AudioRecorder.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using lanyu::test::PrivateAudioServer;

namespace {

// Recording and playback through the process's private PulseAudio daemon:
// its sine source is the microphone and its null sink the speakers, so a
// recording holds a real tone and playback runs at the pace of a real device.
class TestAudio : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Records from the sine source until at least seconds are captured.
    static void captureAtLeast(AudioRecorder &recorder, double seconds)
    {
        QVERIFY2(recorder.record(), qPrintable(recorder.errorString()));
        QVERIFY(recorder.isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(recorder.currentTime() >= seconds, 30000);
    }

    // The files of the folder (hidden ones too: a temporary name left behind).
    static QStringList entriesOf(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The streams recording from the daemon's sources.
    static QString sourceOutputs()
    {
        QString output;
        PrivateAudioServer::control({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")},
                                    &output);
        return output.trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(PrivateAudioServer::start(&error), qPrintable(error));
        QVERIFY(m_dir.isValid());
        QVERIFY2(AudioFileCodec::shared(), "the audio module did not load");
    }

    void recordsTheMicrophoneAsAppleLosslessInACoreAudioFile()
    {
        const QString path = filePath(QStringLiteral("recorded.caf"));
        AudioRecorder recorder(path, AudioRecordSettings());
        QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
        QVERIFY(recorder.prepareToRecord());
        captureAtLeast(recorder, 1.5);
        recorder.stop();
        const double captured = recorder.currentTime();
        QVERIFY(!recorder.isRecording());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(entriesOf(m_dir.path()), QStringList{QStringLiteral("recorded.caf")});

        QString error;
        const std::optional<AudioFileInfo> info = AudioFileCodec::shared()->readInfo(path, &error);
        QVERIFY2(info, qPrintable(error));
        QCOMPARE(info->codec, QStringLiteral("alac"));
        QCOMPARE(info->sampleRate, 44100);
        QCOMPARE(info->channels, 1);
        QVERIFY2(info->duration >= 1.4 && std::abs(info->duration - captured) < 0.1,
                 qPrintable(QStringLiteral("file %1 s, captured %2 s").arg(info->duration).arg(captured)));
        QCOMPARE(AudioPlayer::durationOf(path), info->duration);
        QCOMPARE(lanyu::test::probeWithFfprobe(path), QStringLiteral("caf alac 44100 Hz 1 ch"));

        // The tone itself, not silence, went into the file.
        QByteArray pcm;
        QVERIFY(AudioFileCodec::shared()->decode(path, 44100, 1, &pcm, &error));
        QVERIFY2(lanyu::test::peakOf(pcm) > 1000, "the recording is silent");
    }

    void deletingARecorderStopsTheMicrophoneWithoutAReport()
    {
        const QString path = filePath(QStringLiteral("dropped.caf"));
        bool reported = false;
        {
            auto recorder = std::make_unique<AudioRecorder>(path, AudioRecordSettings());
            connect(recorder.get(), &AudioRecorder::finishedRecording, this, [&] { reported = true; });
            captureAtLeast(*recorder, 0.2);
            QTRY_VERIFY(!sourceOutputs().isEmpty());
        }
        QTRY_COMPARE(sourceOutputs(), QString());
        QCoreApplication::processEvents();
        QVERIFY(!reported);
        QVERIFY(!QFile::exists(path));
    }

    void aFailedWriteReportsFalseAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("removeFolder");
        QTest::newRow("folder removed before stop") << true;
        QTest::newRow("a folder stands at the path") << false;
    }
    void aFailedWriteReportsFalseAndLeavesNoFile()
    {
        QFETCH(bool, removeFolder);
        const QString folder = filePath(QStringLiteral("failing"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/note.caf");
        AudioRecorder recorder(path, AudioRecordSettings());
        QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
        captureAtLeast(recorder, 0.2);
        if (removeFolder)
            QVERIFY(QDir(folder).removeRecursively());
        else
            QVERIFY(QDir().mkpath(path));
        recorder.stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!recorder.errorString().isEmpty());
        if (removeFolder)
            QVERIFY(!QFileInfo::exists(folder));
        else
            QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("note.caf")}); // only the folder, no part file
        QVERIFY(QDir(folder).removeRecursively() || removeFolder);
    }

    void playsToTheEnd()
    {
        const QString path = filePath(QStringLiteral("tone.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 0.8));
        QString error;
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path, &error);
        QVERIFY2(player, qPrintable(error));
        QVERIFY(std::abs(player->duration() - 0.8) < 0.01);
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        QVERIFY(player->prepareToPlay());
        QVERIFY(player->play());
        QVERIFY(player->isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->currentTime(), 0.0);

        // Played to its end, it plays again from the start.
        QVERIFY(player->play());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        QCOMPARE(finished.at(1).at(0).toBool(), true);
    }

    void pauseHoldsThePositionAndPlayGoesOnFromIt()
    {
        const QString path = filePath(QStringLiteral("long-tone.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 1.5));
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path);
        QVERIFY(player);
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        QVERIFY(player->play());
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() >= 0.3, 30000);
        player->pause();
        QVERIFY(!player->isPlaying());
        const double held = player->currentTime();
        QVERIFY(held >= 0.3 && held < 1.5);
        QTest::qWait(400); // a paused player stays where it is, however long
        QCOMPARE(player->currentTime(), held);
        QCOMPARE(finished.count(), 0);

        QVERIFY(player->play());
        QVERIFY(player->currentTime() >= held);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);

        // stop() goes back to the start without a report.
        QVERIFY(player->play());
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() > 0, 30000);
        player->stop();
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->currentTime(), 0.0);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
    }

    void anUnreadableFileGivesNoPlayerAndNoLength_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("a note, not a sound\n");
        QTest::newRow("cut-off header") << QByteArray("caff\0\1\0\0desc", 12);
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        QTest::newRow("noise") << noise;
    }
    void anUnreadableFileGivesNoPlayerAndNoLength()
    {
        QFETCH(QByteArray, content);
        const QString path = filePath(QStringLiteral("unreadable.caf"));
        QFile::remove(path);
        if (QByteArray(QTest::currentDataTag()) != "missing") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QString error;
        QVERIFY(!AudioPlayer::open(path, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(AudioPlayer::durationOf(path), 0.0);
    }
};

} // namespace

LANYU_TEST(TestAudio)
#include "tst_audio.moc"
