#pragma once

#include "platform/services/AudioFileCodec.h"

// An audio codec that hands every call to another (the module's, as
// AudioFileCodec::shared() gives it): a test's codec, put in its place with
// AudioFileCodec::replaceShared(), overrides only the calls it watches or
// changes.
class ForwardingCodec : public AudioFileCodec
{
public:
    explicit ForwardingCodec(AudioFileCodec *real)
        : m_real(real)
    {}

    bool writeAppleLossless(const QString &path, const qint16 *pcm, qint64 frames, int inRate, int inChannels,
                            int outRate, int outChannels, QString *error, std::optional<FileStamp> *written) override
    {
        return m_real->writeAppleLossless(path, pcm, frames, inRate, inChannels, outRate, outChannels, error, written);
    }
    std::optional<AudioFileInfo> readInfo(const QString &path, QString *error) override
    {
        return m_real->readInfo(path, error);
    }
    bool decode(const QString &path, int rate, int channels, double maxSeconds, QByteArray *pcm,
                QString *error) override
    {
        return m_real->decode(path, rate, channels, maxSeconds, pcm, error);
    }
    std::unique_ptr<AudioDecoder> openDecoder(const QString &path, int rate, int channels, double maxSeconds,
                                              QString *error) override
    {
        return m_real->openDecoder(path, rate, channels, maxSeconds, error);
    }

private:
    AudioFileCodec *m_real;
};
