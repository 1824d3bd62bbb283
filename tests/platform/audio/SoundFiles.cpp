#include "SoundFiles.h"

#include "platform/services/AudioRecorder.h"

#include <QProcess>
#include <QtMath>

#include <cstdlib>
#include <cstring>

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

} // namespace lanyu::test
