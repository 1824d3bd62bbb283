#include "platform/services/AudioPlayer.h"

// Placeholder until playback is built: no file opens.
struct AudioPlayer::Private
{
    QString path;
};

std::unique_ptr<AudioPlayer> AudioPlayer::open(const QString &path, QString *error, QObject *parent)
{
    Q_UNUSED(path);
    Q_UNUSED(parent);
    if (error)
        *error = QStringLiteral("no audio output");
    return nullptr;
}

double AudioPlayer::durationOf(const QString &path)
{
    Q_UNUSED(path);
    return 0;
}

AudioPlayer::AudioPlayer(const QString &path, QObject *parent)
    : QObject(parent)
    , d(new Private{path})
{}

AudioPlayer::~AudioPlayer() = default;

QString AudioPlayer::path() const
{
    return d->path;
}

double AudioPlayer::duration() const
{
    return 0;
}

bool AudioPlayer::prepareToPlay()
{
    return false;
}

bool AudioPlayer::play()
{
    return false;
}

void AudioPlayer::pause() {}

void AudioPlayer::stop() {}

bool AudioPlayer::isPlaying() const
{
    return false;
}

double AudioPlayer::currentTime() const
{
    return 0;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    Q_UNUSED(seconds);
}
