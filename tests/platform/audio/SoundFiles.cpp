#include "SoundFiles.h"

#include "platform/services/AudioRecorder.h"

#include <QFile>
#include <QProcess>
#include <QtMath>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace lanyu::test {

QByteArray sinePcm(double seconds, int rate)
{
    const int frames = int(seconds * rate);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i)
        samples[i] = qint16(12000 * std::sin(2 * M_PI * 440 * i / rate));
    return pcm;
}

bool writeSineNote(const QString &path, double seconds)
{
    return AudioRecorder::encodeAndWrite(path, AudioRecordSettings(), sinePcm(seconds), 44100, 1);
}

QString probeWithFfprobe(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=format_name:stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), path});
    if (!probe.waitForFinished(30000))
        return QStringLiteral("ffprobe did not finish");
    QString format, codec, rate, channels;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("format_name=")))
            format = value;
        else if (line.startsWith(QLatin1String("codec_name=")))
            codec = value;
        else if (line.startsWith(QLatin1String("sample_rate=")))
            rate = value;
        else if (line.startsWith(QLatin1String("channels=")))
            channels = value;
    }
    return QStringLiteral("%1 %2 %3 Hz %4 ch").arg(format, codec, rate, channels);
}

int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

qsizetype cafChunk(const QByteArray &caf, const char *type)
{
    qsizetype at = 8; // "caff", version, flags
    while (at + 12 <= caf.size()) {
        quint64 size = 0;
        for (int i = 4; i < 12; ++i)
            size = (size << 8) | quint8(caf[at + i]);
        if (caf.mid(at, 4) == QByteArray(type))
            return at + 12;
        if (size > quint64(caf.size()))
            return -1;
        at += 12 + qsizetype(size);
    }
    return -1;
}

void putBig(QByteArray &bytes, qsizetype at, quint64 value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = char(value >> (8 * (count - 1 - i)));
}

namespace {

bool patchFile(const QString &path, const std::function<bool(QByteArray &)> &patch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!patch(bytes) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

bool setStatedFrames(const QString &path, qint64 frames)
{
    return patchFile(path, [frames](QByteArray &caf) {
        const qsizetype table = cafChunk(caf, "pakt");
        if (table < 0)
            return false;
        putBig(caf, table + 8, quint64(frames), 8); // mNumberValidFrames
        return true;
    });
}

bool setStatedRate(const QString &path, int rate)
{
    return patchFile(path, [rate](QByteArray &caf) {
        const qsizetype desc = cafChunk(caf, "desc");
        const qsizetype cookie = cafChunk(caf, "kuki");
        if (desc < 0 || cookie < 0)
            return false;
        const double value = rate;
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        putBig(caf, desc, bits, 8); // mSampleRate
        // The cookie's own rate (ALACSpecificConfig): its first big-endian 44100.
        const qsizetype at = caf.indexOf(QByteArray("\0\0\xac\x44", 4), cookie);
        if (at < 0 || at > cookie + 48)
            return false;
        putBig(caf, at, quint64(rate), 4);
        return true;
    });
}

} // namespace lanyu::test
