#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a sound file's header says.
struct AudioFileInfo
{
    QString codec; // the codec's short name, "alac" for a voice note
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds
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
    // Audio file at path, replacing what is there. False with *error when
    // it cannot; what was written may then be left at path.
    virtual bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                                    int outRate, int outChannels, QString *error) = 0;
    // The header of the sound at path, or nothing (with *error) when the
    // file is missing or holds no sound this codec decodes.
    virtual std::optional<AudioFileInfo> readInfo(const QString &path, QString *error) = 0;
    // The whole sound at path as PCM at rate/channels. False with *error
    // when it cannot be read or decoded.
    virtual bool decode(const QString &path, int rate, int channels, QByteArray *pcm, QString *error) = 0;

    // The module's codec, loaded on the first call; null (logged once) when
    // the module cannot be loaded.
    static AudioFileCodec *shared();
};

// The module's entry: its one codec, alive for the life of the process.
#define LANYU_AUDIO_ENTRY "lanyuAudioFileCodec"
using LanyuAudioEntry = AudioFileCodec *(*)();
