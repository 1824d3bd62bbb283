#include "platform/services/AudioPlayer.h"

#include "platform/services/AudioFileCodec.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlayer, "lanyu.audio.player")

struct AudioPlayer::Private
{
    QString path;
    AudioFileInfo info;
    QAudioFormat format;
    QByteArray pcm;
    QBuffer buffer;
    QAudioSink *sink = nullptr;
    bool prepared = false;
    bool playing = false;
    bool suspended = false; // paused with the sink held
    double startedAt = 0;   // where the sink's current run began
    double position = 0;    // while nothing runs
};

std::unique_ptr<AudioPlayer> AudioPlayer::open(const QString &path, QString *error, QObject *parent)
{
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec) {
        if (error)
            *error = QStringLiteral("the audio module cannot be loaded");
        return nullptr;
    }
    std::optional<AudioFileInfo> info = codec->readInfo(path, error);
    if (!info)
        return nullptr;
    std::unique_ptr<AudioPlayer> player(new AudioPlayer(path, parent));
    player->d->info = *info;
    return player;
}

double AudioPlayer::durationOf(const QString &path)
{
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec)
        return 0;
    const std::optional<AudioFileInfo> info = codec->readInfo(path, nullptr);
    return info ? info->duration : 0.0;
}

AudioPlayer::AudioPlayer(const QString &path, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->path = path;
}

AudioPlayer::~AudioPlayer()
{
    closeSink();
}

QString AudioPlayer::path() const
{
    return d->path;
}

double AudioPlayer::duration() const
{
    return d->info.duration;
}

bool AudioPlayer::prepareToPlay()
{
    if (d->prepared)
        return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCWarning(lcPlayer) << "no audio output for" << d->path;
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(d->info.sampleRate);
    format.setChannelCount(d->info.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
    }
    QString error;
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec || !codec->decode(d->path, format.sampleRate(), format.channelCount(), &d->pcm, &error)) {
        qCWarning(lcPlayer).noquote() << "cannot decode" << d->path << error;
        return false;
    }
    d->format = format;
    d->buffer.setBuffer(&d->pcm);
    d->sink = new QAudioSink(device, format, this);
    connect(d->sink, &QAudioSink::stateChanged, this, &AudioPlayer::sinkStateChanged);
    d->prepared = true;
    return true;
}

bool AudioPlayer::play()
{
    if (d->playing)
        return true;
    if (!prepareToPlay())
        return false;
    if (d->suspended) {
        d->sink->resume();
        d->suspended = false;
        d->playing = true;
        return true;
    }
    startFrom(d->position);
    return d->playing;
}

void AudioPlayer::startFrom(double seconds)
{
    d->sink->stop();
    d->buffer.close();
    d->buffer.open(QIODevice::ReadOnly);
    const qint64 frameBytes = d->format.bytesPerFrame();
    const qint64 offset = std::clamp<qint64>(
        d->format.bytesForDuration(qint64(seconds * 1e6)) / frameBytes * frameBytes, 0, d->pcm.size());
    d->buffer.seek(offset);
    d->startedAt = double(d->format.durationForBytes(int(offset))) / 1e6;
    d->playing = true;
    d->sink->start(&d->buffer);
    if (d->sink->error() != QAudio::NoError) {
        qCWarning(lcPlayer) << "the output did not start for" << d->path << d->sink->error();
        d->sink->stop();
        d->playing = false;
    }
}

void AudioPlayer::sinkStateChanged()
{
    if (!d->playing || !d->sink)
        return;
    const QAudio::State state = d->sink->state();
    if (state == QAudio::IdleState && d->buffer.atEnd()) {
        // Everything went out: the player stands at the start again.
        d->playing = false;
        d->position = 0;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!d->playing && !d->suspended)
                    d->sink->stop();
                Q_EMIT finishedPlaying(true);
            },
            Qt::QueuedConnection);
    } else if (state == QAudio::StoppedState && d->sink->error() != QAudio::NoError) {
        d->position = currentTime();
        d->playing = false;
        qCWarning(lcPlayer) << "playback of" << d->path << "broke off:" << d->sink->error();
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finishedPlaying(false); }, Qt::QueuedConnection);
    }
}

void AudioPlayer::pause()
{
    if (!d->playing)
        return;
    d->position = currentTime();
    d->playing = false;
    d->suspended = true;
    d->sink->suspend();
}

void AudioPlayer::stop()
{
    d->playing = false;
    d->suspended = false;
    d->position = 0;
    if (d->sink)
        d->sink->stop();
}

void AudioPlayer::closeSink()
{
    if (!d->sink)
        return;
    d->sink->disconnect(this);
    d->sink->stop();
    delete d->sink;
    d->sink = nullptr;
}

bool AudioPlayer::isPlaying() const
{
    return d->playing;
}

double AudioPlayer::currentTime() const
{
    if (!d->playing)
        return d->position;
    return std::min(d->startedAt + double(d->sink->processedUSecs()) / 1e6, d->info.duration);
}

void AudioPlayer::setCurrentTime(double seconds)
{
    seconds = std::clamp(seconds, 0.0, d->info.duration);
    d->position = seconds;
    if (d->playing) {
        startFrom(seconds);
    } else if (d->suspended) {
        d->suspended = false;
        d->sink->stop();
    }
}
