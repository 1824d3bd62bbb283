#pragma once

#include "platform/services/AudioFileCodec.h"

#include <memory>

// The module's decoder: FFmpeg's demuxer, decoder and resampler, one packet
// at a time as read() asks for more.
namespace ffmpegaudio {

// Opens the sound at path for decoding to rate/channels, bounded by
// maxSeconds (see AudioFileCodec::openDecoder).
std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                          QString *error);

} // namespace ffmpegaudio
