#include "platform/services/AudioRecorder.h"

// Placeholder until capture is built: every recording fails to start.
struct AudioRecorder::Private
{
    QString path;
    AudioRecordSettings settings;
};

AudioRecorder::AudioRecorder(const QString &path, const AudioRecordSettings &settings, QObject *parent)
    : QObject(parent)
    , d(new Private{path, settings})
{}

AudioRecorder::~AudioRecorder() = default;

QString AudioRecorder::path() const
{
    return d->path;
}

AudioRecordSettings AudioRecorder::settings() const
{
    return d->settings;
}

bool AudioRecorder::prepareToRecord()
{
    return false;
}

bool AudioRecorder::record()
{
    return false;
}

void AudioRecorder::stop() {}

bool AudioRecorder::isRecording() const
{
    return false;
}

double AudioRecorder::currentTime() const
{
    return 0;
}

QString AudioRecorder::errorString() const
{
    return QStringLiteral("no audio input");
}
