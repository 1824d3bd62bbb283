#include "platform/services/AudioRecorder.h"

#include "platform/services/AudioDevices.h"
#include "platform/services/AudioFileCodec.h"
#include "platform/services/WrittenFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cstdio>

Q_LOGGING_CATEGORY(lcRecorder, "lanyu.audio.recorder")

namespace {
// A recording is written as ".<name>.XXXXXX.part" beside its file.
constexpr const char *kPartPrefix = ".";
constexpr const char *kPartSuffix = ".part";
} // namespace

// The microphone's side lives in the audio devices module, loaded with the
// first recorder made (the press of a talk button), not at start-up.
struct AudioRecorder::Private
{
    QString path;
    AudioRecordSettings settings;
    std::unique_ptr<AudioRecorderEngine> engine; // null: the module cannot be loaded
};

AudioRecorder::AudioRecorder(const QString &path, const AudioRecordSettings &settings, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->path = path;
    d->settings = settings;
    if (AudioDevices *devices = AudioDevices::shared())
        d->engine = devices->createRecorder(this);
}

AudioRecorder::~AudioRecorder()
{
    d->engine.reset(); // while this recorder is whole: the engine may write the take it was asked for
}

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
    return d->engine && d->engine->prepareToRecord();
}

bool AudioRecorder::record()
{
    return d->engine && d->engine->record();
}

void AudioRecorder::stop()
{
    if (d->engine)
        d->engine->stop();
}

bool AudioRecorder::isRecording() const
{
    return d->engine && d->engine->isRecording();
}

double AudioRecorder::currentTime() const
{
    return d->engine ? d->engine->currentTime() : 0.0;
}

QString AudioRecorder::errorString() const
{
    return d->engine ? d->engine->errorString() : QStringLiteral("the audio devices module cannot be loaded");
}

bool AudioRecorder::encodeAndWrite(const QString &path, const AudioRecordSettings &settings, const QByteArray &pcm,
                                   int rate, int channels, QString *error)
{
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec) {
        if (error)
            *error = QStringLiteral("the audio module cannot be loaded");
        return false;
    }
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + QLatin1String(kPartPrefix) + target.fileName() +
                        QLatin1String(".XXXXXX") + QLatin1String(kPartSuffix));
    if (!part.open()) {
        if (error)
            *error = part.errorString();
        return false;
    }
    part.close();
    const qint64 frames = channels > 0 ? pcm.size() / qint64(2 * channels) : 0;
    std::optional<FileStamp> written;
    if (!codec->writeAppleLossless(part.fileName(), reinterpret_cast<const qint16 *>(pcm.constData()), frames, rate,
                                   channels, qRound(settings.sampleRate), settings.channels, error, &written))
        return false; // the temporary file goes with `part`
    // The note is moved by its temporary name: what stands there must be the
    // file the codec wrote, not what took the name since.
    if (!WrittenFile::isStillAt(part.fileName(), written)) {
        if (error)
            *error = QStringLiteral("%1 no longer holds the recording written there (it went, or something took its "
                                    "place); the recording is discarded")
                         .arg(part.fileName());
        return false; // what stands there goes with `part`, as itself
    }
    // rename(2) replaces an older file at path in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("the recording cannot be moved to %1").arg(path);
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

int AudioRecorder::removeUnfinishedWrites(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QLatin1String(kPartPrefix) + QLatin1String("*") + QLatin1String(kPartSuffix)},
                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QFileInfo entry(dir.filePath(name));
        // QDir's filter and isFile() follow links: a link is checked by itself.
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
        else
            qCWarning(lcRecorder).noquote() << "an unfinished recording stays:" << entry.filePath();
    }
    return removed;
}
