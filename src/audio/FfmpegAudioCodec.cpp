// The audio module, liblanyu-audio.so: the only code that links FFmpeg. The
// platform loads it with the first recording written or sound read.
#include "platform/services/AudioFileCodec.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

QString avError(int code)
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

// A sound that did not decode leaves no half of it behind.
bool failDecoding(QByteArray *pcm, QString *error, const QString &text)
{
    *pcm = QByteArray();
    return fail(error, text);
}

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

// Opens the file and finds its first audio stream; the header only, unless
// probe is set (then a few packets are read to fill what the header lacks).
Input openAudio(const QString &path, bool probe, int *streamIndex, QString *error)
{
    AVFormatContext *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (rc < 0) {
        fail(error, avError(rc));
        return nullptr;
    }
    Input input(raw);
    if (probe && (rc = avformat_find_stream_info(raw, nullptr)) < 0) {
        fail(error, avError(rc));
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
    *streamIndex = index;
    return input;
}

double durationOf(const AVFormatContext *input, const AVStream *stream)
{
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        return double(stream->duration) * av_q2d(stream->time_base);
    if (input->duration > 0 && input->duration != AV_NOPTS_VALUE)
        return double(input->duration) / AV_TIME_BASE;
    return 0;
}

// The interleaved input as one plane of samples per output channel, at the
// output rate. The recorder's usual input (mono, 44.1 kHz) is only split.
bool toPlanes(const qint16 *pcm, qint64 frames, int inRate, int inChannels, int outRate, int outChannels,
              std::vector<std::vector<qint16>> *planes)
{
    planes->assign(size_t(outChannels), {});
    if (inRate == outRate && inChannels == outChannels) {
        for (int c = 0; c < outChannels; ++c) {
            std::vector<qint16> &plane = (*planes)[size_t(c)];
            plane.resize(size_t(frames));
            for (qint64 i = 0; i < frames; ++i)
                plane[size_t(i)] = pcm[i * inChannels + c];
        }
        return true;
    }
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    Resampler resampler = makeResampler(outLayout, AV_SAMPLE_FMT_S16P, outRate, inLayout, AV_SAMPLE_FMT_S16, inRate);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (!resampler || frames > INT_MAX)
        return false;
    const int room = swr_get_out_samples(resampler.get(), int(frames)) + outRate / 10;
    std::vector<uint8_t *> out(static_cast<size_t>(outChannels));
    for (int c = 0; c < outChannels; ++c) {
        (*planes)[size_t(c)].resize(size_t(room));
        out[size_t(c)] = reinterpret_cast<uint8_t *>((*planes)[size_t(c)].data());
    }
    const auto *in = reinterpret_cast<const uint8_t *>(pcm);
    int got = swr_convert(resampler.get(), out.data(), room, &in, int(frames));
    if (got < 0)
        return false;
    for (int c = 0; c < outChannels; ++c)
        out[size_t(c)] += size_t(got) * sizeof(qint16);
    const int rest = swr_convert(resampler.get(), out.data(), room - got, nullptr, 0);
    if (rest < 0)
        return false;
    for (auto &plane : *planes)
        plane.resize(size_t(got) + size_t(rest));
    return true;
}

// The Core Audio file's packet table ("pakt"): where its body starts, or -1.
// Chunks follow the 8-byte file header, each a type, a 64-bit size and the body.
qint64 packetTableAt(QFile &file)
{
    qint64 at = 8;
    for (;;) {
        if (!file.seek(at))
            return -1;
        const QByteArray head = file.read(12);
        if (head.size() < 12)
            return -1;
        qint64 size = 0;
        for (int i = 4; i < 12; ++i)
            size = (size << 8) | quint8(head[i]);
        if (head.startsWith("pakt"))
            return at + 12;
        if (size < 0 || size > file.size())
            return -1;
        at += 12 + size;
    }
}

qint64 readBig(const QByteArray &bytes, int at, int count)
{
    qint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// FFmpeg's muxer counts every packet as full. The table then says how many
// frames are real (the last packet is shorter), so that readers, ours
// included, know the sound's exact length.
bool setValidFrames(const QString &path, qint64 frames, qint64 framesPerPacket)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 table = packetTableAt(file);
    if (table < 0 || !file.seek(table))
        return false;
    const QByteArray head = file.read(8);
    if (head.size() < 8)
        return false;
    const qint64 packets = readBig(head, 0, 8);
    const qint64 remainder = packets * framesPerPacket - frames;
    if (remainder < 0 || remainder >= framesPerPacket)
        return frames == 0;
    QByteArray fields(16, '\0');
    for (int i = 0; i < 8; ++i)
        fields[i] = char(frames >> (56 - 8 * i));
    for (int i = 0; i < 4; ++i)
        fields[12 + i] = char(remainder >> (24 - 8 * i));
    return file.seek(table + 8) && file.write(fields) == fields.size() && file.flush();
}

// The real frames of a Core Audio file as its packet table gives them, or -1.
qint64 validFrames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 table = packetTableAt(file);
    if (table < 0 || !file.seek(table))
        return -1;
    const QByteArray fields = file.read(16);
    return fields.size() == 16 ? readBig(fields, 8, 8) : -1;
}

class FfmpegAudioCodec : public AudioFileCodec
{
public:
    FfmpegAudioCodec() { av_log_set_level(AV_LOG_ERROR); }

    bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                            int outRate, int outChannels, QString *error) override
    {
        if (inRate <= 0 || inChannels <= 0 || outRate <= 0 || outChannels <= 0 || frames < 0)
            return fail(error, QStringLiteral("no sound format"));
        const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_ALAC);
        if (!encoder)
            return fail(error, QStringLiteral("no Apple Lossless encoder"));

        AVFormatContext *rawOutput = nullptr;
        const QByteArray name = QFile::encodeName(path);
        int rc = avformat_alloc_output_context2(&rawOutput, nullptr, "caf", name.constData());
        if (rc < 0)
            return fail(error, avError(rc));
        Output output(rawOutput);

        Codec codec(avcodec_alloc_context3(encoder));
        if (!codec)
            return fail(error, QStringLiteral("out of memory"));
        codec->sample_fmt = AV_SAMPLE_FMT_S16P;
        codec->sample_rate = outRate;
        av_channel_layout_default(&codec->ch_layout, outChannels);
        codec->time_base = AVRational{1, outRate};
        // The best (slowest) compression: lossless keeps every sample either way.
        codec->compression_level = 2;
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(codec.get(), encoder, nullptr)) < 0)
            return fail(error, avError(rc));

        AVStream *stream = avformat_new_stream(rawOutput, nullptr);
        if (!stream)
            return fail(error, QStringLiteral("out of memory"));
        stream->time_base = codec->time_base;
        if ((rc = avcodec_parameters_from_context(stream->codecpar, codec.get())) < 0)
            return fail(error, avError(rc));

        std::vector<std::vector<qint16>> planes;
        if (!toPlanes(pcm, frames, inRate, inChannels, outRate, outChannels, &planes))
            return fail(error, QStringLiteral("the sound cannot be converted"));

        if ((rc = avio_open(&rawOutput->pb, name.constData(), AVIO_FLAG_WRITE)) < 0)
            return fail(error, avError(rc));
        if ((rc = avformat_write_header(rawOutput, nullptr)) < 0)
            return fail(error, avError(rc));

        Frame frame(av_frame_alloc());
        Packet packet(av_packet_alloc());
        if (!frame || !packet)
            return fail(error, QStringLiteral("out of memory"));
        auto drain = [&]() -> int {
            for (;;) {
                int got = avcodec_receive_packet(codec.get(), packet.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                    return 0;
                if (got < 0)
                    return got;
                packet->stream_index = stream->index;
                av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
                got = av_interleaved_write_frame(rawOutput, packet.get());
                if (got < 0)
                    return got;
            }
        };

        // Every frame but the last holds exactly the encoder's frame size.
        const qint64 total = qint64(planes.front().size());
        const qint64 frameSize = codec->frame_size > 0 ? codec->frame_size : 4096;
        for (qint64 at = 0; at < total; at += frameSize) {
            frame->nb_samples = int(std::min(frameSize, total - at));
            frame->format = codec->sample_fmt;
            frame->sample_rate = outRate;
            if ((rc = av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout)) < 0 ||
                (rc = av_frame_get_buffer(frame.get(), 0)) < 0)
                return fail(error, avError(rc));
            for (int c = 0; c < outChannels; ++c)
                std::copy_n(planes[size_t(c)].data() + at, frame->nb_samples,
                            reinterpret_cast<qint16 *>(frame->extended_data[c]));
            frame->pts = at;
            rc = avcodec_send_frame(codec.get(), frame.get());
            av_frame_unref(frame.get());
            if (rc < 0 || (rc = drain()) < 0)
                return fail(error, avError(rc));
        }
        if ((rc = avcodec_send_frame(codec.get(), nullptr)) < 0 || (rc = drain()) < 0)
            return fail(error, avError(rc));
        if ((rc = av_write_trailer(rawOutput)) < 0)
            return fail(error, avError(rc));
        if ((rc = avio_closep(&rawOutput->pb)) < 0)
            return fail(error, avError(rc));
        if (!setValidFrames(path, total, frameSize))
            return fail(error, QStringLiteral("the packet table cannot be completed"));
        return true;
    }

    std::optional<AudioFileInfo> readInfo(const QString &path, QString *error) override
    {
        int index = -1;
        Input input = openAudio(path, false, &index, error);
        if (!input)
            return std::nullopt;
        const AVStream *stream = input->streams[index];
        double duration = durationOf(input.get(), stream);
        if (duration <= 0) {
            // A header without the sound's length: read on until it is known.
            input = openAudio(path, true, &index, error);
            if (!input)
                return std::nullopt;
            stream = input->streams[index];
            duration = durationOf(input.get(), stream);
        }
        if (QLatin1String(input->iformat->name) == QLatin1String("caf")) {
            const qint64 frames = validFrames(path);
            if (frames >= 0 && stream->codecpar->sample_rate > 0)
                duration = double(frames) / stream->codecpar->sample_rate;
        }
        if (!(duration <= kLongestSound)) {
            fail(error, QStringLiteral("the sound says it lasts %1 s, longer than any voice note").arg(duration));
            return std::nullopt;
        }
        AudioFileInfo info;
        info.codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
        info.sampleRate = stream->codecpar->sample_rate;
        info.channels = stream->codecpar->ch_layout.nb_channels;
        info.duration = duration;
        return info;
    }

    bool decode(const QString &path, int rate, int channels, double maxSeconds, QByteArray *pcm,
                QString *error) override
    {
        if (rate <= 0 || channels <= 0 || !(maxSeconds >= 0))
            return fail(error, QStringLiteral("no sound format"));
        int index = -1;
        Input input = openAudio(path, true, &index, error);
        if (!input)
            return false;
        const AVStream *stream = input->streams[index];
        const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        Codec codec(avcodec_alloc_context3(decoder));
        if (!codec)
            return fail(error, QStringLiteral("out of memory"));
        int rc = avcodec_parameters_to_context(codec.get(), stream->codecpar);
        if (rc < 0 || (rc = avcodec_open2(codec.get(), decoder, nullptr)) < 0)
            return fail(error, avError(rc));
        if (!AudioFileCodec::isPlausibleFormat(codec->sample_rate, codec->ch_layout.nb_channels))
            return fail(error, QStringLiteral("the sound's codec cannot be read"));

        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels);
        Resampler resampler =
            makeResampler(outLayout, AV_SAMPLE_FMT_S16, rate, codec->ch_layout, codec->sample_fmt, codec->sample_rate);
        av_channel_layout_uninit(&outLayout);
        if (!resampler)
            return fail(error, QStringLiteral("the sound cannot be converted"));

        Frame frame(av_frame_alloc());
        Packet packet(av_packet_alloc());
        if (!frame || !packet)
            return fail(error, QStringLiteral("out of memory"));
        const int bytesPerFrame = 2 * channels;
        pcm->clear();
        // What the output may hold; the header's length is not trusted for
        // anything, not even for reserving memory.
        const qint64 maxFrames = qint64(std::min(maxSeconds, 1e7) * rate);
        const QString tooLong = QStringLiteral("the sound lasts longer than %1 s").arg(maxSeconds);
        bool overLong = false;

        auto convert = [&](const AVFrame *in) -> int {
            const int samples = in ? in->nb_samples : 0;
            // Counted before anything is allocated: a frame of a file that
            // says 1 Hz turns into hours at the output's rate.
            const qint64 coming = av_rescale_rnd(swr_get_delay(resampler.get(), codec->sample_rate) + samples, rate,
                                                 codec->sample_rate, AV_ROUND_UP);
            if (coming < 0 || pcm->size() / bytesPerFrame + coming > maxFrames + rate / 10) {
                overLong = true;
                return AVERROR(ERANGE);
            }
            const int room = swr_get_out_samples(resampler.get(), samples);
            if (room <= 0)
                return 0;
            const qsizetype at = pcm->size();
            pcm->resize(at + qsizetype(room) * bytesPerFrame);
            auto *out = reinterpret_cast<uint8_t *>(pcm->data() + at);
            const int got = swr_convert(resampler.get(), &out, room,
                                        in ? const_cast<const uint8_t **>(in->extended_data) : nullptr, samples);
            pcm->resize(at + qsizetype(std::max(got, 0)) * bytesPerFrame);
            return got;
        };
        auto receive = [&]() -> int {
            for (;;) {
                int got = avcodec_receive_frame(codec.get(), frame.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                    return 0;
                if (got < 0)
                    return got;
                got = convert(frame.get());
                av_frame_unref(frame.get());
                if (got < 0)
                    return got;
            }
        };

        while ((rc = av_read_frame(input.get(), packet.get())) >= 0) {
            if (packet->stream_index == index) {
                rc = avcodec_send_packet(codec.get(), packet.get());
                if (rc >= 0)
                    rc = receive();
            }
            av_packet_unref(packet.get());
            if (rc < 0)
                return failDecoding(pcm, error, overLong ? tooLong : avError(rc));
        }
        if (rc != AVERROR_EOF)
            return failDecoding(pcm, error, avError(rc));
        if ((rc = avcodec_send_packet(codec.get(), nullptr)) < 0 || (rc = receive()) < 0 || (rc = convert(nullptr)) < 0)
            return failDecoding(pcm, error, overLong ? tooLong : avError(rc));
        if (pcm->size() / bytesPerFrame > maxFrames)
            return failDecoding(pcm, error, tooLong);
        return true;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT AudioFileCodec *lanyuAudioFileCodec()
{
    static FfmpegAudioCodec codec;
    return &codec;
}
