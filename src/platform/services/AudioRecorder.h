#pragma once

#include <QObject>
#include <QString>

#include <memory>

// What a recording holds. Voice notes are Apple Lossless in a Core Audio
// file, mono, 44.1 kHz, at the best quality.
struct AudioRecordSettings
{
    enum class Format { AppleLossless };
    Format format = Format::AppleLossless;
    double sampleRate = 44100.0;
    int channels = 1;
    // 0 (lowest) to 127 (highest); lossless keeps every sample whatever it is.
    int quality = 127;
};

// Records the default microphone into one file (the phone's audio recorder).
// Capture runs on Qt Multimedia's audio source, in the audio devices module
// (AudioDevices.h) that the first recorder loads; at stop() the samples are
// encoded and written off the main thread, and finishedRecording() comes on
// the main thread once the file is complete (true) or could not be written
// (false: nothing is left at the path). A recorder that never recorded
// writes nothing and reports nothing. Deleting a recorder that records stops
// the microphone and drops what it took, without a report.
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    AudioRecorder(const QString &path, const AudioRecordSettings &settings, QObject *parent = nullptr);
    ~AudioRecorder() override;

    QString path() const;
    AudioRecordSettings settings() const;

    // Finds the input device and checks that the file can be written. False
    // (with errorString()) when there is no microphone or audio server, or
    // the folder is missing.
    bool prepareToRecord();
    // Starts capturing (preparing first when needed), or goes on after an
    // interruption into the same file. False when it cannot start.
    bool record();
    // Ends the capture: the take holds what the microphone heard up to now
    // (what of it is still on its way from the audio server is waited for,
    // a few seconds at most); the file is then written and
    // finishedRecording() follows. Does nothing when not recording.
    void stop();
    bool isRecording() const;
    // Seconds captured so far; after stop(), the length of the recording.
    double currentTime() const;
    QString errorString() const;

    // What stop() does off the main thread: encodes pcm (signed 16-bit,
    // interleaved, at rate/channels) with the settings and writes it to a
    // temporary name beside path, renamed to path once complete while that
    // name still holds the file written. False (with *error) when the
    // module, the encoding or the file fails, or the temporary name came to
    // stand for something else (the recording is then discarded): nothing is
    // then left at path.
    static bool encodeAndWrite(const QString &path, const AudioRecordSettings &settings, const QByteArray &pcm,
                               int rate, int channels, QString *error = nullptr);

    // Removes from folder the temporary files of writes that never
    // completed (the process died while writing): a part file whose write
    // has stopped is never finished. Call it before anything records into
    // the folder. Only plain files with the temporary names go; a link is
    // left alone, never followed. Returns how many went.
    static int removeUnfinishedWrites(const QString &folder);

Q_SIGNALS:
    void finishedRecording(bool successfully);
    // The audio server took the microphone away (the source was suspended or
    // lost) and gave it back; options 1 means recording may go on.
    void beginInterruption();
    void endInterruption(int options);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
