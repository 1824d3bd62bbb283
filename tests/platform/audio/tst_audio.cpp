#include "SoundFiles.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"
#include "platform/services/AudioRecorder.h"
#include "support/ForwardingCodec.h"
#include "support/PrivateAudioServer.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lanyu::test::PrivateAudioServer;

namespace {

// The module's codec, with a note of the decoders opened: on which thread,
// and whether the file passed.
class WatchedCodec : public ForwardingCodec
{
public:
    using ForwardingCodec::ForwardingCodec;
    std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                              QString *error) override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_openThreads.append(QThread::currentThread());
        }
        std::unique_ptr<AudioDecoder> decoder = ForwardingCodec::openDecoder(path, rate, channels, maxSeconds, error);
        const QMutexLocker lock(&m_mutex);
        m_opened.append(bool(decoder));
        return decoder;
    }
    QList<QThread *> openThreads() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_openThreads;
    }
    QList<bool> opened() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_opened;
    }

private:
    mutable QMutex m_mutex;
    QList<QThread *> m_openThreads;
    QList<bool> m_opened;
};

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

    // The sample formats of the streams playing to the daemon's sink.
    static QStringList playingStreams()
    {
        QString output;
        PrivateAudioServer::control({QStringLiteral("list"), QStringLiteral("sink-inputs")}, &output);
        QStringList formats;
        const QLatin1String label("Sample Specification:");
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(label))
                formats << line.trimmed().mid(label.size()).trimmed();
        }
        return formats;
    }

private Q_SLOTS:
    void initTestCase()
    {
        LANYU_START_PRIVATE_AUDIO();
        QVERIFY(m_dir.isValid());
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
        QVERIFY(AudioFileCodec::shared()->decode(path, 44100, 1, AudioFileCodec::kLongestSound, &pcm, &error));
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

    void anInterruptedRecordingGoesOnIntoTheSameFile()
    {
        QString modules;
        QVERIFY(PrivateAudioServer::control(
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &modules));
        QString sineModule;
        for (const QString &line : modules.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("module-sine-source")))
                sineModule = line.section(QLatin1Char('\t'), 0, 0);
        }
        QVERIFY(!sineModule.isEmpty());

        const QString path = filePath(QStringLiteral("interrupted.caf"));
        AudioRecorder recorder(path, AudioRecordSettings());
        QSignalSpy began(&recorder, &AudioRecorder::beginInterruption);
        QSignalSpy ended(&recorder, &AudioRecorder::endInterruption);
        QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
        captureAtLeast(recorder, 0.5);

        // The microphone goes away and comes back.
        QVERIFY(PrivateAudioServer::control({QStringLiteral("unload-module"), sineModule}));
        QTRY_COMPARE_WITH_TIMEOUT(began.count(), 1, 30000);
        QVERIFY(!recorder.isRecording());
        const double before = recorder.currentTime();
        QVERIFY(PrivateAudioServer::control(
            {QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
             QStringLiteral("source_name=%1").arg(QLatin1String(PrivateAudioServer::kSourceName))}));
        QVERIFY(PrivateAudioServer::control(
            {QStringLiteral("set-default-source"), QLatin1String(PrivateAudioServer::kSourceName)}));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QCOMPARE(ended.at(0).at(0).toInt(), 1);

        captureAtLeast(recorder, before + 0.5);
        recorder.stop();
        const double captured = recorder.currentTime();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(captured >= before + 0.5);
        QVERIFY(std::abs(AudioPlayer::durationOf(path) - captured) < 0.1);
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
        // Realtime: playback runs on the audio device's clock; paused, it must not move on.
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

    void aLongNoteIsDecodedInTheBackgroundAndPlays()
    {
        const QString path = filePath(QStringLiteral("minute.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 20));
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path);
        QVERIFY(player);
        QVERIFY(player->prepareToPlay());
        QVERIFY(player->play()); // plays as soon as the sound is decoded
        QVERIFY(player->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() >= 0.3, 30000);
        player->pause();
        const double held = player->currentTime();
        QVERIFY(player->play());
        QTRY_VERIFY_WITH_TIMEOUT(player->currentTime() > held, 30000);
        player->stop();
        QCOMPARE(player->currentTime(), 0.0);
    }

    // The output runs at the file's own rate and channels up to 48 kHz
    // stereo: the recorder's notes as they are, wider files brought down.
    void playsInTheFilesFormatUpTo48kHzStereo_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("played"); // the daemon's view of the stream
        QTest::newRow("the recorder's own") << 44100 << 1 << QStringLiteral("s16le 1ch 44100Hz");
        QTest::newRow("96 kHz mono") << 96000 << 1 << QStringLiteral("s16le 1ch 48000Hz");
        QTest::newRow("384 kHz, 8 channels") << 384000 << 8 << QStringLiteral("s16le 2ch 48000Hz");
    }
    void playsInTheFilesFormatUpTo48kHzStereo()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, played);
        const QString path = filePath(QStringLiteral("format.caf"));
        QString error;
        QVERIFY2(lanyu::test::writeSilentNote(path, 5, rate, channels, &error), qPrintable(error));
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path, &error);
        QVERIFY2(player, qPrintable(error));
        QCOMPARE(player->duration(), 5.0);
        QTRY_COMPARE_WITH_TIMEOUT(playingStreams(), QStringList(), 30000); // what played before has gone
        QVERIFY(player->play());
        QTRY_VERIFY_WITH_TIMEOUT(!playingStreams().isEmpty(), 30000);
        QCOMPARE(playingStreams(), QStringList{played});
    }

    // Files that lie about themselves (their length, rate or packets): each
    // ends as "does not play", and nothing decodes on the main thread,
    // whatever length a file states.
    void aFileThatLiesAboutItselfDoesNotPlay_data()
    {
        QTest::addColumn<double>("seconds");      // tone written
        QTest::addColumn<qint64>("statedFrames"); // the packet table's count, -1: as written
        QTest::addColumn<int>("statedRate");      // the rate it states, 0: as written
        QTest::addColumn<qint64>("packetFrames"); // the frames a packet may hold, 0: as written
        QTest::addColumn<qint64>("fileSize");     // zeros added to the end up to this size, 0: none
        QTest::addColumn<bool>("opens");          // the header alone passes
        QTest::newRow("says 2 s, holds 12 s") << 12.0 << qint64(2 * 44100) << 0 << qint64(0) << qint64(0) << true;
        QTest::newRow("says 0.5 s, holds 8 s") << 8.0 << qint64(44100 / 2) << 0 << qint64(0) << qint64(0) << true;
        QTest::newRow("says 2 s at 1 Hz") << 0.3 << qint64(2) << 1 << qint64(0) << qint64(0) << false;
        QTest::newRow("at 1 Hz as written") << 0.3 << qint64(-1) << 1 << qint64(0) << qint64(0) << false;
        // The resampler's tables for such a rate would take gigabytes.
        QTest::newRow("at 1 GHz") << 0.3 << qint64(-1) << 1000000000 << qint64(0) << qint64(0) << false;
        QTest::newRow("at 3999 Hz") << 0.3 << qint64(-1) << 3999 << qint64(0) << qint64(0) << false;
        QTest::newRow("says 3 hours") << 0.3 << qint64(3 * 3600 * 44100LL) << 0 << qint64(0) << qint64(0) << false;
        QTest::newRow("says 31 minutes") << 0.3 << qint64(31 * 60 * 44100LL) << 0 << qint64(0) << qint64(0) << false;
        // The decoder's buffers and each packet's sound grow with it: a file
        // of a few bytes would take a gigabyte.
        QTest::newRow("packets of 16385 frames") << 0.3 << qint64(-1) << 0 << qint64(16385) << qint64(0) << false;
        QTest::newRow("packets of 16 M frames") << 0.3 << qint64(-1) << 0 << qint64(4096 * 4096) << qint64(0) << false;
        // Far larger than the longest note the recorder makes: what it holds
        // is not even looked at (the zeros take no disk).
        QTest::newRow("a byte past the largest file")
            << 0.3 << qint64(-1) << 0 << qint64(0) << AudioFileCodec::kLargestFile + 1 << false;
    }
    void aFileThatLiesAboutItselfDoesNotPlay()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, statedFrames);
        QFETCH(int, statedRate);
        QFETCH(qint64, packetFrames);
        QFETCH(qint64, fileSize);
        QFETCH(bool, opens);
        const QString path = filePath(QStringLiteral("lying.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, seconds));
        if (statedRate > 0)
            QVERIFY(lanyu::test::setStatedRate(path, statedRate));
        if (statedFrames >= 0)
            QVERIFY(lanyu::test::setStatedFrames(path, statedFrames));
        if (packetFrames > 0)
            QVERIFY(lanyu::test::setStatedPacketFrames(path, packetFrames));
        if (fileSize > 0)
            QVERIFY(QFile::resize(path, fileSize));

        WatchedCodec codec(AudioFileCodec::shared());
        AudioFileCodec::replaceShared(&codec);
        const auto restore = qScopeGuard([] { AudioFileCodec::replaceShared(nullptr); });
        QString error;
        std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path, &error);
        QCOMPARE(bool(player), opens);
        if (!player) {
            QVERIFY(!error.isEmpty());
            QCOMPARE(AudioPlayer::durationOf(path), 0.0);
            return;
        }
        QVERIFY(player->duration() <= 2.0);
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        player->prepareToPlay();
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(codec.opened().size(), 1, 60000);
        QCOMPARE(codec.opened(), QList<bool>{false});
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!player->isPlaying());
        QVERIFY(codec.openThreads().at(0) != QThread::currentThread());
        // It stays a file that does not play.
        QVERIFY(!player->play());
        QVERIFY(!player->isPlaying());
        QCOMPARE(codec.openThreads().size(), 1);
    }

    // Decoding never outgrows the length asked for, also where a file's own
    // rate makes every packet hours long at the output's rate.
    void decodingStopsAtTheLengthAskedFor()
    {
        const QString path = filePath(QStringLiteral("one-hertz.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 0.3));
        QVERIFY(lanyu::test::setStatedRate(path, 1));
        QByteArray pcm;
        QString error;
        QVERIFY(!AudioFileCodec::shared()->decode(path, 48000, 2, AudioFileCodec::kLongestSound, &pcm, &error));
        QCOMPARE(pcm.size(), 0);

        const QString tone = filePath(QStringLiteral("three-seconds.caf"));
        QVERIFY(lanyu::test::writeSineNote(tone, 3));
        QVERIFY(!AudioFileCodec::shared()->decode(tone, 44100, 1, 2.0, &pcm, &error));
        QCOMPARE(pcm.size(), 0);
        QVERIFY(AudioFileCodec::shared()->decode(tone, 44100, 1, 3.0, &pcm, &error));
        QCOMPARE(pcm.size(), 3 * 44100 * 2);
    }

    // A seek lands on the very frame asked for, inside a packet as well as
    // on its edge, and past the end decodes nothing.
    void aDecoderSeeksToTheFrame_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("frame"); // the frame read next, -1: the end
        QTest::newRow("back to the start") << 0.0 << qint64(0);
        QTest::newRow("inside the third packet") << 9000 / 44100.0 << qint64(9000);
        QTest::newRow("on a packet's edge") << 4096 / 44100.0 << qint64(4096);
        QTest::newRow("back by half a second") << 0.5 << qint64(22050);
        QTest::newRow("the last frame") << 88199 / 44100.0 << qint64(88199);
        QTest::newRow("past the end") << 2.5 << qint64(-1);
    }
    void aDecoderSeeksToTheFrame()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, frame);
        // Two seconds whose every sample holds its own frame number.
        const QString path = filePath(QStringLiteral("numbered.caf"));
        constexpr qint64 kFrames = 2 * 44100;
        std::vector<qint16> numbered(static_cast<size_t>(kFrames));
        for (qint64 i = 0; i < kFrames; ++i)
            numbered[size_t(i)] = qint16(i % 30000);
        QString error;
        QVERIFY2(
            AudioFileCodec::shared()->writeAppleLossless(path, numbered.data(), kFrames, 44100, 1, 44100, 1, &error),
            qPrintable(error));
        std::unique_ptr<AudioDecoder> decoder = AudioFileCodec::shared()->openDecoder(path, 44100, 1, 3.0, &error);
        QVERIFY2(decoder, qPrintable(error));
        qint16 pcm[8] = {};
        QVERIFY(decoder->seek(1.0, &error)); // somewhere else first
        QCOMPARE(decoder->read(pcm, 8, &error), 8);
        QCOMPARE(pcm[7], qint16((44100 + 7) % 30000));
        QVERIFY2(decoder->seek(seconds, &error), qPrintable(error));
        const qint64 got = decoder->read(pcm, 1, &error);
        if (frame < 0) {
            QCOMPARE(got, 0);
            return;
        }
        QCOMPARE(got, 1);
        QCOMPARE(pcm[0], qint16(frame % 30000));
    }

    // The packet table is found past any number of chunks before it, so the
    // note keeps its exact length (the packets alone would say 2.04 s).
    void aHeaderOfAMillionEmptyChunksKeepsTheLength()
    {
        const QString path = filePath(QStringLiteral("chunks.caf"));
        QVERIFY(lanyu::test::writeSineNote(path, 2.0));
        QVERIFY(lanyu::test::addEmptyChunks(path, 1000000));
        QString error;
        const std::optional<AudioFileInfo> info = AudioFileCodec::shared()->readInfo(path, &error);
        QVERIFY2(info, qPrintable(error));
        QCOMPARE(info->duration, 2.0);
    }

    // A named pipe in place of a note is refused, never opened: its open
    // would wait for a writer, on the thread that opens the note's player.
    void aNamedPipeIsNoNote()
    {
        const QString path = filePath(QStringLiteral("pipe.caf"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const auto remove = qScopeGuard([path] { QFile::remove(path); });
        auto opened =
            std::async(std::launch::async, [path] { return AudioFileCodec::shared()->readInfo(path, nullptr); });
        if (opened.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            // Let the held open go, so that this fails rather than hangs.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            opened.wait();
            QFAIL("the named pipe was opened and waited on");
        }
        QVERIFY(!opened.get());
        QString error;
        QVERIFY(!AudioPlayer::open(path, &error));
        QCOMPARE(error, QStringLiteral("not a regular file"));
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
