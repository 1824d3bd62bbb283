#include "platform/services/AudioPlayer.h"
#include "platform/services/AudioRecorder.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A take holds what the microphone heard while the button was held, no more.
// The microphone runs at the pace of the real clock (the private daemon's
// sine source is a real-time source), so the press is timed by the real
// clock: on a heavily loaded machine the daemon can fall behind, which is
// why this file runs as "realtime".
class TestAudioTakeLength : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        LANYU_START_PRIVATE_AUDIO();
        QVERIFY(m_dir.isValid());
    }

    void aTakeLastsAsLongAsThePress_data()
    {
        QTest::addColumn<int>("pressMs");
        QTest::addColumn<int>("idleBeforeMs");
        QTest::newRow("0.6 s") << 600 << 0;
        QTest::newRow("2.2 s") << 2200 << 0;
        QTest::newRow("1.5 s after the recorder stood prepared") << 1500 << 1500;
        QTest::newRow("3.5 s") << 3500 << 0;
    }
    void aTakeLastsAsLongAsThePress()
    {
        QFETCH(int, pressMs);
        QFETCH(int, idleBeforeMs);
        const QString path = m_dir.filePath(QStringLiteral("%1.caf").arg(QTest::currentDataTag()));
        AudioRecorder recorder(path, AudioRecordSettings());
        QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
        QVERIFY(recorder.prepareToRecord());
        if (idleBeforeMs > 0) {
            QElapsedTimer idle;
            idle.start();
            QTRY_VERIFY_WITH_TIMEOUT(idle.elapsed() >= idleBeforeMs, idleBeforeMs + 5000);
        }

        QElapsedTimer press;
        press.start();
        QVERIFY2(recorder.record(), qPrintable(recorder.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(press.elapsed() >= pressMs, pressMs + 5000);
        recorder.stop();
        const double held = double(press.elapsed()) / 1000;

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        const double length = AudioPlayer::durationOf(path);
        QVERIFY2(std::abs(length - held) <= 0.2,
                 qPrintable(QStringLiteral("held %1 s, the file holds %2 s").arg(held).arg(length)));
        QVERIFY2(std::abs(recorder.currentTime() - length) < 0.05,
                 qPrintable(QStringLiteral("the recorder says %1 s").arg(recorder.currentTime())));
    }
};

} // namespace

LANYU_TEST(TestAudioTakeLength)
#include "tst_audio_take_length.moc"
