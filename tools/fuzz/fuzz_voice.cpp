// Feeds arbitrary bytes as a voice-note file to the audio module's reader:
// the header read every notes row makes, then the decoding a tap starts,
// bounded as the player bounds it: whole, and in pieces with a seek as the
// player's output pulls. Whatever the file holds, reading must neither crash,
// nor run past the length it was allowed, nor hand more than a piece asked
// for (scripts/fuzz-voice also caps every single allocation: what decoding
// holds must not grow with what a file says about itself).
//   --seeds=DIR  writes small generated voice notes into DIR first (the
//                seed corpus), with the module's own writer
#include "platform/services/AudioFileCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" AudioFileCodec *lanyuAudioFileCodec();

namespace {

QString g_folder;
QString g_path;

// A tone of seconds at rate and channels, written as a voice note.
void writeSeed(const QString &path, double seconds, int rate, int channels, int outRate, int outChannels,
               double loudness = 9000)
{
    const qint64 frames = qint64(seconds * rate);
    std::vector<qint16> pcm(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i * channels + c)] = qint16(loudness * std::sin(2 * M_PI * (440 + 110 * c) * double(i) / rate));
    if (!lanyuAudioFileCodec()->writeAppleLossless(path, pcm.data(), frames, rate, channels, outRate, outChannels,
                                                   nullptr))
        std::abort();
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    writeSeed(folder + QStringLiteral("/tone-44100-mono.caf"), 0.05, 44100, 1, 44100, 1);
    writeSeed(folder + QStringLiteral("/tone-8000-stereo.caf"), 0.1, 8000, 2, 8000, 2);
    writeSeed(folder + QStringLiteral("/two-packets.caf"), 0.1, 44100, 1, 44100, 1);
    writeSeed(folder + QStringLiteral("/resampled.caf"), 0.05, 48000, 2, 44100, 1);
    writeSeed(folder + QStringLiteral("/empty.caf"), 0, 44100, 1, 44100, 1);
    // The widest format the guards let through, in a few bytes.
    writeSeed(folder + QStringLiteral("/silence-384000-8ch.caf"), 0.02, 384000, 8, 384000, 8, 0);
}

// As the player decodes: at the file's rate and channels up to 48 kHz
// stereo, a piece at a time, with a seek to the middle after a few pieces.
void decodeInPieces(AudioFileCodec &codec, const AudioFileInfo &info, double limit)
{
    const int rate = std::min(info.sampleRate, AudioFileCodec::kHighestPlaybackRate);
    const int channels = std::min(info.channels, AudioFileCodec::kMostPlaybackChannels);
    const std::unique_ptr<AudioDecoder> decoder = codec.openDecoder(g_path, rate, channels, limit, nullptr);
    if (!decoder)
        return;
    constexpr qint64 kPiece = 1024;
    std::vector<qint16> piece(size_t(kPiece * channels));
    qint64 produced = 0; // from the start of the sound
    for (int i = 0; i < 1000; ++i) {
        const qint64 got = decoder->read(piece.data(), kPiece, nullptr);
        if (got > kPiece)
            std::abort(); // more than asked for
        if (got < 0 && decoder->read(piece.data(), kPiece, nullptr) >= 0)
            std::abort(); // a failed decoder went on
        if (got <= 0)
            break;
        produced += got;
        if (produced > qint64(limit * rate) + rate / 10 + kPiece)
            std::abort(); // past the length allowed
        if (i == 3) {
            if (!decoder->seek(limit / 2, nullptr))
                break;
            produced = qint64(limit / 2 * rate);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The module's own log level first, then none: every input is broken.
    lanyuAudioFileCodec();
    av_log_set_level(AV_LOG_QUIET);
    for (int i = 1; i < *argc; ++i) {
        const QByteArray argument((*argv)[i]);
        if (argument.startsWith("--seeds="))
            writeSeeds(QFile::decodeName(argument.mid(8)));
    }
    // The module reads files by name: each input goes to one file of this run.
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/lanyu-fuzz-voice-XXXXXX"));
    if (!mkdtemp(folder.data()))
        std::abort();
    g_folder = QFile::decodeName(folder);
    g_path = g_folder + QStringLiteral("/note.caf");
    // libFuzzer ends a run that reached its time or run count with exit():
    // the folder goes with it. A crash leaves it, beside its input.
    std::atexit([] { QDir(g_folder).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    AudioFileCodec *codec = lanyuAudioFileCodec();
    const std::optional<AudioFileInfo> info = codec->readInfo(g_path, nullptr);
    if (info && !(info->duration >= 0 && info->duration <= AudioFileCodec::kLongestSound))
        std::abort(); // a length the player would trust
    // As the player asks (the stated length and a second), though never more
    // than a minute here, so that one input stays quick; and once at another
    // rate and layout, as an output device may need.
    const double limit = std::min(info ? info->duration + 1 : AudioFileCodec::kLongestSound, 60.0);
    for (const auto &[rate, channels] : {std::pair{44100, 1}, std::pair{48000, 2}}) {
        QByteArray pcm;
        const bool ok = codec->decode(g_path, rate, channels, limit, &pcm, nullptr);
        if (pcm.size() > qsizetype(limit * rate) * 2 * channels || (!ok && !pcm.isEmpty()))
            std::abort(); // past the length allowed, or half a sound left after a failure
    }
    if (info)
        decodeInPieces(*codec, *info, limit);
    return 0;
}
