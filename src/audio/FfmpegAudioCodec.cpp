// The audio module, liblanyu-audio.so: the only code that links FFmpeg. The
// platform loads it with the first recording written or sound read.
#include "platform/services/AudioFileCodec.h"

#include "audio/FfmpegAudioDecoder.h"
#include "audio/FfmpegSupport.h"
#include "platform/core/FileStamp.h"
#include "platform/core/FileWriter.h"

#include <QFile>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace ffmpegaudio {
namespace {

// The largest single block ffmpeg may allocate for this module: a voice
// note's biggest (its packet table, a decoded frame) stays within a few MB.
constexpr size_t kLargestBlock = 32 * 1024 * 1024;

// The encoder's own layout of that many channels: Apple Lossless names
// some counts other than FFmpeg's defaults (7.1 wide for eight).
void encoderLayout(const AVCodec *encoder, int channels, AVChannelLayout *layout)
{
    for (const AVChannelLayout *own = encoder->ch_layouts; own && own->nb_channels > 0; ++own) {
        if (own->nb_channels == channels && av_channel_layout_copy(layout, own) >= 0)
            return;
    }
    av_channel_layout_default(layout, channels);
}

// The interleaved input as one plane of samples per output channel, at the
// output rate and layout. The recorder's usual input (mono, 44.1 kHz) is only
// split.
bool toPlanes(const qint16 *pcm, qint64 frames, int inRate, int inChannels, int outRate,
              const AVChannelLayout &outLayout, std::vector<std::vector<qint16>> *planes)
{
    const int outChannels = outLayout.nb_channels;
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
    av_channel_layout_default(&inLayout, inChannels);
    Resampler resampler = makeResampler(outLayout, AV_SAMPLE_FMT_S16P, outRate, inLayout, AV_SAMPLE_FMT_S16, inRate);
    av_channel_layout_uninit(&inLayout);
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
// Chunks follow the 8-byte file header, each a type, a 64-bit size and the
// body. The heads are read from a window of the file, so that a header of
// many small chunks costs a read per window, not a seek and a read per chunk.
qint64 packetTableAt(QFile &file)
{
    constexpr qint64 kHead = 12;
    constexpr qint64 kWindow = 64 * 1024;
    const qint64 fileSize = file.size();
    QByteArray window;
    qint64 windowAt = 0;
    for (qint64 at = 8; at + kHead <= fileSize;) {
        if (at < windowAt || at + kHead > windowAt + window.size()) {
            if (!file.seek(at))
                return -1;
            window = file.read(kWindow);
            windowAt = at;
            if (window.size() < kHead)
                return -1;
        }
        const char *head = window.constData() + (at - windowAt);
        quint64 size = 0;
        for (int i = 4; i < kHead; ++i)
            size = (size << 8) | quint8(head[i]);
        if (std::memcmp(head, "pakt", 4) == 0)
            return at + kHead;
        if (size > quint64(fileSize - at - kHead))
            return -1;
        at += kHead + qint64(size);
    }
    return -1;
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
bool setValidFrames(QFile &file, qint64 frames, qint64 framesPerPacket)
{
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
    FfmpegAudioCodec()
    {
        av_log_set_level(AV_LOG_ERROR);
        // A header may state a block of any size (a CAF "kuki" chunk of 1.6 GB
        // is a few bytes): the demuxers take such a statement at its word.
        // Nothing a voice note needs comes near this; ffmpeg serves only this
        // module in the app's process.
        av_max_alloc(kLargestBlock);
    }

    bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                            int outRate, int outChannels, QString *error, std::optional<FileStamp> *written) override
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
            return fail(error, errorText(rc));
        Output output(rawOutput);

        Codec codec(avcodec_alloc_context3(encoder));
        if (!codec)
            return fail(error, QStringLiteral("out of memory"));
        codec->sample_fmt = AV_SAMPLE_FMT_S16P;
        codec->sample_rate = outRate;
        encoderLayout(encoder, outChannels, &codec->ch_layout);
        codec->time_base = AVRational{1, outRate};
        // The best (slowest) compression: lossless keeps every sample either way.
        codec->compression_level = 2;
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(codec.get(), encoder, nullptr)) < 0)
            return fail(error, errorText(rc));

        AVStream *stream = avformat_new_stream(rawOutput, nullptr);
        if (!stream)
            return fail(error, QStringLiteral("out of memory"));
        stream->time_base = codec->time_base;
        if ((rc = avcodec_parameters_from_context(stream->codecpar, codec.get())) < 0)
            return fail(error, errorText(rc));

        std::vector<std::vector<qint16>> planes;
        if (!toPlanes(pcm, frames, inRate, inChannels, outRate, codec->ch_layout, &planes))
            return fail(error, QStringLiteral("the sound cannot be converted"));

        // The file is opened as the app's own (a link, a file with a second
        // name or another user's file at its place goes as itself), and
        // FFmpeg writes that very file: its descriptor's /proc name reopens
        // what was opened, whatever takes the path meanwhile.
        QFile file;
        if (!FileWriter::openInPlace(file, path, QIODevice::ReadWrite | QIODevice::Truncate, error))
            return false;
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(file.handle());
        if ((rc = avio_open(&rawOutput->pb, opened.constData(), AVIO_FLAG_WRITE)) < 0)
            return fail(error, errorText(rc));
        if ((rc = avformat_write_header(rawOutput, nullptr)) < 0)
            return fail(error, errorText(rc));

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
                return fail(error, errorText(rc));
            for (int c = 0; c < outChannels; ++c)
                std::copy_n(planes[size_t(c)].data() + at, frame->nb_samples,
                            reinterpret_cast<qint16 *>(frame->extended_data[c]));
            frame->pts = at;
            rc = avcodec_send_frame(codec.get(), frame.get());
            av_frame_unref(frame.get());
            if (rc < 0 || (rc = drain()) < 0)
                return fail(error, errorText(rc));
        }
        if ((rc = avcodec_send_frame(codec.get(), nullptr)) < 0 || (rc = drain()) < 0)
            return fail(error, errorText(rc));
        if ((rc = av_write_trailer(rawOutput)) < 0)
            return fail(error, errorText(rc));
        if ((rc = avio_closep(&rawOutput->pb)) < 0)
            return fail(error, errorText(rc));
        if (!setValidFrames(file, total, frameSize))
            return fail(error, QStringLiteral("the packet table cannot be completed"));
        if (written)
            *written = FileStamp::ofDescriptor(file.handle());
        return true;
    }

    std::optional<AudioFileInfo> readInfo(const QString &path, QString *error) override
    {
        int index = -1;
        Input input = openAudio(path, false, &index, error);
        if (!input)
            return std::nullopt;
        const AVStream *stream = input->streams[index];
        double duration = statedDuration(input.get(), stream);
        if (duration <= 0) {
            // A header without the sound's length: read on until it is known.
            input = openAudio(path, true, &index, error);
            if (!input)
                return std::nullopt;
            stream = input->streams[index];
            duration = statedDuration(input.get(), stream);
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
        // A sound that did not decode leaves no half of it behind.
        pcm->clear();
        std::unique_ptr<AudioDecoder> decoder = openDecoder(path, rate, channels, maxSeconds, error);
        if (!decoder)
            return false;
        const qint64 piece = rate; // a second at a time
        const qsizetype bytesPerFrame = 2 * channels;
        for (;;) {
            const qsizetype at = pcm->size();
            pcm->resize(at + qsizetype(piece) * bytesPerFrame);
            const qint64 got = decoder->read(reinterpret_cast<qint16 *>(pcm->data() + at), piece, error);
            if (got < 0) {
                pcm->clear();
                return false;
            }
            pcm->resize(at + qsizetype(got) * bytesPerFrame);
            if (got < piece)
                return true;
        }
    }

    std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                              QString *error) override
    {
        return ffmpegaudio::openDecoder(path, rate, channels, maxSeconds, error);
    }
};

} // namespace
} // namespace ffmpegaudio

extern "C" Q_DECL_EXPORT AudioFileCodec *lanyuAudioFileCodec()
{
    static ffmpegaudio::FfmpegAudioCodec codec;
    return &codec;
}
