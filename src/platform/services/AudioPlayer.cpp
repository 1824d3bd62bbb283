/*
 * Wraps a playback engine behind a private struct. open() reads the file's info through the shared
 * codec and, when the devices module can be reached, asks it for an engine bound to the new
 * player. Each playback call forwards to that engine. When the engine is null, each call instead
 * gives a neutral answer (false, 0 or nothing), so a player without output still reports its
 * header's duration.
 */
#include "platform/services/AudioPlayer.h"

#include "platform/services/AudioDevices.h"
#include "platform/services/AudioFileCodec.h"

// The output's side lives in the audio devices module, loaded with the first
// player opened, not at start-up.
struct AudioPlayer::Private
{
    QString path;
    AudioFileInfo info;
    std::unique_ptr<AudioPlayerEngine> engine; // null: the module cannot be loaded
};

std::unique_ptr<AudioPlayer> AudioPlayer::open(const QString &path, QString *error, QObject *parent)
{
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec) {
        if (error)
            *error = QStringLiteral("the audio module cannot be loaded");
        return nullptr;
    }
    // A failed read returns null with *error already set by readInfo. A missing devices module
    // does not fail the open: the player comes back with a null engine.
    std::optional<AudioFileInfo> info = codec->readInfo(path, error);
    if (!info)
        return nullptr;
    std::unique_ptr<AudioPlayer> player(new AudioPlayer(path, parent));
    player->d->info = *info;
    if (AudioDevices *devices = AudioDevices::shared())
        player->d->engine = devices->createPlayer(player.get(), *info);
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
    d->engine.reset(); // the output closes while this player is whole
}

QString AudioPlayer::path() const
{
    return d->path;
}

double AudioPlayer::duration() const
{
    // The engine's length is preferred once it exists; otherwise the header's duration read at
    // open stands.
    return d->engine ? d->engine->duration() : d->info.duration;
}

bool AudioPlayer::prepareToPlay()
{
    return d->engine && d->engine->prepareToPlay();
}

bool AudioPlayer::play()
{
    return d->engine && d->engine->play();
}

void AudioPlayer::pause()
{
    if (d->engine)
        d->engine->pause();
}

void AudioPlayer::stop()
{
    if (d->engine)
        d->engine->stop();
}

bool AudioPlayer::isPlaying() const
{
    return d->engine && d->engine->isPlaying();
}

double AudioPlayer::currentTime() const
{
    return d->engine ? d->engine->currentTime() : 0.0;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    if (d->engine)
        d->engine->setCurrentTime(seconds);
}
