#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

// A small GIF89a writer for looping animations: every frame is mapped to a
// 255-colour table given by the caller (index 0 is transparent: pixels of
// alpha under 128) and LZW-compressed.
class GifWriter
{
public:
    GifWriter(QSize size, QList<QRgb> colours);
    // delay in hundredths of a second.
    void addFrame(const QImage &frame, int delayCs);
    bool save(const QString &path) const;

    // A looping animation in one colour over clear, sizePoints square drawn
    // at 2x: frame i is drawn by paint(painter, i), each shown delayCs.
    static bool saveInkAnimation(const QString &path, int sizePoints, const QColor &ink, int frames, int delayCs,
                                 const std::function<void(QPainter &, int)> &paint);

private:
    QByteArray encodeIndices(const QByteArray &indices) const;

    QSize m_size;
    QList<QRgb> m_colours; // 256 entries, [0] transparent
    QByteArray m_body;
};
