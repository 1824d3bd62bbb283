#include "audio/FfmpegAudioDecoder.h"

#include "audio/FfmpegSupport.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ffmpegaudio {
namespace {

class FfmpegAudioDecoder final : public AudioDecoder
{
public:
    FfmpegAudioDecoder(const QString &path, int rate, int channels, double maxSeconds)
        : m_path(path)
        , m_rate(rate)
        , m_channels(channels)
        , m_bytesPerFrame(2 * channels)
        , m_maxSeconds(maxSeconds)
        // What the output may hold; the header's length is not trusted for
        // anything, not even for reserving memory.
        , m_maxFrames(qint64(std::min(maxSeconds, 1e7) * rate))
        , m_tooLong(QStringLiteral("the sound lasts longer than %1 s").arg(maxSeconds))
    {}

    bool open(QString *error)
    {
        if (m_rate <= 0 || m_channels <= 0 || !(m_maxSeconds >= 0))
            return fail(error, QStringLiteral("no sound format"));
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_frame || !m_packet)
            return fail(error, QStringLiteral("out of memory"));
        if (!openInput(error))
            return false;
        // The container's own packet times: a file whose last packet starts
        // past the length allowed holds more than its header says, and is
        // refused before anything of it is decoded.
        AVStream *stream = m_input->streams[m_index];
        const int entries = avformat_index_get_entries_count(stream);
        const AVIndexEntry *last = entries > 0 ? avformat_index_get_entry(stream, entries - 1) : nullptr;
        if (last && last->timestamp != AV_NOPTS_VALUE &&
            double(last->timestamp) * av_q2d(stream->time_base) > m_maxSeconds)
            return fail(error, m_tooLong);
        return true;
    }

    qint64 read(qint16 *pcm, qint64 frames, QString *error) override
    {
        if (m_failed) {
            fail(error, m_error);
            return -1;
        }
        qint64 done = 0;
        while (done < frames) {
            const qint64 ready = (m_pending.size() - m_pendingAt) / m_bytesPerFrame;
            if (ready > 0) {
                const qint64 count = std::min(ready, frames - done);
                std::memcpy(pcm + done * m_channels, m_pending.constData() + m_pendingAt,
                            size_t(count * m_bytesPerFrame));
                m_pendingAt += count * m_bytesPerFrame;
                done += count;
            } else if (m_finished) {
                break;
            } else if (!produce()) {
                fail(error, m_error);
                return -1;
            }
        }
        return done;
    }

    bool seek(double seconds, QString *error) override
    {
        if (m_failed)
            return fail(error, m_error);
        const int inRate = m_codec->sample_rate;
        const qint64 target = seconds > 0 ? std::llround(std::min(seconds, m_maxSeconds) * inRate) : 0;
        const AVStream *stream = m_input->streams[m_index];
        const int64_t timestamp = av_rescale_q(target, AVRational{1, inRate}, stream->time_base);
        QString text;
        if (av_seek_frame(m_input.get(), m_index, timestamp, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(m_codec.get());
            m_resumesAt = target;
            if (!restartResampler(&text))
                return failWith(error, text);
        } else {
            // A file that cannot seek is read again from its start.
            if (!openInput(&text))
                return failWith(error, text);
            m_resumesAt = 0;
        }
        m_landing = target;
        m_skip = 0;
        m_pending.resize(0);
        m_pendingAt = 0;
        m_draining = false;
        m_finished = false;
        m_produced = av_rescale(target, m_rate, inRate);
        return true;
    }

private:
    bool failWith(QString *error, const QString &text)
    {
        m_failed = true;
        m_error = text;
        return fail(error, text);
    }

    bool openInput(QString *error)
    {
        m_resampler.reset();
        m_codec.reset();
        m_input = openAudio(m_path, true, &m_index, error);
        if (!m_input)
            return false;
        const AVStream *stream = m_input->streams[m_index];
        const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        m_codec.reset(avcodec_alloc_context3(decoder));
        if (!m_codec)
            return fail(error, QStringLiteral("out of memory"));
        int rc = avcodec_parameters_to_context(m_codec.get(), stream->codecpar);
        if (rc < 0 || (rc = avcodec_open2(m_codec.get(), decoder, nullptr)) < 0)
            return fail(error, errorText(rc));
        if (!AudioFileCodec::isPlausibleFormat(m_codec->sample_rate, m_codec->ch_layout.nb_channels))
            return fail(error, QStringLiteral("the sound's codec cannot be read"));
        return restartResampler(error);
    }

    // A new resampler: after a seek, nothing of the old position may sound.
    bool restartResampler(QString *error)
    {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, m_channels);
        m_resampler = makeResampler(outLayout, AV_SAMPLE_FMT_S16, m_rate, m_codec->ch_layout, m_codec->sample_fmt,
                                    m_codec->sample_rate);
        av_channel_layout_uninit(&outLayout);
        return m_resampler || fail(error, QStringLiteral("the sound cannot be converted"));
    }

    // Decodes until there is sound in m_pending or the sound has ended; false
    // (m_error set) when it cannot go on.
    bool produce()
    {
        m_pending.resize(0);
        m_pendingAt = 0;
        for (;;) {
            int rc = avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (rc == 0) {
                rc = convert(m_frame.get());
                av_frame_unref(m_frame.get());
                if (rc < 0)
                    return false;
                if (!m_pending.isEmpty())
                    return true;
                continue;
            }
            if (rc == AVERROR(EAGAIN) && m_draining)
                rc = AVERROR_EOF; // a drained decoder asks for nothing more
            if (rc == AVERROR_EOF) {
                if (convert(nullptr) < 0) // the resampler's tail
                    return false;
                m_finished = true;
                return m_produced <= m_maxFrames || failWith(nullptr, m_tooLong);
            }
            if (rc != AVERROR(EAGAIN))
                return failWith(nullptr, errorText(rc));
            // The decoder wants the next packet.
            rc = av_read_frame(m_input.get(), m_packet.get());
            if (rc == AVERROR_EOF) {
                m_draining = true;
                rc = avcodec_send_packet(m_codec.get(), nullptr);
                if (rc < 0 && rc != AVERROR_EOF)
                    return failWith(nullptr, errorText(rc));
                continue;
            }
            if (rc < 0)
                return failWith(nullptr, errorText(rc));
            rc = m_packet->stream_index == m_index ? avcodec_send_packet(m_codec.get(), m_packet.get()) : 0;
            av_packet_unref(m_packet.get());
            if (rc < 0)
                return failWith(nullptr, errorText(rc));
        }
    }

    // Resamples one decoded frame (null: the resampler's tail) onto
    // m_pending; after a seek, what comes before the time sought is dropped.
    int convert(const AVFrame *in)
    {
        const int inRate = m_codec->sample_rate;
        int samples = in ? in->nb_samples : 0;
        std::array<const uint8_t *, AudioFileCodec::kMostChannels> planes{};
        if (in) {
            const bool planar = av_sample_fmt_is_planar(AVSampleFormat(in->format));
            const int planeCount = planar ? in->ch_layout.nb_channels : 1;
            if (planeCount < 1 || planeCount > int(planes.size())) {
                failWith(nullptr, QStringLiteral("the sound's codec cannot be read"));
                return AVERROR_INVALIDDATA;
            }
            std::copy_n(in->extended_data, planeCount, planes.begin());
            if (m_landing >= 0) {
                const qint64 at = in->best_effort_timestamp != AV_NOPTS_VALUE
                                      ? av_rescale_q(in->best_effort_timestamp, m_input->streams[m_index]->time_base,
                                                     AVRational{1, inRate})
                                      : m_resumesAt;
                m_skip = std::max<qint64>(0, m_landing - at);
                m_landing = -1;
            }
            if (m_skip > 0) {
                const int dropped = int(std::min<qint64>(m_skip, samples));
                m_skip -= dropped;
                samples -= dropped;
                if (samples == 0)
                    return 0;
                const int frameBytes =
                    av_get_bytes_per_sample(AVSampleFormat(in->format)) * (planar ? 1 : in->ch_layout.nb_channels);
                for (int p = 0; p < planeCount; ++p)
                    planes[size_t(p)] += size_t(dropped) * size_t(frameBytes);
            }
        }
        // Counted before anything is allocated: a frame of a file that says
        // 1 Hz turns into hours at the output's rate.
        const qint64 coming =
            av_rescale_rnd(swr_get_delay(m_resampler.get(), inRate) + samples, m_rate, inRate, AV_ROUND_UP);
        if (coming < 0 || m_produced + coming > m_maxFrames + m_rate / 10) {
            failWith(nullptr, m_tooLong);
            return AVERROR(ERANGE);
        }
        const int room = swr_get_out_samples(m_resampler.get(), samples);
        if (room <= 0)
            return 0;
        const qsizetype at = m_pending.size();
        m_pending.resize(at + qsizetype(room) * m_bytesPerFrame);
        auto *out = reinterpret_cast<uint8_t *>(m_pending.data() + at);
        const int got = swr_convert(m_resampler.get(), &out, room, in ? planes.data() : nullptr, samples);
        m_pending.resize(at + qsizetype(std::max(got, 0)) * m_bytesPerFrame);
        if (got < 0) {
            failWith(nullptr, errorText(got));
            return got;
        }
        m_produced += got;
        return got;
    }

    const QString m_path;
    const int m_rate;
    const int m_channels;
    const int m_bytesPerFrame;
    const double m_maxSeconds;
    const qint64 m_maxFrames;
    const QString m_tooLong;

    Input m_input;
    int m_index = -1;
    Codec m_codec;
    Resampler m_resampler;
    Frame m_frame;
    Packet m_packet;

    QByteArray m_pending; // converted sound not yet read: at most one frame's
    qsizetype m_pendingAt = 0;
    qint64 m_produced = 0;   // output frames from the sound's start to the end of m_pending
    qint64 m_landing = -1;   // after a seek: the input frame sought, until the first frame shows where it landed
    qint64 m_resumesAt = 0;  // where decoding resumes after a seek, for frames that carry no time
    qint64 m_skip = 0;       // input frames still to drop before the time sought
    bool m_draining = false; // the file has no more packets; the decoder gives what it holds
    bool m_finished = false; // the whole sound, the resampler's tail too, has gone to m_pending
    bool m_failed = false;
    QString m_error;
};

} // namespace

std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                          QString *error)
{
    auto decoder = std::make_unique<FfmpegAudioDecoder>(path, rate, channels, maxSeconds);
    if (!decoder->open(error))
        return nullptr;
    return decoder;
}

} // namespace ffmpegaudio
