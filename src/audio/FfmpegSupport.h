#pragma once

// What the audio module's writer, reader and decoder share: FFmpeg's objects
// held by owners that free them, its errors as text, and opening a sound file
// behind the guards every voice file passes.
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace ffmpegaudio {

QString errorText(int code);
// Sets *error (when given) to text; false, for returning at once.
bool fail(QString *error, const QString &text);

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct OutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecCloser
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameCloser
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketCloser
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ResamplerCloser
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Resampler = std::unique_ptr<SwrContext, ResamplerCloser>;

Resampler makeResampler(const AVChannelLayout &outLayout, AVSampleFormat outFormat, int outRate,
                        const AVChannelLayout &inLayout, AVSampleFormat inFormat, int inRate);

// Opens the file and finds its first audio stream; the header only, unless
// probe is set (then a few packets are read to fill what the header lacks).
// Null (with *error) for a file without sound, a codec FFmpeg lacks, or a
// format past the guards (AudioFileCodec: rate, channels, packet size).
Input openAudio(const QString &path, bool probe, int *streamIndex, QString *error);

// The stream's length in seconds as the container states it, 0 when unstated.
double statedDuration(const AVFormatContext *input, const AVStream *stream);

} // namespace ffmpegaudio
