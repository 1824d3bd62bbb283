// Playing the longest, widest voice note the guards let through (30 minutes
// at 384 kHz and 8 channels, 11 GB as PCM, a few MB as a file of silence):
// the peak of the process's memory above what it held before, while the real
// player plays its first second and, after a seek, its last (target: under
// 32 MiB). Beside it: opening the note (its header, on the main thread).
// Played through a private PulseAudio daemon, as the tests play.
#include "BenchUtil.h"
#include "SoundFiles.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"
#include "support/PeakMemory.h"
#include "support/PrivateAudioServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Plays a second of the note, then its last seconds to the end; false when
// it did not.
bool playEnd(AudioPlayer &player, double seconds)
{
    bool finished = false;
    bool ok = false;
    QObject::connect(&player, &AudioPlayer::finishedPlaying, &player, [&](bool successfully) {
        finished = true;
        ok = successfully;
    });
    if (!player.play() || !bench::waitUntil([&] { return player.currentTime() >= 1.0; }, 30000))
        return false;
    player.setCurrentTime(player.duration() - seconds);
    return bench::waitUntil([&] { return finished; }, 30000) && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!lanyu::test::PrivateAudioServer::startWithAudioModule(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    // Qt Multimedia, the daemon's connection and the codec's libraries come
    // with the first note played: a short one of the recorder's own first.
    const QString small = dir.filePath(QStringLiteral("small.caf"));
    std::unique_ptr<AudioPlayer> warm;
    if (!lanyu::test::writeSineNote(small, 1.2) || !(warm = AudioPlayer::open(small)) || !playEnd(*warm, 0.1)) {
        std::fprintf(stderr, "the recorder's own note did not play\n");
        return 1;
    }
    warm.reset();

    const QString path = dir.filePath(QStringLiteral("widest.caf"));
    if (!lanyu::test::writeSilentNote(path, AudioFileCodec::kLongestSound, AudioFileCodec::kHighestRate,
                                      AudioFileCodec::kMostChannels, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<AudioPlayer> player = AudioPlayer::open(path, &error);
    const double opening = double(clock.nsecsElapsed()) / 1e6;
    const lanyu::test::PeakMemory peak;
    if (!player || !peak.isAvailable() || !playEnd(*player, 1.0)) {
        std::fprintf(stderr, "the widest note did not play (%s)\n", qPrintable(error));
        return 1;
    }
    bench::report(QStringLiteral("open a 30-min 384 kHz 8-channel note (main thread)"), opening, QStringLiteral("ms"));
    bench::reportTarget(QStringLiteral("peak memory playing a 30-min 384 kHz 8-channel note"),
                        double(peak.growthKiB()) / 1024, 32, QStringLiteral("MiB"));
    return 0;
}
