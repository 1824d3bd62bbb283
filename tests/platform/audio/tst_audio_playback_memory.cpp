#include "SoundFiles.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"
#include "support/PeakMemory.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What playing holds does not grow with the file: the longest, widest voice
// file the guards let through (30 minutes at 384 kHz and 8 channels, 11 GB as
// PCM) plays through the real player and the private audio daemon within a
// few megabytes. In a process of its own, so that nothing else it did moves
// the measure.
class TestAudioPlaybackMemory : public QObject
{
    Q_OBJECT
private:
    // Far above what playing holds (its decoding ahead, the decoder, the
    // file's packet index, the audio devices module and the first output
    // stream), far below the first second of the whole sound. AddressSanitizer
    // keeps what is freed aside for a while (its quarantine, 256 MB unless
    // told otherwise), and the packet index of a long file grows by many
    // small steps: under it, the bound leaves that room too.
#ifdef __SANITIZE_ADDRESS__
    static constexpr qint64 kFreedKeptKiB = 256 * 1024;
#else
    static constexpr qint64 kFreedKeptKiB = 0;
#endif
    static constexpr qint64 kMostGrowthKiB = 64 * 1024 + kFreedKeptKiB;

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        LANYU_START_PRIVATE_AUDIO();
        QVERIFY(m_dir.isValid());
    }

    void theWidestLongestNotePlaysInLittleMemory()
    {
        const QString path = m_dir.filePath(QStringLiteral("widest.caf"));
        QString error;
        QVERIFY2(lanyu::test::writeSilentNote(path, AudioFileCodec::kLongestSound, AudioFileCodec::kHighestRate,
                                              AudioFileCodec::kMostChannels, &error),
                 qPrintable(error));
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path, &error);
        QVERIFY2(player, qPrintable(error));
        QCOMPARE(player->duration(), AudioFileCodec::kLongestSound);

        const lanyu::test::PeakMemory peak;
        if (!peak.isAvailable())
            QSKIP("the kernel does not let this process reset its memory's high-water mark");
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        QVERIFY(player->play());
        // Playing, or on its way to gigabytes: whichever comes first.
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() >= 0.2 || peak.growthKiB() > kMostGrowthKiB, 30000);
        QVERIFY2(peak.growthKiB() <= kMostGrowthKiB, qPrintable(QStringLiteral("%1 KiB").arg(peak.growthKiB())));
        QVERIFY(player->isPlaying());

        // The end of the half hour, reached without decoding what comes before it.
        player->setCurrentTime(AudioFileCodec::kLongestSound - 0.5);
        QVERIFY(player->currentTime() >= AudioFileCodec::kLongestSound - 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(player->currentTime(), 0.0);
        QVERIFY2(peak.growthKiB() <= kMostGrowthKiB, qPrintable(QStringLiteral("%1 KiB").arg(peak.growthKiB())));
    }
};

} // namespace

LANYU_TEST(TestAudioPlaybackMemory)
#include "tst_audio_playback_memory.moc"
