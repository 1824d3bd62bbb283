#pragma once

#include <QByteArray>
#include <QString>

namespace lanyu::test {

// seconds of a 440 Hz tone as signed 16-bit mono PCM at rate.
QByteArray sinePcm(double seconds, int rate = 44100);
// Writes seconds of that tone as a voice note through the recorder's own
// writing path; false when it could not.
bool writeSineNote(const QString &path, double seconds);
// ffprobe's view of the file: "<container> <codec> <rate> Hz <channels> ch".
QString probeWithFfprobe(const QString &path);
// The loudest sample of the PCM, 0 for silence.
int peakOf(const QByteArray &pcm);

} // namespace lanyu::test
