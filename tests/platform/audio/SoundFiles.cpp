/*
 * Builds Core Audio sound files for the audio tests, then edits them in place so they misstate
 * their length, rate or packet size. Tones come from sinePcm and go through the recorder's writer.
 * Silence of any length starts as one Apple Lossless packet from the codec, and the file is then
 * rebuilt around many copies of it under a new packet table. cafChunk finds chunk bodies by
 * walking the 12-byte chunk heads from offset 8, and putBig writes big-endian fields. Every setter
 * reads the whole file through patchFile, changes bytes with these two helpers and writes it back.
 */
#include "SoundFiles.h"

#include "platform/services/AudioFileCodec.h"
#include "platform/services/AudioRecorder.h"

#include <QFile>
#include <QProcess>
#include <QtMath>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace lanyu::test {

QByteArray sinePcm(double seconds, int rate)
{
    // The frame count is truncated: 0.8 s at 44100 Hz gives 35280 frames, which is 70560 bytes of
    // host-order samples.
    const int frames = int(seconds * rate);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i)
        samples[i] = qint16(12000 * std::sin(2 * M_PI * 440 * i / rate));
    return pcm;
}

bool writeSineNote(const QString &path, double seconds)
{
    // 44100 Hz mono, the same as sinePcm's default rate.
    return AudioRecorder::encodeAndWrite(path, AudioRecordSettings(), sinePcm(seconds), 44100, 1);
}

namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A length in a Core Audio packet table: seven bits a byte, most significant
// first, the high bit set on all but the last.
QByteArray variableLength(quint64 value)
{
    // The lowest seven bits go last and each higher group is prepended with the high bit set. For
    // example, 300 becomes 0x82 0x2c, and 0 becomes a single zero byte.
    QByteArray bytes(1, char(value & 0x7f));
    while ((value >>= 7) != 0)
        bytes.prepend(char(0x80 | (value & 0x7f)));
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &body)
{
    // The head is four type bytes and an 8-byte big-endian body size, so type must point at four
    // readable bytes.
    QByteArray bytes(type, 4);
    bytes.resize(12);
    putBig(bytes, 4, quint64(body.size()), 8);
    return bytes + body;
}

} // namespace

bool writeSilentNote(const QString &path, double seconds, int rate, int channels, QString *error)
{
    // Apple Lossless packets of the module's writer hold this many frames.
    constexpr qint64 kPacketFrames = 4096;
    AudioFileCodec *codec = AudioFileCodec::shared();
    if (!codec)
        return failWith(error, QStringLiteral("no audio module"));
    // One packet of interleaved zero samples across all channels.
    const std::vector<qint16> silence(size_t(kPacketFrames * channels), 0);
    if (!codec->writeAppleLossless(path, silence.data(), kPacketFrames, rate, channels, rate, channels, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, file.errorString());
    const QByteArray one = file.readAll();
    file.close();

    // The one packet, and every chunk but the packet table and the sound.
    const qsizetype table = cafChunk(one, "pakt");
    const qsizetype data = cafChunk(one, "data");
    if (table < 0 || data < 0)
        return failWith(error, QStringLiteral("no packet table or sound in the written file"));
    // The packet's size, the table's first entry after its 24-byte head.
    qint64 packetSize = 0;
    // Reads the first variable-length entry, the reverse of variableLength.
    for (qsizetype at = table + 24; at < one.size(); ++at) {
        packetSize = (packetSize << 7) | (quint8(one[at]) & 0x7f);
        if (!(quint8(one[at]) & 0x80))
            break;
    }
    // The data body opens with a 4-byte edit count, so the packet starts at data + 4.
    const QByteArray packet = one.mid(data + 4, qsizetype(packetSize)); // after the edit count
    QByteArray head = one.left(8);
    // Copies the file header and every chunk except pakt, data and free, in their order. Data
    // counts as running to the end of the file, so the walk stops after it.
    for (qsizetype at = 8; at + 12 <= one.size();) {
        quint64 size = 0;
        for (int i = 4; i < 12; ++i)
            size = (size << 8) | quint8(one[at + i]);
        const QByteArray type = one.mid(at, 4);
        const qsizetype next = type == "data" ? one.size() : at + 12 + qsizetype(size);
        if (type != "pakt" && type != "data" && type != "free")
            head += one.mid(at, next - at);
        at = next;
    }
    // The table's first 8 bytes are its packet count, which must be exactly one.
    if (packet.size() != packetSize || packetSize == 0 || one.mid(table, 8) != QByteArray("\0\0\0\0\0\0\0\1", 8))
        return failWith(error, QStringLiteral("the written file does not hold one packet"));

    const qint64 frames = std::llround(seconds * rate);
    // Rounds up. For example, 5 s at 96000 Hz is 480000 frames, which needs 118 packets (483328
    // frames), so 3328 frames are left off.
    const qint64 packets = (frames + kPacketFrames - 1) / kPacketFrames;
    // The table head is the packet count (8 bytes), valid frames (8), priming frames (4, left
    // zero) and remainder frames (4). The entries follow, all the same size.
    QByteArray tableBody(24, '\0');
    putBig(tableBody, 0, quint64(packets), 8);
    putBig(tableBody, 8, quint64(frames), 8);
    putBig(tableBody, 20, quint64(packets * kPacketFrames - frames), 4); // frames left off the last packet
    tableBody += variableLength(quint64(packet.size())).repeated(packets);

    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failWith(error, file.errorString());
    QByteArray dataHead("data", 4);
    dataHead.resize(16);
    // The size covers the edit count plus every packet.
    putBig(dataHead, 4, quint64(4 + packets * packet.size()), 8);
    putBig(dataHead, 12, 0, 4); // edit count
    // The same QFile is reopened, truncating the file, and receives the kept chunks, then the new
    // pakt, then the data head.
    bool written = file.write(head + chunk("pakt", tableBody) + dataHead) > 0;
    constexpr qint64 kPacketsAWrite = 4096;
    // Writes up to 4096 packets per call, so memory stays bounded however long the note is.
    const QByteArray block = packet.repeated(kPacketsAWrite);
    for (qint64 left = packets; written && left > 0; left -= kPacketsAWrite) {
        const qsizetype count = qsizetype(std::min(left, kPacketsAWrite)) * packet.size();
        written = file.write(block.constData(), count) == count;
    }
    // True when every write succeeded; otherwise failWith fills error and gives false.
    return written || failWith(error, file.errorString());
}

QString probeWithFfprobe(const QString &path)
{
    QProcess probe;
    // Asks for the container name and the first audio stream's codec, rate and channels, one
    // key=value per line.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=format_name:stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), path});
    // Also reached when ffprobe cannot be started.
    if (!probe.waitForFinished(30000))
        return QStringLiteral("ffprobe did not finish");
    QString format, codec, rate, channels;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Everything after the first '='.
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
    // A field ffprobe did not print stays blank in the result.
    return QStringLiteral("%1 %2 %3 Hz %4 ch").arg(format, codec, rate, channels);
}

int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    // An odd trailing byte is ignored. A sample of -32768 counts as 32768.
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

qsizetype cafChunk(const QByteArray &caf, const char *type)
{
    qsizetype at = 8; // "caff", version, flags
    // A chunk needs its full 12-byte head to be read. A size larger than the whole file gives -1
    // instead of a jump past the end.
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
    // Writes the low count bytes, highest first: 300 with count 2 gives 0x01 0x2c. The caller must
    // have room at at.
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
    // When patch fails, the file is never reopened for writing and stays as it was.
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
        // In the pakt body, offset 8 holds the valid frame count.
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
        // Copies the double's bit pattern into an integer so putBig can store it big-endian.
        std::memcpy(&bits, &value, sizeof bits);
        putBig(caf, desc, bits, 8); // mSampleRate
        // The cookie's own rate (ALACSpecificConfig): its first big-endian 44100.
        const qsizetype at = caf.indexOf(QByteArray("\0\0\xac\x44", 4), cookie);
        // Only a match within 48 bytes of the cookie's start counts.
        if (at < 0 || at > cookie + 48)
            return false;
        putBig(caf, at, quint64(rate), 4);
        return true;
    });
}

bool setStatedPacketFrames(const QString &path, qint64 frames)
{
    return patchFile(path, [frames](QByteArray &caf) {
        const qsizetype cookie = cafChunk(caf, "kuki");
        if (cookie < 0)
            return false;
        // The ALACSpecificConfig, after the "frma" and "alac" atoms' heads
        // where the cookie has them; its first field is the frame length.
        const qsizetype config = caf.mid(cookie + 4, 4) == "frma" ? cookie + 24 : cookie;
        putBig(caf, config, quint64(frames), 4);
        return true;
    });
}

bool addEmptyChunks(const QString &path, qint64 count)
{
    return patchFile(path, [count](QByteArray &caf) {
        // After the description, which must come first.
        const qsizetype desc = cafChunk(caf, "desc");
        if (desc < 0 || count < 0)
            return false;
        qsizetype after = desc;
        quint64 size = 0;
        // The 8 bytes before the desc body hold its size, which gives where desc ends.
        for (int i = -8; i < 0; ++i)
            size = (size << 8) | quint8(caf[desc + i]);
        after += qsizetype(size);
        // A count of 0 inserts nothing; 1000000 inserts 12 MB of chunk heads.
        caf.insert(after, chunk("free", QByteArray()).repeated(qsizetype(count)));
        return true;
    });
}

} // namespace lanyu::test
