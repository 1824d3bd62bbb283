#pragma once

#include <QByteArray>
#include <QString>

namespace lanyu::test {

// seconds of a 440 Hz tone as signed 16-bit mono PCM at rate.
QByteArray sinePcm(double seconds, int rate = 44100);
// Writes seconds of that tone as a voice note through the recorder's own
// writing path; false when it could not.
bool writeSineNote(const QString &path, double seconds);
// Writes seconds of silence at rate and channels as a voice note, cheaply
// whatever its length: one packet through the module's own writer, repeated
// in the file (an Apple Lossless packet decodes on its own). The packet
// table says exactly seconds. False (with *error) when it could not.
bool writeSilentNote(const QString &path, double seconds, int rate, int channels, QString *error = nullptr);
// ffprobe's view of the file: "<container> <codec> <rate> Hz <channels> ch".
QString probeWithFfprobe(const QString &path);
// The loudest sample of the PCM, 0 for silence.
int peakOf(const QByteArray &pcm);

// Core Audio file surgery, for files that lie about themselves: where the
// body of the first chunk of type (four letters) starts, or -1.
qsizetype cafChunk(const QByteArray &caf, const char *type);
// Writes value as count big-endian bytes at at.
void putBig(QByteArray &bytes, qsizetype at, quint64 value, int count);
// The file's "pakt" says it holds frames frames.
bool setStatedFrames(const QString &path, qint64 frames);
// The file's "desc" and its Apple Lossless cookie say it runs at rate Hz.
bool setStatedRate(const QString &path, int rate);
// The file's Apple Lossless cookie says a packet holds up to frames frames.
bool setStatedPacketFrames(const QString &path, qint64 frames);
// count empty "free" chunks (12 bytes each) after the file's "desc".
bool addEmptyChunks(const QString &path, qint64 count);

} // namespace lanyu::test
