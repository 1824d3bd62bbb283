#include "audiodevices/DecodedStream.h"

#include "platform/core/Dispatch.h"
#include "platform/core/DispatchQueue.h"
#include "platform/services/AudioFileCodec.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace {

// How far decoding runs ahead of what the sink took, and the piece decoded at
// a time. The audio server holds a fraction of a second; two seconds ready
// (384 KB at 48 kHz stereo) ride out a busy machine.
constexpr double kDecodeAheadSeconds = 2.0;
constexpr double kDecodePieceSeconds = 0.25;

} // namespace

// The decoder and where it stands: touched only by the queue's blocks.
struct DecodedStream::Decoding
{
    AudioFileCodec *codec = nullptr;
    QString path;
    int rate = 0;
    int channels = 0;
    double maxSeconds = 0;
    std::unique_ptr<AudioDecoder> decoder;
    bool opened = false;
    bool failed = false;
    QString error;
    quint64 generation = 0; // the restart the decoder stands at; 0: none yet
    qint64 position = 0;    // output frames from the sound's start
};

// One piece as the queue hands it to the main thread.
struct DecodedStream::Piece
{
    quint64 generation = 0;
    QByteArray pcm;
    bool ended = false;
    double endTime = 0;
    bool failed = false;
    QString error;
};

struct DecodedStream::Private
{
    std::shared_ptr<Decoding> state;
    std::unique_ptr<DispatchQueue> queue;
    qint64 bytesPerFrame = 0;
    qint64 pieceFrames = 0;
    qint64 aheadBytes = 0;

    std::deque<QByteArray> pieces;
    qsizetype firstAt = 0; // taken of the first piece
    qint64 queued = 0;     // bytes in pieces, not yet taken
    quint64 generation = 0;
    double startSeconds = 0;
    bool touched = false;  // something was taken since the last restart
    bool decoding = false; // a piece is on its way
    bool ended = false;
    bool failed = false;
    bool starved = false; // the sink found nothing and waits for readyRead()
    double endTime = 0;
};

DecodedStream::Piece DecodedStream::decodePiece(Decoding &state, quint64 generation, double startSeconds, qint64 frames)
{
    Piece piece;
    piece.generation = generation;
    if (!state.opened) {
        state.opened = true;
        state.decoder =
            state.codec->openDecoder(state.path, state.rate, state.channels, state.maxSeconds, &state.error);
        state.failed = !state.decoder;
    }
    if (!state.failed && state.generation != generation) {
        // A fresh decoder already stands at the start.
        const bool atStart = state.generation == 0 && startSeconds <= 0;
        if (!atStart && !state.decoder->seek(startSeconds, &state.error))
            state.failed = true;
        state.generation = generation;
        state.position = std::llround(std::max(startSeconds, 0.0) * state.rate);
    }
    if (!state.failed) {
        const qint64 bytesPerFrame = 2LL * state.channels;
        piece.pcm.resize(qsizetype(frames * bytesPerFrame));
        const qint64 got = state.decoder->read(reinterpret_cast<qint16 *>(piece.pcm.data()), frames, &state.error);
        if (got < 0) {
            state.failed = true;
        } else {
            piece.pcm.resize(qsizetype(got * bytesPerFrame));
            state.position += got;
            piece.ended = got < frames;
            piece.endTime = double(state.position) / state.rate;
        }
    }
    if (state.failed) {
        piece.failed = true;
        piece.error = state.error;
        piece.pcm = QByteArray();
    }
    return piece;
}

DecodedStream::DecodedStream(AudioFileCodec *codec, const QString &path, int rate, int channels, double maxSeconds,
                             QObject *parent)
    : QIODevice(parent)
    , d(new Private)
{
    d->state = std::make_shared<Decoding>();
    d->state->codec = codec;
    d->state->path = path;
    d->state->rate = rate;
    d->state->channels = channels;
    d->state->maxSeconds = maxSeconds;
    d->bytesPerFrame = 2LL * channels;
    d->pieceFrames = std::max<qint64>(1, std::llround(kDecodePieceSeconds * rate));
    d->aheadBytes = std::llround(kDecodeAheadSeconds * rate) * d->bytesPerFrame;
    d->queue = std::make_unique<DispatchQueue>(QStringLiteral("lanyu.audio.decoding"));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

DecodedStream::~DecodedStream()
{
    d->queue.reset(); // the piece under way finishes; its report is dropped with this stream
}

void DecodedStream::restartAt(double seconds)
{
    if (d->generation > 0 && !d->touched && seconds == d->startSeconds)
        return;
    ++d->generation;
    d->startSeconds = seconds;
    d->touched = false;
    d->pieces.clear();
    d->firstAt = 0;
    d->queued = 0;
    d->ended = false;
    d->endTime = 0;
    d->starved = false;
    decodeAhead();
}

bool DecodedStream::hasFailed() const
{
    return d->failed;
}

double DecodedStream::endTime() const
{
    return d->endTime;
}

qint64 DecodedStream::bytesAvailable() const
{
    return d->queued + QIODevice::bytesAvailable();
}

bool DecodedStream::atEnd() const
{
    return (d->ended || d->failed) && d->queued == 0;
}

qint64 DecodedStream::readData(char *data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize && !d->pieces.empty()) {
        const QByteArray &first = d->pieces.front();
        const qint64 count = std::min<qint64>(maxSize - copied, first.size() - d->firstAt);
        std::memcpy(data + copied, first.constData() + d->firstAt, size_t(count));
        copied += count;
        d->firstAt += qsizetype(count);
        if (d->firstAt == first.size()) {
            d->pieces.pop_front();
            d->firstAt = 0;
        }
    }
    d->queued -= copied;
    if (copied > 0)
        d->touched = true;
    else if (!atEnd())
        d->starved = true; // the sink stops asking until readyRead()
    decodeAhead();
    // Never -1: the sink takes 0 at the end for "done".
    return copied;
}

qint64 DecodedStream::writeData(const char *, qint64)
{
    return -1;
}

void DecodedStream::decodeAhead()
{
    if (d->decoding || d->ended || d->failed || d->generation == 0 || d->queued >= d->aheadBytes)
        return;
    d->decoding = true;
    d->queue->async(nullptr, [this, state = d->state, generation = d->generation, start = d->startSeconds,
                              frames = d->pieceFrames] {
        Piece piece = decodePiece(*state, generation, start, frames);
        // This stream outlives the block (its destructor waits for it), not the call.
        Dispatch::main(this, [this, piece = std::move(piece)] { arrived(piece); });
    });
}

void DecodedStream::arrived(const Piece &piece)
{
    d->decoding = false;
    if (piece.generation == d->generation) {
        if (piece.failed) {
            d->failed = true;
            d->pieces.clear();
            d->firstAt = 0;
            d->queued = 0;
            setErrorString(piece.error);
            Q_EMIT failed();
        } else {
            if (!piece.pcm.isEmpty()) {
                d->pieces.push_back(piece.pcm);
                d->queued += piece.pcm.size();
            }
            if (piece.ended) {
                d->ended = true;
                d->endTime = piece.endTime;
                Q_EMIT ended();
            }
        }
        if (d->starved) {
            d->starved = false;
            Q_EMIT readyRead();
        }
    }
    decodeAhead();
}
