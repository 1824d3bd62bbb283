#pragma once

#include <QString>

#include <memory>

class AudioPlayer;
class AudioRecorder;
struct AudioFileInfo;

// What AudioRecorder does with the microphone: the work behind each of its
// calls, which the recorder hands on (see AudioRecorder.h for what each does).
class AudioRecorderEngine
{
public:
    virtual ~AudioRecorderEngine() = default;
    virtual bool prepareToRecord() = 0;
    virtual bool record() = 0;
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;
    virtual double currentTime() const = 0;
    virtual QString errorString() const = 0;
};

// What AudioPlayer does with the output (see AudioPlayer.h).
class AudioPlayerEngine
{
public:
    virtual ~AudioPlayerEngine() = default;
    virtual double duration() const = 0;
    virtual bool prepareToPlay() = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual double currentTime() const = 0;
    virtual void setCurrentTime(double seconds) = 0;
};

// The audio server's devices behind the recorder and the player: Qt
// Multimedia, in a module of its own (src/audiodevices) that the first
// recorder or player loads, so that Qt Multimedia and the audio libraries it
// pulls in cost start-up nothing. It names no Qt Multimedia type. An engine
// reports through its owner's signals, from the main thread, and never
// outlives its owner.
class AudioDevices
{
public:
    virtual ~AudioDevices() = default;
    virtual std::unique_ptr<AudioRecorderEngine> createRecorder(AudioRecorder *owner) = 0;
    // For the sound at the owner's path, whose header says info.
    virtual std::unique_ptr<AudioPlayerEngine> createPlayer(AudioPlayer *owner, const AudioFileInfo &info) = 0;

    // The module's devices, loaded on the first call; null (logged once) when
    // the module cannot be loaded.
    static AudioDevices *shared();
};

// The module's entry: its one AudioDevices, alive for the life of the process.
#define LANYU_AUDIODEVICES_ENTRY "lanyuAudioDevices"
using LanyuAudioDevicesEntry = AudioDevices *(*)();
