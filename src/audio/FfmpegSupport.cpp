#include "audio/FfmpegSupport.h"

#include "platform/services/AudioFileCodec.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace ffmpegaudio {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

Resampler makeResampler(const AVChannelLayout &outLayout, AVSampleFormat outFormat, int outRate,
                        const AVChannelLayout &inLayout, AVSampleFormat inFormat, int inRate)
{
    SwrContext *context = nullptr;
    // This FFmpeg's prototype takes the layouts as mutable; it only reads them.
    if (swr_alloc_set_opts2(&context, const_cast<AVChannelLayout *>(&outLayout), outFormat, outRate,
                            const_cast<AVChannelLayout *>(&inLayout), inFormat, inRate, 0, nullptr) < 0)
        return nullptr;
    Resampler resampler(context);
    if (swr_init(context) < 0)
        return nullptr;
    return resampler;
}

namespace {

// The most frames an Apple Lossless packet may hold, as its cookie (the
// decoder's extradata, an "alac" atom) states it; -1 when it is too short to
// say (the decoder then refuses it itself).
qint64 framesPerAppleLosslessPacket(const AVCodecParameters *parameters)
{
    constexpr int kFrameLengthAt = 12; // after the atom's size, type and version
    if (parameters->extradata_size < kFrameLengthAt + 4)
        return -1;
    const uint8_t *at = parameters->extradata + kFrameLengthAt;
    return (qint64(at[0]) << 24) | (qint64(at[1]) << 16) | (qint64(at[2]) << 8) | qint64(at[3]);
}

} // namespace

Input openAudio(const QString &path, bool probe, int *streamIndex, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Refused before a byte is read: a named pipe would hold the caller
    // until something wrote to it, and a file far larger than any note
    // (a header of a hundred million chunks, say) costs its reading.
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0) {
        fail(error, errorText(AVERROR(errno)));
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        fail(error, QStringLiteral("not a regular file"));
        return nullptr;
    }
    if (status.st_size > AudioFileCodec::kLargestFile) {
        fail(error, QStringLiteral("the file (%1 bytes) is larger than any voice note").arg(status.st_size));
        return nullptr;
    }
    AVFormatContext *raw = nullptr;
    int rc = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (rc < 0) {
        fail(error, errorText(rc));
        return nullptr;
    }
    Input input(raw);
    if (probe && (rc = avformat_find_stream_info(raw, nullptr)) < 0) {
        fail(error, errorText(rc));
        return nullptr;
    }
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        fail(error, QStringLiteral("no sound in the file"));
        return nullptr;
    }
    const AVCodecParameters *parameters = raw->streams[index]->codecpar;
    if (!avcodec_find_decoder(parameters->codec_id) || parameters->sample_rate <= 0 ||
        parameters->ch_layout.nb_channels <= 0) {
        fail(error, QStringLiteral("the sound's codec cannot be read"));
        return nullptr;
    }
    // A rate or channel count no microphone makes is a file that lies: the
    // resampler's tables for such a rate take gigabytes.
    if (!AudioFileCodec::isPlausibleFormat(parameters->sample_rate, parameters->ch_layout.nb_channels)) {
        fail(error, QStringLiteral("the sound's format (%1 Hz, %2 channels) is no voice note's")
                        .arg(parameters->sample_rate)
                        .arg(parameters->ch_layout.nb_channels));
        return nullptr;
    }
    // So is a packet size no encoder uses: the decoder's buffers and each
    // packet's sound grow with it, up to gigabytes for a file of a few bytes.
    if (parameters->codec_id == AV_CODEC_ID_ALAC) {
        const qint64 perPacket = framesPerAppleLosslessPacket(parameters);
        if (perPacket > AudioFileCodec::kMostFramesPerPacket) {
            fail(error, QStringLiteral("the sound's packets (%1 frames) are no voice note's").arg(perPacket));
            return nullptr;
        }
    }
    *streamIndex = index;
    return input;
}

double statedDuration(const AVFormatContext *input, const AVStream *stream)
{
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        return double(stream->duration) * av_q2d(stream->time_base);
    if (input->duration > 0 && input->duration != AV_NOPTS_VALUE)
        return double(input->duration) / AV_TIME_BASE;
    return 0;
}

} // namespace ffmpegaudio
