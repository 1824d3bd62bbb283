#pragma once

#include "platform/services/AudioDevices.h"

#include <memory>

// The engines of the module, on Qt Multimedia's audio source and sink.
std::unique_ptr<AudioRecorderEngine> makeQtAudioRecorderEngine(AudioRecorder *owner);
std::unique_ptr<AudioPlayerEngine> makeQtAudioPlayerEngine(AudioPlayer *owner, const AudioFileInfo &info);
