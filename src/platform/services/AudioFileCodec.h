#pragma once

#include "platform/core/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// What a sound file's header says.
struct AudioFileInfo
{
    QString codec; // the codec's short name, "alac" for a voice note
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds
};

// Decodes one sound in pieces, as an output takes it: PCM at the rate and
// channels it was opened for, signed 16-bit, channels interleaved. Besides its
// own state it holds at most one packet of the file and that packet's sound, so
// what it takes does not grow with the file. One thread at a time.
class AudioDecoder
{
public:
    virtual ~AudioDecoder() = default;
    // Up to frames frames into pcm; fewer only at the end of the sound, 0
    // once there. -1 (with *error) when the sound cannot be decoded or runs
    // past the length the decoder was opened with; it then stays failed.
    virtual qint64 read(qint16 *pcm, qint64 frames, QString *error) = 0;
    // Decoding goes on from seconds after the start (at the end, for a time
    // past it). False (with *error) when the file cannot be read there; the
    // decoder then stays failed.
    virtual bool seek(double seconds, QString *error) = 0;
};

// Reads and writes sound files: the voice notes' Apple Lossless in a Core
// Audio file. It lives in a module of its own (src/audio, FFmpeg) that the
// first recording or playback loads, so that the codec libraries cost
// start-up nothing. It names no FFmpeg type. PCM is always signed 16-bit,
// channels interleaved. Every call may come from any thread.
class AudioFileCodec
{
public:
    virtual ~AudioFileCodec() = default;

    // Encodes frames of PCM at inRate/inChannels as Apple Lossless at
    // outRate/outChannels (resampled when they differ) and writes a Core
    // Audio file at path, replacing what is there; *written, when asked
    // for, is then the stamp of the file it wrote, taken from the
    // descriptor it wrote through (for a caller that moves the file by its
    // name). False with *error when it cannot; what was written may then be
    // left at path.
    virtual bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                                    int outRate, int outChannels, QString *error,
                                    std::optional<FileStamp> *written = nullptr) = 0;
    // The header of the sound at path, or nothing (with *error) when the
    // file is missing or holds no sound this codec decodes.
    virtual std::optional<AudioFileInfo> readInfo(const QString &path, QString *error) = 0;
    // The whole sound at path as PCM at rate/channels, as the file's stream
    // really runs (whatever its header says), but never more than
    // maxSeconds of it: a longer sound fails as soon as the output would
    // pass that, so a small file cannot fill the memory. False with *error
    // when it cannot be read, decoded or is longer.
    virtual bool decode(const QString &path, int rate, int channels, double maxSeconds, QByteArray *pcm,
                        QString *error) = 0;
    // A decoder of the sound at path to PCM at rate/channels, bounded by
    // maxSeconds as decode() is; null (with *error) when the file cannot be
    // read as sound or its packets already say it lasts longer.
    virtual std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                                      QString *error) = 0;

    // The longest sound the app plays: far beyond any voice note (a note
    // lasts as long as a finger holds the talk button). A file that says or
    // turns out to hold more does not play.
    static constexpr double kLongestSound = 30 * 60;
    // The largest sound file read at all: a bigger one (or anything but a
    // regular file) is refused before its header is read. The recorder
    // writes 44.1 kHz mono 16-bit Apple Lossless and no note plays longer
    // than kLongestSound: 1800 s x 44100 frames x 2 bytes = 159 MB of
    // samples. Apple Lossless stores no packet larger than its samples and a
    // few bytes, the packet table takes at most 5 bytes a packet (19,380
    // packets: under 100 KB) and the other chunks a few hundred bytes, so the
    // longest note is about 160 MB at most. 1 GiB leaves more than six times
    // that (a 30-minute note at 96 kHz stereo fits too).
    static constexpr qint64 kLargestFile = qint64(1) << 30;

    // The rates and channel counts a voice file may have: what microphones
    // and the phone's recorder make, with room to spare.
    static constexpr int kLowestRate = 4000;
    static constexpr int kHighestRate = 384000;
    static constexpr int kMostChannels = 8;
    static constexpr bool isPlausibleFormat(int sampleRate, int channels)
    {
        return sampleRate >= kLowestRate && sampleRate <= kHighestRate && channels >= 1 && channels <= kMostChannels;
    }
    // The most frames one Apple Lossless packet may say it holds: the
    // decoder sizes its buffers by it (the phone's encoder and ours use 4096).
    static constexpr int kMostFramesPerPacket = 16384;

    // What a player decodes to: the file's own rate and channels, but never
    // more than 48 kHz stereo. A voice needs no more, and what playback holds
    // grows with both.
    static constexpr int kHighestPlaybackRate = 48000;
    static constexpr int kMostPlaybackChannels = 2;

    // The module's codec, loaded on the first call; null (logged once) when
    // the module cannot be loaded.
    static AudioFileCodec *shared();
    // Puts codec in place of the module's for the calls that follow (null:
    // the module's again); for tests that watch the calls. Returns the one
    // it replaces.
    static AudioFileCodec *replaceShared(AudioFileCodec *codec);
};

// The module's entry: its one codec, alive for the life of the process.
#define LANYU_AUDIO_ENTRY "lanyuAudioFileCodec"
using LanyuAudioEntry = AudioFileCodec *(*)();
