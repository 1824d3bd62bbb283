#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Plays one sound file to the default output (the phone's audio player):
// the files the audio recorder writes, through the same codec module, on Qt
// Multimedia's audio sink (in the audio devices module, AudioDevices.h, that
// the first player opened loads). finishedPlaying(true) comes on the main thread
// when the file has played to its end; the player then stands at the start.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    // A player for the file, or null (with *error) when the file is missing
    // or cannot be read as sound. Cheap: only the file's header is read.
    static std::unique_ptr<AudioPlayer> open(const QString &path, QString *error = nullptr, QObject *parent = nullptr);
    // The length in seconds of the sound at path, 0 when it cannot be read.
    static double durationOf(const QString &path);

    ~AudioPlayer() override;

    QString path() const;
    double duration() const;
    // Starts decoding the sound, off the caller's thread (a file's header
    // says nothing sure about what that costs) and only a little ahead of the
    // output: at the file's own rate and channels up to 48 kHz stereo, so
    // that what playing holds stays small whatever the file. False when there
    // is no output device or the sound already failed to decode. A sound that
    // fails (unreadable, or longer than its header says or than
    // AudioFileCodec::kLongestSound) never plays on: a play() under way or
    // waiting ends in finishedPlaying(false).
    bool prepareToPlay();
    // Plays from currentTime() (preparing first when needed).
    bool play();
    // Holds at the current position.
    void pause();
    // Stops and goes back to the start; no report.
    void stop();
    bool isPlaying() const;
    double currentTime() const;
    void setCurrentTime(double seconds);

Q_SIGNALS:
    void finishedPlaying(bool successfully);

private:
    explicit AudioPlayer(const QString &path, QObject *parent);

    struct Private;
    std::unique_ptr<Private> d;
};
