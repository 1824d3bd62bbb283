/*
 * Checks what happens when no audio server can be reached. Recording fails at once, writes no file
 * and never reports a finished take. A file's length can still be read, but it will not prepare or
 * play. If the process cannot be set up without a server, the whole test is skipped with the
 * reason it gives.
 */
#include "SoundFiles.h"
#include "platform/services/AudioPlayer.h"
#include "platform/services/AudioRecorder.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A machine without an audio server (and so without a microphone): this
// process never reaches one.
class TestAudioWithoutServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        if (!lanyu::test::PrivateAudioServer::startWithout(&error))
            QSKIP(qPrintable(error));
    }

    void recordingFailsAtOnceAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.caf"));
        AudioRecorder recorder(path, AudioRecordSettings());
        QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
        QVERIFY(!recorder.prepareToRecord());
        QVERIFY(!recorder.errorString().isEmpty());
        QVERIFY(!recorder.record());
        QVERIFY(!recorder.isRecording());
        recorder.stop(); // nothing to stop, nothing to report
        // Delivers any queued finishedRecording before the count is checked, so a late report
        // would still be seen.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        // Hidden entries are counted too, so even a partial or temporary file left by the failed
        // recorder fails this.
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void aReadableFileHasItsLengthButDoesNotPlay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 0.5));
        // The length comes from the file alone, with no server involved, and must be within 0.01 s
        // of the 0.5 s written.
        QVERIFY(std::abs(AudioPlayer::durationOf(path) - 0.5) < 0.01);
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path);
        QVERIFY(player);
        QVERIFY(!player->prepareToPlay());
        QVERIFY(!player->play());
        QVERIFY(!player->isPlaying());
    }
};

} // namespace

LANYU_TEST(TestAudioWithoutServer)
#include "tst_audio_without_server.moc"
