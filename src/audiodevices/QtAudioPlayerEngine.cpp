// The player's work on the output, on Qt Multimedia's audio sink.
#include "audiodevices/QtAudioEngines.h"

#include "platform/core/Dispatch.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlayerEngine, "lanyu.audio.player")

namespace {
// How much longer than its header says a sound may turn out to be: a file
// that holds more says something false about itself and does not play.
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
    bool openSink();
    void decoded(bool ok, const QByteArray &pcm, const QString &error);
    void startFrom(double seconds);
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
    QByteArray pcm;
    QBuffer buffer;
    QAudioDevice device;
    QAudioSink *sink = nullptr;
    bool prepared = false;
    bool decoding = false; // the sound is being decoded on the thread pool
    bool broken = false;   // it did not decode: it never plays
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

bool QtAudioPlayerEngine::prepareToPlay()
{
    if (d->prepared || d->decoding)
        return true;
    if (d->broken)
        return false;
    d->device = QMediaDevices::defaultAudioOutput();
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (d->device.isNull() || !codec) {
        qCWarning(lcPlayerEngine) << "no audio output for" << d->path;
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(d->info.sampleRate);
    format.setChannelCount(d->info.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!d->device.isFormatSupported(format)) {
        format = d->device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
    }
    d->format = format;
    // Always on the thread pool: the header's length says nothing sure about
    // what decoding a file costs (a small file can claim seconds and hold
    // hours). A play() meanwhile starts once it is ready.
    d->decoding = true;
    const QPointer<QtAudioPlayerEngine> self(this);
    const QString path = d->path;
    const double stated = d->info.duration;
    const double limit = stated > 0 ? std::min(stated + kPlayerLengthSlack, AudioFileCodec::kLongestSound)
                                    : AudioFileCodec::kLongestSound;
    Dispatch::global([self, codec, path, format, limit] {
        QByteArray pcm;
        QString error;
        const bool ok = codec->decode(path, format.sampleRate(), format.channelCount(), limit, &pcm, &error);
        Dispatch::main(nullptr, [self, ok, pcm, error] {
            if (self)
                self->decoded(ok, pcm, error);
        });
    });
    return true;
}

void QtAudioPlayerEngine::decoded(bool ok, const QByteArray &pcm, const QString &error)
{
    d->decoding = false;
    if (!ok) {
        d->broken = true;
        qCWarning(lcPlayerEngine).noquote() << "cannot decode" << d->path << error;
        if (d->playing) {
            d->playing = false;
            Q_EMIT m_owner->finishedPlaying(false);
        }
        return;
    }
    d->pcm = pcm;
    // The length the sound really has, not the one its header gave.
    const int bytesPerSecond = d->format.bytesForDuration(1000000);
    if (bytesPerSecond > 0)
        d->info.duration = double(pcm.size()) / bytesPerSecond;
    if (openSink() && d->playing) {
        d->playing = false;
        startFrom(d->position);
    }
}

bool QtAudioPlayerEngine::openSink()
{
    d->buffer.setBuffer(&d->pcm);
    d->sink = new QAudioSink(d->device, d->format, this);
    connect(d->sink, &QAudioSink::stateChanged, this, &QtAudioPlayerEngine::sinkStateChanged);
    d->prepared = true;
    return true;
}

bool QtAudioPlayerEngine::play()
{
    if (d->playing)
        return true;
    if (!prepareToPlay())
        return false;
    if (d->decoding) {
        d->playing = true;
        return true;
    }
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
        qCWarning(lcPlayerEngine) << "the output did not start for" << d->path << d->sink->error();
        d->sink->stop();
        d->playing = false;
    }
}

void QtAudioPlayerEngine::sinkStateChanged()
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
                Q_EMIT m_owner->finishedPlaying(true);
            },
            Qt::QueuedConnection);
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
    if (!d->sink)
        return; // still decoding: play() starts from the position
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
    if (!d->sink)
        return;
    d->sink->disconnect(this);
    d->sink->stop();
    delete d->sink;
    d->sink = nullptr;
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
