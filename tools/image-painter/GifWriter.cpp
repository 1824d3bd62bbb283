/*
 * Builds a GIF89a animation in memory. Each addFrame maps a frame's pixels onto the fixed
 * 256-entry palette, LZW-compresses the index bytes through encodeIndices and BitPacker, and
 * appends the frame's control and descriptor blocks to m_body. save then wraps m_body with the
 * header, palette and loop extension and writes everything at once, so every frame must be added
 * before save is called. saveInkAnimation runs this whole sequence for single-colour drawings.
 */
#include "GifWriter.h"

#include "ImagePainter.h"

#include <QPainter>

#include <QFile>
#include <QHash>

namespace {

// Writes v as two bytes, low byte first, as GIF stores every 16-bit field; only the low 16 bits
// survive, e.g. 300 becomes 0x2c, 0x01.
void putShort(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Packs codes of a fixed bit width, least significant bit first.
class BitPacker
{
public:
    void put(int code, int width)
    {
        // m_bits stays below 8 between calls, so a code of up to 12 bits still fits in the 32-bit
        // accumulator above the leftover bits.
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_out.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // Flushes the last partial byte with its unused high bits left zero.
        if (m_bits > 0)
            m_out.append(char(m_acc & 0xff));
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace

GifWriter::GifWriter(QSize size, QList<QRgb> colours)
    : m_size(size)
    , m_colours(std::move(colours))
{
    // Pads the palette to exactly 256 entries with black, or cuts a longer one; the 0xf7 flags in
    // save and the search over indices 1..255 in addFrame rely on this.
    m_colours.resize(256, qRgb(0, 0, 0));
}

QByteArray GifWriter::encodeIndices(const QByteArray &indices) const
{
    // LZW with a minimum code size of 8: clear = 256, end = 257; codes grow
    // to 12 bits, then the table starts again with a clear code.
    constexpr int clear = 256, end = 257, maxCode = 4095;
    BitPacker packer;
    // Codes stored here reach at most 4094, so prefix << 8 | byte fits in 20 bits.
    QHash<quint32, int> table; // (prefix code << 8 | byte) -> code
    int width = 9;
    int next = 258;
    // The stream opens with a clear code so the decoder resets its table; an empty input yields
    // only clear and end.
    packer.put(clear, width);
    int prefix = -1;
    // Worked example with the bytes 1, 1, 1: prefix becomes 1; the pair (1,1) is new, so code 1 is
    // written and 258 is assigned to it; the next pair (1,1) is found, so prefix becomes 258;
    // after the loop, 258 and then end are written.
    for (char c : indices) {
        const quint8 byte = quint8(c);
        if (prefix < 0) {
            prefix = byte;
            continue;
        }
        const quint32 key = (quint32(prefix) << 8) | byte;
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        packer.put(prefix, width);
        // The decoder builds its table one code behind, so the width grows
        // when the code about to be added no longer fits.
        if (next == (1 << width) && width < 12)
            ++width;
        table.insert(key, next++);
        // Once the table reaches 4095 codes, the encoder sends clear at the current width and both
        // sides restart at 9 bits with codes from 258.
        if (next >= maxCode) {
            packer.put(clear, width);
            table.clear();
            width = 9;
            next = 258;
        }
        prefix = byte;
    }
    if (prefix >= 0)
        packer.put(prefix, width);
    packer.put(end, width);
    const QByteArray data = packer.finish();
    QByteArray out;
    // The image data starts with the minimum code size. The packed codes follow in sub-blocks of
    // at most 255 bytes, each led by its length; e.g. 600 bytes go out as 255, 255 and 90. A
    // zero-length block ends them.
    out.append(char(8));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

void GifWriter::addFrame(const QImage &frame, int delayCs)
{
    // ARGB32 lets pixel() return straight alpha for the threshold below; the loops walk m_size,
    // not the frame's own size.
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    QByteArray indices;
    indices.reserve(m_size.width() * m_size.height());
    for (int y = 0; y < m_size.height(); ++y) {
        for (int x = 0; x < m_size.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) < 128) {
                indices.append(char(0));
                continue;
            }
            // Finds the nearest palette entry by squared RGB distance over indices 1..255 only.
            // Strict < keeps the lowest index on ties, so with saveInkAnimation's palette every
            // opaque pixel becomes 1.
            int best = 1;
            int bestDistance = INT_MAX;
            for (int i = 1; i < 256; ++i) {
                const QRgb c = m_colours.at(i);
                const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            indices.append(char(best));
        }
    }
    // Graphic control: restore to background, transparent index 0.
    m_body.append("\x21\xf9\x04", 3);
    // The packed byte holds disposal method 2 in bits 2..4 and the transparent-colour flag in bit
    // 0; the delay, transparent index 0 and the block terminator follow.
    m_body.append(char((2 << 2) | 1));
    putShort(m_body, delayCs);
    m_body.append(char(0));
    m_body.append(char(0));
    // Image descriptor: the whole canvas, no local colour table.
    m_body.append(char(0x2c));
    putShort(m_body, 0);
    putShort(m_body, 0);
    putShort(m_body, m_size.width());
    putShort(m_body, m_size.height());
    // Packed byte 0 means no local table and no interlacing, so the global palette applies.
    m_body.append(char(0));
    m_body.append(encodeIndices(indices));
}

bool GifWriter::save(const QString &path) const
{
    QByteArray out("GIF89a");
    putShort(out, m_size.width());
    putShort(out, m_size.height());
    out.append(char(0xf7)); // global colour table of 256 entries
    // Background colour index 0 and no pixel aspect ratio.
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : m_colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    out.append(m_body);
    out.append(char(0x3b));
    QFile file(path);
    // True only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

bool GifWriter::saveInkAnimation(const QString &path, int sizePoints, const QColor &ink, int frames, int delayCs,
                                 const std::function<void(QPainter &, int)> &paint)
{
    // Every pixel is a blend of the ink over clear.
    const int side = 2 * sizePoints;
    // Index 0 is the transparent entry and the other 255 are all the ink, so each pixel ends up
    // either ink or nothing.
    QList<QRgb> colours{qRgba(0, 0, 0, 0)};
    for (int i = 1; i < 256; ++i)
        colours.append(ink.rgb());
    GifWriter gif(QSize(side, side), colours);
    for (int i = 0; i < frames; ++i) {
        // Each frame gets a fresh cleared image, so nothing drawn in an earlier frame remains.
        QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        ImagePainter::prepare(p);
        // Doubling the scale lets paint draw in points on the side = 2 * sizePoints pixel image.
        p.scale(2, 2);
        paint(p, i);
        p.end();
        gif.addFrame(frame, delayCs);
    }
    return gif.save(path);
}
