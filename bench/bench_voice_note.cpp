// Saving a voice note: encoding 60 s of microphone PCM (44.1 kHz, mono,
// 16-bit) as Apple Lossless and writing its Core Audio file, through the
// path the recorder runs at stop() on the thread pool, against the length of
// the recording (target: under 2 %). Beside it: the longest stall of the
// main thread's event loop meanwhile (the save runs off it), decoding the
// same note for playback, and reading its header (what opening a player does
// on the main thread), also with a million empty chunks put in the header.
#include "BenchUtil.h"
#include "SoundFiles.h"
#include "platform/core/Dispatch.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 60;

// Something like a voice in a room: a few drifting partials and noise, so
// that the encoder works as hard as on a real note (a pure tone packs far
// better).
QByteArray voiceLikePcm()
{
    const int frames = int(Seconds * Rate);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    QRandomGenerator noise(42);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        const double pitch = 140 + 40 * std::sin(2 * M_PI * 0.7 * t);
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        double v = 0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(2 * M_PI * pitch * h * t) / h;
        v = 6000 * envelope * v + noise.bounded(-600, 600);
        samples[i] = qint16(std::clamp(v, -32768.0, 32767.0));
    }
    return pcm;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!AudioFileCodec::shared()) {
        std::fprintf(stderr, "the audio module did not load\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.caf"));
    const QByteArray pcm = voiceLikePcm();

    QList<double> saves;
    double longestStall = 0;
    for (int run = 0; run < 7; ++run) {
        QEventLoop loop;
        QElapsedTimer clock;
        double lastTick = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            longestStall = std::max(longestStall, now - lastTick);
            lastTick = now;
        });
        bool ok = false;
        clock.start();
        ticker.start();
        Dispatch::global([&] {
            ok = AudioRecorder::encodeAndWrite(path, AudioRecordSettings(), pcm, Rate, 1);
            Dispatch::main(nullptr, [&] { loop.quit(); });
        });
        loop.exec();
        saves << double(clock.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::fprintf(stderr, "the note was not written\n");
            return 1;
        }
    }

    QList<double> decodes;
    QByteArray decoded;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        AudioFileCodec::shared()->decode(path, Rate, 1, AudioFileCodec::kLongestSound, &decoded, nullptr);
        decodes << double(clock.nsecsElapsed()) / 1e6;
    }

    // A file of a million empty chunks (12 MB) before its packet table.
    const QString chunky = dir.filePath(QStringLiteral("chunky.caf"));
    if (!QFile::copy(path, chunky) || !lanyu::test::addEmptyChunks(chunky, 1000000)) {
        std::fprintf(stderr, "the chunky note was not written\n");
        return 1;
    }
    QList<double> headers;
    QList<double> chunkyHeaders;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        AudioFileCodec::shared()->readInfo(path, nullptr);
        headers << double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        AudioFileCodec::shared()->readInfo(chunky, nullptr);
        chunkyHeaders << double(clock.nsecsElapsed()) / 1e6;
    }

    const double save = bench::median(saves);
    bench::report(QStringLiteral("save a 60 s voice note (encode + write, thread pool)"), save, QStringLiteral("ms"));
    bench::report(QStringLiteral("save a 60 s voice note, share of its length (target < 2)"),
                  save / (Seconds * 1000) * 100, QStringLiteral("%"));
    bench::report(QStringLiteral("longest main-thread stall while saving"), longestStall, QStringLiteral("ms"));
    bench::report(QStringLiteral("file size of the 60 s note"), double(QFileInfo(path).size()) / 1024,
                  QStringLiteral("KiB"));
    bench::report(QStringLiteral("decode a 60 s voice note for playback"), bench::median(decodes),
                  QStringLiteral("ms"));
    bench::report(QStringLiteral("read a 60 s voice note's header (opening its player, main thread)"),
                  bench::median(headers), QStringLiteral("ms"));
    bench::report(QStringLiteral("read the header of a note with a million empty chunks"), bench::median(chunkyHeaders),
                  QStringLiteral("ms"));
    return 0;
}
