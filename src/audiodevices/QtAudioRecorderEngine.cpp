// The recorder's work on the microphone, on Qt Multimedia's audio source.
#include "audiodevices/QtAudioEngines.h"

#include "platform/core/Dispatch.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioRecorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcRecorderEngine, "lanyu.audio.recorder")

namespace {
// How long stop() waits at most for the end of the press to arrive: a source
// hands its sound over in blocks as long as its latency (two seconds for
// the audio server's defaults).
constexpr int kRecorderDrainMs = 3000;
constexpr int kRecorderDrainPollMs = 20;

class QtAudioRecorderEngine : public QObject, public AudioRecorderEngine
{
public:
    explicit QtAudioRecorderEngine(AudioRecorder *owner);
    ~QtAudioRecorderEngine() override;

    bool prepareToRecord() override;
    bool record() override;
    void stop() override;
    bool isRecording() const override;
    double currentTime() const override;
    QString errorString() const override;

private:
    void readCaptured();
    // Where the take ends for the time the microphone has run so far, in
    // bytes; -1 when it does not run.
    qint64 runLimit() const;
    void finishTake();
    void interrupt();
    void devicesChanged();
    void closeSource();

    struct Private;
    AudioRecorder *m_owner;
    std::unique_ptr<Private> d;
};

struct QtAudioRecorderEngine::Private
{
    QString path;
    AudioRecordSettings settings;
    QString error;
    QByteArray deviceId;
    QAudioFormat format;
    QAudioSource *source = nullptr;
    QIODevice *input = nullptr;
    QMediaDevices *devices = nullptr;
    QTimer *deviceWatch = nullptr;
    QByteArray samples; // the take so far, in format
    // The microphone's current run: when it began, and where in samples.
    QElapsedTimer run;
    qsizetype runStart = 0;
    // After stop(): the sound of the press still on its way from the server.
    bool draining = false;
    qsizetype drainTarget = 0;
    QElapsedTimer drainClock;
    QTimer *drainPoll = nullptr;
    double lastTake = 0; // seconds of the take stop() ended
    bool prepared = false;
    bool taking = false;      // record() started a take that stop() has not ended
    bool recording = false;   // the microphone delivers into the take
    bool interrupted = false; // the audio server took the microphone away
};

QtAudioRecorderEngine::QtAudioRecorderEngine(AudioRecorder *owner)
    : m_owner(owner)
    , d(new Private)
{
    d->path = owner->path();
    d->settings = owner->settings();
}

QtAudioRecorderEngine::~QtAudioRecorderEngine()
{
    // The microphone goes off with the recorder; what it took is dropped,
    // unless stop() asked for it (it is written without a report then).
    if (d->draining)
        finishTake();
    closeSource();
}

bool QtAudioRecorderEngine::prepareToRecord()
{
    if (d->prepared)
        return true;
    const QFileInfo folder(QFileInfo(d->path).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        d->error = QStringLiteral("the folder %1 cannot be written").arg(folder.filePath());
        return false;
    }
    if (!AudioFileCodec::shared()) {
        d->error = QStringLiteral("the audio module cannot be loaded");
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        d->error = QStringLiteral("no microphone (no audio input or no audio server)");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(qRound(d->settings.sampleRate));
    format.setChannelCount(d->settings.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // Taken as the device gives it; the encoder converts at the end.
        format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
    }
    d->deviceId = device.id();
    d->format = format;
    if (!d->devices) {
        d->devices = new QMediaDevices(this);
        connect(d->devices, &QMediaDevices::audioInputsChanged, this, &QtAudioRecorderEngine::devicesChanged);
        // Qt's PulseAudio backend updates its device list without always
        // signalling it (and the server moves a lost source's streams to
        // another source): the list is looked at while a take runs.
        d->deviceWatch = new QTimer(this);
        d->deviceWatch->setInterval(250);
        connect(d->deviceWatch, &QTimer::timeout, this, &QtAudioRecorderEngine::devicesChanged);
    }
    d->prepared = true;
    return true;
}

bool QtAudioRecorderEngine::record()
{
    if (d->recording)
        return true;
    if (!prepareToRecord())
        return false;
    QAudioDevice device;
    for (const QAudioDevice &input : QMediaDevices::audioInputs()) {
        if (input.id() == d->deviceId)
            device = input;
    }
    if (device.isNull()) {
        d->error = QStringLiteral("the microphone is gone");
        return false;
    }
    if (!d->taking)
        d->samples.clear();
    d->source = new QAudioSource(device, d->format, this);
    connect(d->source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && d->recording && d->source && d->source->error() != QAudio::NoError)
            interrupt();
    });
    // Small fragments: the server hands over what it took often, and the end
    // of a recording (still in its buffer at stop()) is short.
    d->source->setBufferSize(d->format.bytesForDuration(50000));
    d->input = d->source->start();
    if (!d->input || d->source->error() != QAudio::NoError) {
        d->error = QStringLiteral("the microphone cannot be opened");
        closeSource();
        return false;
    }
    connect(d->input, &QIODevice::readyRead, this, &QtAudioRecorderEngine::readCaptured);
    d->runStart = d->samples.size();
    d->run.start();
    d->taking = true;
    d->recording = true;
    d->deviceWatch->start();
    d->interrupted = false;
    return true;
}

void QtAudioRecorderEngine::readCaptured()
{
    if (!d->input)
        return;
    d->samples += d->input->readAll();
    // A source hands its sound over in blocks as long as its latency, late
    // or (the audio server's test source) made ahead of time: what goes past
    // the time the microphone has run is not what was said while the button
    // was held, and the take never holds more than that time.
    const qint64 limit = d->draining ? d->drainTarget : runLimit();
    if (limit >= 0 && d->samples.size() > limit)
        d->samples.truncate(qsizetype(limit));
}

qint64 QtAudioRecorderEngine::runLimit() const
{
    const qint64 frameBytes = d->format.bytesPerFrame();
    if (!d->run.isValid() || frameBytes <= 0)
        return -1;
    const qint64 frames = d->run.nsecsElapsed() / 1000 * d->format.sampleRate() / 1000000;
    return d->runStart + frames * frameBytes;
}

void QtAudioRecorderEngine::closeSource()
{
    if (!d->source)
        return;
    d->source->disconnect(this);
    if (d->input)
        d->input->disconnect(this);
    d->source->stop();
    delete d->source;
    d->source = nullptr;
    d->input = nullptr;
    d->run.invalidate();
    d->recording = false;
}

void QtAudioRecorderEngine::interrupt()
{
    if (d->draining) {
        finishTake(); // the microphone went while the end of the press came
        return;
    }
    if (d->interrupted || !d->recording)
        return;
    readCaptured();
    closeSource();
    d->interrupted = true;
    Q_EMIT m_owner->beginInterruption();
}

void QtAudioRecorderEngine::devicesChanged()
{
    bool present = false;
    for (const QAudioDevice &input : QMediaDevices::audioInputs())
        present = present || input.id() == d->deviceId;
    if (d->recording && !present) {
        interrupt();
    } else if (d->interrupted && present) {
        d->interrupted = false;
        // 1: the recorder may go on (into the same take, hence the same file).
        Q_EMIT m_owner->endInterruption(1);
    }
}

void QtAudioRecorderEngine::stop()
{
    if (!d->taking || d->draining)
        return;
    d->deviceWatch->stop();
    d->interrupted = false;
    const qint64 target = d->recording ? runLimit() : -1;
    readCaptured();
    if (target >= 0 && d->samples.size() < target) {
        // The end of the press is still on its way: it is waited for (the
        // microphone stays open meanwhile), then the take is written.
        d->draining = true;
        d->drainTarget = qsizetype(target);
        d->drainClock.start();
        if (!d->drainPoll) {
            d->drainPoll = new QTimer(this);
            d->drainPoll->setInterval(kRecorderDrainPollMs);
            connect(d->drainPoll, &QTimer::timeout, this, [this] {
                readCaptured();
                if (d->samples.size() >= d->drainTarget || d->drainClock.elapsed() >= kRecorderDrainMs)
                    finishTake();
            });
        }
        d->drainPoll->start();
        return;
    }
    finishTake();
}

void QtAudioRecorderEngine::finishTake()
{
    if (d->drainPoll)
        d->drainPoll->stop();
    readCaptured();
    d->draining = false;
    closeSource();
    d->lastTake = currentTime();
    d->taking = false;
    const QByteArray pcm = std::exchange(d->samples, QByteArray());
    const QString path = d->path;
    const AudioRecordSettings settings = d->settings;
    const int rate = d->format.sampleRate();
    const int channels = d->format.channelCount();
    // The file is written even when the recorder goes first; only the report is dropped then.
    const QPointer<QtAudioRecorderEngine> self(this);
    Dispatch::global([self, pcm, path, settings, rate, channels] {
        QString error;
        const bool ok = AudioRecorder::encodeAndWrite(path, settings, pcm, rate, channels, &error);
        if (!ok)
            qCWarning(lcRecorderEngine).noquote() << "the recording" << path << "was not written:" << error;
        Dispatch::main(nullptr, [self, ok, error] {
            if (!self)
                return;
            if (!ok)
                self->d->error = error;
            Q_EMIT self->m_owner->finishedRecording(ok);
        });
    });
}

bool QtAudioRecorderEngine::isRecording() const
{
    return d->recording && !d->draining;
}

double QtAudioRecorderEngine::currentTime() const
{
    if (!d->taking)
        return d->lastTake;
    const int bytesPerSecond = d->format.bytesForDuration(1000000);
    // After stop(), the length of the press while its end is on its way.
    const qsizetype bytes = d->draining ? d->drainTarget : d->samples.size();
    return bytesPerSecond > 0 ? double(bytes) / bytesPerSecond : 0.0;
}

QString QtAudioRecorderEngine::errorString() const
{
    return d->error;
}

} // namespace

std::unique_ptr<AudioRecorderEngine> makeQtAudioRecorderEngine(AudioRecorder *owner)
{
    return std::make_unique<QtAudioRecorderEngine>(owner);
}
