// The player's work on the output, on Qt Multimedia's audio sink, fed as it
// pulls by a stream decoded a little ahead on a queue of its own.
#include "audiodevices/DecodedStream.h"
#include "audiodevices/QtAudioEngines.h"

#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlayerEngine, "lanyu.audio.player")

namespace {
// How much longer than its header says a sound may turn out to be: a file
// that holds more says something false about itself and does not play (or,
// when only decoding shows it, stops there).
constexpr double kPlayerLengthSlack = 1.0;

class QtAudioPlayerEngine : public QObject, public AudioPlayerEngine
{
public:
    QtAudioPlayerEngine(AudioPlayer *owner, const AudioFileInfo &info);
    ~QtAudioPlayerEngine() override;

    double duration() const override;
    bool prepareToPlay() override;
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

private:
    void streamFailed();
    void startFrom(double seconds);
    void checkEnd();
    void sinkStateChanged();
    void closeSink();

    struct Private;
    AudioPlayer *m_owner;
    std::unique_ptr<Private> d;
};

struct QtAudioPlayerEngine::Private
{
    QString path;
    AudioFileInfo info;
    QAudioFormat format;
    QAudioDevice device;
    DecodedStream *stream = nullptr;
    QAudioSink *sink = nullptr;
    bool broken = false; // it did not decode: it never plays (again)
    bool playing = false;
    bool suspended = false; // paused with the sink held
    double startedAt = 0;   // where the sink's current run began
    double position = 0;    // while nothing runs
};

QtAudioPlayerEngine::QtAudioPlayerEngine(AudioPlayer *owner, const AudioFileInfo &info)
    : m_owner(owner)
    , d(new Private)
{
    d->path = owner->path();
    d->info = info;
}

QtAudioPlayerEngine::~QtAudioPlayerEngine()
{
    closeSink();
}

double QtAudioPlayerEngine::duration() const
{
    return d->info.duration;
}

// The format the sound plays in: its own rate and channels up to 48 kHz
// stereo (AudioFileCodec::kHighestPlaybackRate), or else the device's own
// within the same bounds.
QAudioFormat playbackFormat(const AudioFileInfo &info, const QAudioDevice &device)
{
    const auto bounded = [](QAudioFormat format) {
        format.setSampleRate(std::min(format.sampleRate(), AudioFileCodec::kHighestPlaybackRate));
        format.setChannelCount(std::min(format.channelCount(), AudioFileCodec::kMostPlaybackChannels));
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    };
    QAudioFormat format;
    format.setSampleRate(info.sampleRate);
    format.setChannelCount(info.channels);
    format = bounded(format);
    return device.isFormatSupported(format) ? format : bounded(device.preferredFormat());
}

bool QtAudioPlayerEngine::prepareToPlay()
{
    if (d->sink)
        return true;
    if (d->broken)
        return false;
    d->device = QMediaDevices::defaultAudioOutput();
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (d->device.isNull() || !codec) {
        qCWarning(lcPlayerEngine) << "no audio output for" << d->path;
        return false;
    }
    d->format = playbackFormat(d->info, d->device);
    // Decoded on a queue, a little ahead of the output, never whole: the
    // header's length says nothing sure about what decoding a file costs (a
    // small file can claim seconds and hold hours), and a long note at a high
    // rate and many channels decoded whole takes gigabytes.
    const double stated = d->info.duration;
    const double limit = stated > 0 ? std::min(stated + kPlayerLengthSlack, AudioFileCodec::kLongestSound)
                                    : AudioFileCodec::kLongestSound;
    d->stream = new DecodedStream(codec, d->path, d->format.sampleRate(), d->format.channelCount(), limit, this);
    connect(d->stream, &DecodedStream::failed, this, &QtAudioPlayerEngine::streamFailed);
    connect(d->stream, &DecodedStream::ended, this, [this] {
        // The length the sound really has, not the one its header gave.
        d->info.duration = d->stream->endTime();
        checkEnd();
    });
    d->stream->restartAt(0); // ready before play()
    d->sink = new QAudioSink(d->device, d->format, this);
    connect(d->sink, &QAudioSink::stateChanged, this, &QtAudioPlayerEngine::sinkStateChanged);
    return true;
}

void QtAudioPlayerEngine::streamFailed()
{
    d->broken = true;
    qCWarning(lcPlayerEngine).noquote() << "cannot decode" << d->path << d->stream->errorString();
    if (!d->playing)
        return;
    d->playing = false;
    d->position = 0;
    d->sink->stop();
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT m_owner->finishedPlaying(false); }, Qt::QueuedConnection);
}

bool QtAudioPlayerEngine::play()
{
    if (d->playing)
        return true;
    if (!prepareToPlay() || d->broken)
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

void QtAudioPlayerEngine::startFrom(double seconds)
{
    d->sink->stop();
    d->stream->restartAt(seconds);
    d->startedAt = seconds;
    d->playing = true;
    d->sink->start(d->stream);
    if (d->sink->error() != QAudio::NoError) {
        qCWarning(lcPlayerEngine) << "the output did not start for" << d->path << d->sink->error();
        d->sink->stop();
        d->playing = false;
    }
}

// Everything went out once the sink has taken the whole stream and idles.
void QtAudioPlayerEngine::checkEnd()
{
    if (!d->playing || !d->sink || d->sink->state() != QAudio::IdleState || !d->stream->atEnd() ||
        d->stream->hasFailed())
        return;
    // The player stands at the start again.
    d->playing = false;
    d->position = 0;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!d->playing && !d->suspended)
                d->sink->stop();
            Q_EMIT m_owner->finishedPlaying(true);
        },
        Qt::QueuedConnection);
}

void QtAudioPlayerEngine::sinkStateChanged()
{
    if (!d->playing || !d->sink)
        return;
    const QAudio::State state = d->sink->state();
    if (state == QAudio::IdleState) {
        checkEnd(); // or the decoding fell behind: the stream's readyRead() wakes the sink
    } else if (state == QAudio::StoppedState && d->sink->error() != QAudio::NoError) {
        d->position = currentTime();
        d->playing = false;
        qCWarning(lcPlayerEngine) << "playback of" << d->path << "broke off:" << d->sink->error();
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT m_owner->finishedPlaying(false); }, Qt::QueuedConnection);
    }
}

void QtAudioPlayerEngine::pause()
{
    if (!d->playing)
        return;
    d->position = currentTime();
    d->playing = false;
    d->suspended = true;
    d->sink->suspend();
}

void QtAudioPlayerEngine::stop()
{
    d->playing = false;
    d->suspended = false;
    d->position = 0;
    if (d->sink)
        d->sink->stop();
}

void QtAudioPlayerEngine::closeSink()
{
    if (d->sink) {
        d->sink->disconnect(this);
        d->sink->stop();
        delete d->sink;
        d->sink = nullptr;
    }
    delete d->stream; // after the sink that reads it
    d->stream = nullptr;
}

bool QtAudioPlayerEngine::isPlaying() const
{
    return d->playing;
}

double QtAudioPlayerEngine::currentTime() const
{
    if (!d->playing || !d->sink)
        return d->position;
    return std::min(d->startedAt + double(d->sink->processedUSecs()) / 1e6, d->info.duration);
}

void QtAudioPlayerEngine::setCurrentTime(double seconds)
{
    seconds = std::clamp(seconds, 0.0, d->info.duration);
    d->position = seconds;
    if (d->playing && d->sink) {
        startFrom(seconds);
    } else if (d->suspended) {
        d->suspended = false;
        d->sink->stop();
    }
}

} // namespace

std::unique_ptr<AudioPlayerEngine> makeQtAudioPlayerEngine(AudioPlayer *owner, const AudioFileInfo &info)
{
    return std::make_unique<QtAudioPlayerEngine>(owner, info);
}
