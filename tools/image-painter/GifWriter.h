#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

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

private:
    QByteArray encodeIndices(const QByteArray &indices) const;

    QSize m_size;
    QList<QRgb> m_colours; // 256 entries, [0] transparent
    QByteArray m_body;
};
