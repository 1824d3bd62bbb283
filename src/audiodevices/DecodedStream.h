#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

class AudioFileCodec;

// The sound of one file as the audio sink pulls it: decoded in pieces on a
// queue of its own, never more than a couple of seconds ahead of what the
// sink has taken, so that what playing holds does not grow with the file (a
// 30-minute note at 384 kHz and 8 channels decoded whole is gigabytes) and
// the main thread only copies. Read-only and sequential; lives on the main
// thread.
class DecodedStream : public QIODevice
{
    Q_OBJECT
public:
    // Decodes path with codec to signed 16-bit PCM at rate/channels; a sound
    // longer than maxSeconds fails where it passes that. Nothing is decoded
    // before the first restartAt().
    DecodedStream(AudioFileCodec *codec, const QString &path, int rate, int channels, double maxSeconds,
                  QObject *parent = nullptr);
    // Waits for the piece being decoded, if any (a few milliseconds).
    ~DecodedStream() override;

    // Decodes from seconds after the start, dropping what was decoded ahead;
    // nothing changes when the stream already stands there untouched. The
    // first call opens the file.
    void restartAt(double seconds);
    // The sound could not be decoded (any further): errorString() says why.
    bool hasFailed() const;
    // Where the sound ended, in seconds from its start, once decoding got
    // there; 0 before.
    double endTime() const;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Decoded to its end (or failed) and all of it taken.
    bool atEnd() const override;

Q_SIGNALS:
    // Decoding failed; the stream gives nothing more.
    void failed();
    // Decoding reached the end of the sound; what is ahead is still to be taken.
    void ended();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Decoding;
    struct Piece;
    // On the queue: the next piece of the restart numbered generation.
    static Piece decodePiece(Decoding &decoding, quint64 generation, double startSeconds, qint64 frames);
    void decodeAhead();
    void arrived(const Piece &piece);

    struct Private;
    std::unique_ptr<Private> d;
};
